// A program printed as the picture of its grid, cut into pages of whole rows. A page is
// drawn by the grid's own element painter from the grid's own layout of the whole program,
// so comment crosses, bracket colours and continuation signs are those of the editor even
// when a page starts inside a comment or a block; the selection is never drawn. The pages
// go one after the other into one sink: a paged device (a printer, a PDF file: one job,
// a new page per page) or a series of BMP files. Nothing here touches a widget, so the
// print dialog and kortie-cli print through the same code.
#pragma once

#include "base/save_file.h"
#include "editor/element_painter.h"
#include "editor/grid_layout.h"
#include "runtime/program_check.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPdfWriter;
class QPainter;

namespace kortie::shell {

inline constexpr int PrintRowHeight = editor::CellHeight;
inline constexpr int DefaultPageHeightLimit = 1000;
// Room under the picture for the page number, on a printer page and in a page file.
inline constexpr int PageNumberStrip = 40;
// What a printer page keeps free below the picture.
inline constexpr int PrinterBottomMargin = 230;
// Colour the "no orange" choice leaves out: the default colour of command cells.
inline constexpr QRgb PrintOrange = 0xFFFFAA00u;

// The choices that change how a page looks.
struct tPageLook {
    bool frame = false;
    bool noOrange = false;
    bool noBlack = true;    // white ground, line ends and empty fields with their paper signs
    bool noEmpty = false;   // line ends take no room; line ends and empty fields are not drawn
};

// The print dialog's settings: kept while the application runs, never stored.
struct tPrintSettings {
    int scale = 100;  // percent
    tPageLook look;
    bool pageNumbers = false;
    bool fitToWidth = false;
    int pageHeightLimit = DefaultPageHeightLimit;  // picture rows one page may hold
    QString lastFileName = QStringLiteral("*.bmp");
};

// The elements printed: [first, last], both inclusive; empty when last < first.
struct tPrintRange {
    int first = 0;
    int last = -1;
    bool IsEmpty() const { return last < first; }
};

// round(length × scale ÷ 100).
int ScaledLength(int length, int scale);
// The page height limit for a printer page of `pageHeight` device pixels: what is left
// below the margin and the page-number strip, in picture rows at `scale`. At least 0.
int PrinterPageHeightLimit(int pageHeight, bool pageNumbers, int scale);
// The scale at which a picture `pictureWidth` wide fills a page `pageWidth` wide (at least 1).
int FitToWidthScale(int pageWidth, int pictureWidth);

// Where the page that starts at `first` ends: the index after its last element. Rows end
// after each element for which `endsRow` holds (and at `last`); a page takes rows while
// they fit under `heightLimit` (a negative limit takes every row), and always at least one
// row, so a limit lower than a row still makes progress.
int PageEnd(int first, int last, int heightLimit, const std::function<bool(int index)>& endsRow);

// The proposal for the file of the next page: the digits just before the name's first
// point counted up with their leading zeros kept (PROG07.BMP → PROG08.BMP, PROG9.BMP →
// PROG10.BMP); without digits the two characters before the point become "00"
// (PROGRAM.BMP → PROGR00.BMP). Empty when the name has no successor (no point, or fewer
// than two characters before it and no digits): then the user names the file.
QString NextPageFileName(const QString& path);

// What the grid shows of a program that a printout needs.
struct tPrintSource {
    const language::tProgram* program = nullptr;
    world::tBankTable* banks = nullptr;  // null: items are black cells
    editor::tElementLook look;            // the grid's colours and font
    bool wholeCommands = false;           // joins drawn
    bool showErrors = false;              // error marks drawn
};

// One page picture and where the next page starts.
struct tRenderedPage {
    QImage picture;  // null when it could not be allocated
    int next = 0;
};

// The pages of one program: its layout and description are made once, at construction,
// from the program as it is then.
class tProgramPrinter {
public:
    explicit tProgramPrinter(const tPrintSource& source);

    int Count() const { return mLayout.ElementCount(); }
    tPrintRange WholeProgram() const { return {0, Count() - 1}; }
    const editor::tGridLayout& Layout() const { return mLayout; }
    // Whether a row ends after element `index` (the grid's lines).
    bool EndsRow(int index) const;

    // The page of `range` that starts at element `first`: whole rows from `first` while they
    // fit under `heightLimit`. The frame closes at the top of the range's first page and at
    // the foot of its last page, so the pages put one under the other form one frame.
    tRenderedPage RenderPage(tPrintRange range, int first, int heightLimit, const tPageLook& look) const;

private:
    tPrintSource mSource;
    editor::tElementPainter mPainter;
    runtime::tProgramDescription mDescription;
    editor::tGridLayout mLayout;
};

// Where pages go. A sink that fails or is cancelled ends the printing.
struct tPageOutcome {
    enum tKind { Done, Cancelled, Failed } kind = Done;
    QString message;  // for Failed: what the user is told
};

class tPageSink {
public:
    virtual ~tPageSink() = default;
    // The page height limit this sink's pages allow with these settings.
    virtual int HeightLimit(const tPrintSettings& settings) const = 0;
    // Puts out page `number` (from 1).
    virtual tPageOutcome PutPage(const QImage& page, int number, tPrintSettings& settings) = 0;
    // Ends the job: after the last page, or (`stopped`) after a failure or a cancel, when
    // a half-made document is dropped.
    virtual tPageOutcome Finish(bool stopped) { (void)stopped; return {}; }
};

// The pages of a paged device, one job with a new page per page: each page picture at the
// top left, stretched by the scale; the number centred near the foot.
class tPagedDeviceSink : public tPageSink {
public:
    explicit tPagedDeviceSink(QPagedPaintDevice& device);
    ~tPagedDeviceSink() override;
    // A page height limit of the caller's in place of the page's own.
    void SetHeightLimit(int limit) { mHeightLimit = limit; }
    int HeightLimit(const tPrintSettings& settings) const override;
    tPageOutcome PutPage(const QImage& page, int number, tPrintSettings& settings) override;
    tPageOutcome Finish(bool stopped) override;

private:
    QPagedPaintDevice& mDevice;
    std::unique_ptr<QPainter> mPainter;
    std::optional<int> mHeightLimit;
};

// One PDF file of A4 pages at screen resolution (a picture pixel is a screen pixel at
// 100 %), written through the one save path: an old file stays until the whole document
// is written, and a printout with no page leaves it untouched.
class tPdfFileSink : public tPageSink {
public:
    explicit tPdfFileSink(const QString& path);
    ~tPdfFileSink() override;
    void SetHeightLimit(int limit) { mPages->SetHeightLimit(limit); }
    int HeightLimit(const tPrintSettings& settings) const override { return mPages->HeightLimit(settings); }
    tPageOutcome PutPage(const QImage& page, int number, tPrintSettings& settings) override;
    tPageOutcome Finish(bool stopped) override;

private:
    tSaveFile mSave;
    bool mOpen = false;
    bool mAnyPage = false;
    std::unique_ptr<QPdfWriter> mWriter;
    std::unique_ptr<tPagedDeviceSink> mPages;
};

// One BMP file per page. `chooseName` gets the proposal (the last name for the first page,
// then NextPageFileName of it, or the last name when that has none) and gives the name to
// write, or an empty name to stop.
class tBmpFilesSink : public tPageSink {
public:
    using tChooseName = std::function<QString(const QString& proposal, int number)>;
    explicit tBmpFilesSink(tChooseName chooseName, int heightLimit = DefaultPageHeightLimit);
    int HeightLimit(const tPrintSettings&) const override { return mHeightLimit; }
    tPageOutcome PutPage(const QImage& page, int number, tPrintSettings& settings) override;
    const QStringList& Written() const { return mWritten; }

private:
    tChooseName mChooseName;
    int mHeightLimit;
    QStringList mWritten;
};

// The picture a page file holds: the page stretched by the scale, with the number strip.
QImage PageFilePicture(const QImage& page, int number, const tPrintSettings& settings);

struct tPrintResult {
    int pages = 0;       // pages put out whole
    bool cancelled = false;
    QString error;       // empty unless a page failed
};

// Prints the range page by page into the sink. The settings' page height limit becomes
// the sink's, and stays for the next preview.
tPrintResult PrintPages(const tProgramPrinter& printer, tPrintRange range, tPrintSettings& settings,
                        tPageSink& sink);

}  // namespace kortie::shell
