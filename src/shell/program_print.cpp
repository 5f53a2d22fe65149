/*
 * Turns a program into page pictures and sends them to sinks. tProgramPrinter lays out the whole
 * program once and then renders any run of whole rows, using PageEnd to decide where each page
 * stops. PrintPages asks the sink for a height limit and stores it in the settings. It then
 * renders each page from where the previous one ended, passes it to the sink and calls Finish once
 * at the end, telling the sink whether printing stopped early. The paged device, PDF and BMP sinks
 * scale each picture by the settings' percentage.
 */
#include "shell/program_print.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "formats/picture_file.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kortie::shell {

using language::CodeBits;
using language::tElementCode;

int ScaledLength(int length, int scale)
{
    // Rounds half away from zero: length 33 at scale 150 is lround(49.5) = 50.
    return int(std::lround(double(length) * scale / 100.0));
}

int PrinterPageHeightLimit(int pageHeight, bool pageNumbers, int scale)
{
    const int strip = pageNumbers ? PageNumberStrip : 0;
    // Free device height turned into picture rows: a 3508-pixel page without numbers at scale 200
    // gives (3508 − 230) ÷ 2 = 1639. max(1, scale) keeps a zero scale from dividing by zero.
    const double rows = (pageHeight - PrinterBottomMargin - strip) / (std::max(1, scale) / 100.0);
    return std::max(0, int(std::lround(rows)));
}

int FitToWidthScale(int pageWidth, int pictureWidth)
{
    if (pictureWidth <= 0)
        return 100;
    // A 1000-pixel picture on an 800-pixel page gives 80 %.
    return std::max(1, int(std::lround(double(pageWidth) / pictureWidth * 100.0)));
}

int PageEnd(int first, int last, int heightLimit, const std::function<bool(int index)>& endsRow)
{
    int y = 0;
    int i = first;
    for (; i <= last; ++i) {
        // The y > 0 test means the first row is always taken. With a limit of 2 × PrintRowHeight,
        // two rows fit (y reaches the limit exactly) and the third breaks the loop.
        if (heightLimit >= 0 && y > 0 && y + PrintRowHeight > heightLimit)
            break;
        if (endsRow(i))
            y += PrintRowHeight;
    }
    return i;
}

QString NextPageFileName(const QString& path)
{
    // nameStart is 0 when the path has no separator, since lastIndexOf gives −1.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype nameStart = slash + 1;
    const qsizetype point = path.indexOf(QLatin1Char('.'), nameStart);
    if (point < 0)
        return {};
    qsizetype digits = point;
    // Only ASCII digits count; other Unicode digits would not step with the character arithmetic
    // below.
    while (digits > nameStart && path[digits - 1].isDigit() && path[digits - 1].unicode() < 128)
        --digits;
    if (digits < point) {
        const QString number = path.mid(digits, point - digits);
        // Counting is done on the digits as text, so no length of digits overflows.
        QString next = number;
        qsizetype k = next.size() - 1;
        // Carries from the right: "079" becomes "080", and "99" runs out as "00" and gets a
        // leading "1", giving "100".
        for (; k >= 0; --k) {
            if (next[k] == QLatin1Char('9')) {
                next[k] = QLatin1Char('0');
            } else {
                next[k] = QChar(next[k].unicode() + 1);
                break;
            }
        }
        if (k < 0)
            next.prepend(QLatin1Char('1'));
        return path.left(digits) + next + path.mid(point);
    }
    if (point - nameStart < 2)
        return {};
    // Overwrites the last two characters of the name: PROGRAM.BMP becomes PROGR00.BMP, and the
    // next call counts that on to PROGR01.BMP.
    return path.left(point - 2) + QStringLiteral("00") + path.mid(point);
}

// ---- pages ----

tProgramPrinter::tProgramPrinter(const tPrintSource& source)
    : mSource(source)
{
    mPainter.SetSources(source.program, source.banks);
    mPainter.SetLook(source.look);
    // Without a program the layout and description stay default-constructed.
    if (!source.program)
        return;
    mDescription = runtime::DescribeProgram(*source.program);
    editor::tLayoutInput input;
    const QFontMetrics metrics(source.look.font);
    // Widths are measured on the CP1250 bytes decoded, with the metrics captured by value so the
    // function outlives the constructor.
    input.textWidth = [metrics](const QByteArray& text) { return metrics.horizontalAdvance(FromCp1250(text)); };
    input.wholeCommands = source.wholeCommands;
    // mDescription is declared before mLayout, so it is already filled when the layout asks which
    // elements join the one before.
    input.joinsPrevious = [this](int index) { return mDescription.JoinsPrevious(index); };
    mLayout = editor::tGridLayout(*source.program, input);
}

bool tProgramPrinter::EndsRow(int index) const
{
    // Indexes outside the program count as row ends, so PageEnd never runs a row past the end.
    if (index < 0 || index >= Count())
        return true;
    return mLayout.Line(mLayout.LineOf(index)).end == index + 1;
}

tRenderedPage tProgramPrinter::RenderPage(tPrintRange range, int first, int heightLimit, const tPageLook& look) const
{
    range.first = std::max(0, range.first);
    range.last = std::min(range.last, Count() - 1);
    first = std::max(first, range.first);
    const QRgb ground = look.noBlack ? 0xFFFFFFFFu : 0xFF000000u;
    tRenderedPage page;
    // A start past the range gives an empty page whose next is that same start.
    page.next = first <= range.last ? PageEnd(first, range.last, heightLimit, [this](int i) { return EndsRow(i); })
                                    : first;

    struct tPlaced {
        int index, x, y, width;
    };
    std::vector<tPlaced> placed;
    int x = 0, y = 0, width = 0, height = 0;
    for (int i = first; i < page.next; ++i) {
        const tElementCode code = CodeBits(mSource.program->ElementAt(i));
        // Cell widths are in grid units; with noEmpty a line end takes no room, so the rest of its
        // row moves left.
        const int w = look.noEmpty && code == language::ElLineEnd ? 0 : mLayout.Cell(i).width * editor::CellWidth;
        placed.push_back({i, x, y, w});
        width = std::max(width, x + w);
        height = y + PrintRowHeight;
        if (EndsRow(i)) {
            x = 0;
            y += PrintRowHeight;
        } else {
            x += w;
        }
    }

    // The frame closes at the top of the range's first page and the foot of its last.
    const bool top = look.frame && first == range.first;
    const bool bottom = look.frame && page.next > range.last;
    const int left = look.frame ? 1 : 0;
    const int down = top ? 1 : 0;
    // Width and height are at least one pixel, so an empty page still gets a picture. The frame
    // adds one column on each side, and rows are shifted down only when the top line is drawn.
    const int pictureWidth = std::max(1, width) + (look.frame ? 2 : 0);
    const int pictureHeight = std::max(1, height) + down + (bottom ? 1 : 0);
    QImage picture(pictureWidth, pictureHeight, QImage::Format_RGB32);
    // A failed allocation returns a null picture with next still set; PrintPages reports this as
    // no memory.
    if (picture.isNull())
        return page;
    picture.fill(ground);

    editor::tRenderOptions options;
    options.joins = mSource.wholeCommands;
    options.errorMarks = mSource.showErrors;
    options.errors = mDescription.errors;
    options.selection = false;
    options.whiteGround = look.noBlack;
    options.paperSigns = look.noBlack;
    {
        QPainter p(&picture);
        p.setFont(mSource.look.font);
        for (const tPlaced& e : placed) {
            const tElementCode code = CodeBits(mSource.program->ElementAt(e.index));
            // An empty cell that continues its line is still drawn; only free empty cells count as
            // empty.
            const bool empty = code == language::ElLineEnd
                               || (code == language::ElEmpty && !mLayout.Cell(e.index).continuation);
            if (e.width == 0 || (look.noEmpty && empty))
                continue;
            mPainter.DrawElement(p, QRect(left + e.x, down + e.y, e.width, PrintRowHeight), mLayout, e.index, options);
        }
        if (look.frame) {
            p.setPen(Qt::black);
            p.drawLine(0, 0, 0, pictureHeight - 1);
            p.drawLine(pictureWidth - 1, 0, pictureWidth - 1, pictureHeight - 1);
            if (top)
                p.drawLine(0, 0, pictureWidth - 1, 0);
            if (bottom)
                p.drawLine(0, pictureHeight - 1, pictureWidth - 1, pictureHeight - 1);
        }
    }
    if (look.noOrange) {
        // Only pixels exactly equal to PrintOrange become white, after all drawing is done.
        for (int row = 0; row < picture.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
            std::replace(line, line + picture.width(), PrintOrange, QRgb(0xFFFFFFFFu));
        }
    }
    page.picture = std::move(picture);
    return page;
}

// ---- sinks ----

tPagedDeviceSink::tPagedDeviceSink(QPagedPaintDevice& device)
    : mDevice(device)
{
}

tPagedDeviceSink::~tPagedDeviceSink()
{
    if (mPainter && mPainter->isActive())
        mPainter->end();
}

int tPagedDeviceSink::HeightLimit(const tPrintSettings& settings) const
{
    // A limit set by the caller wins over one worked out from the device.
    if (mHeightLimit)
        return *mHeightLimit;
    return PrinterPageHeightLimit(mDevice.height(), settings.pageNumbers, settings.scale);
}

tPageOutcome tPagedDeviceSink::PutPage(const QImage& page, int number, tPrintSettings& settings)
{
    // The painter begins on the first page, which the device already provides, so only the pages
    // after it call newPage.
    if (!mPainter) {
        mPainter = std::make_unique<QPainter>();
        if (!mPainter->begin(&mDevice))
            return {tPageOutcome::Failed, Text(TextPrintCannotStart)};
        // Icons are pixel pictures: kept exact in a PDF, not smoothed when stretched.
        mPainter->setRenderHint(QPainter::LosslessImageRendering, true);
        mPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    } else if (!mDevice.newPage()) {
        return {tPageOutcome::Failed, Text(TextPrintPageFailed).arg(number)};
    }
    const QRect target(0, 0, ScaledLength(page.width(), settings.scale), ScaledLength(page.height(), settings.scale));
    mPainter->drawImage(target, page);
    if (settings.pageNumbers) {
        mPainter->setPen(Qt::black);
        mPainter->setFont(QFont());
        const int h = mDevice.height();
        // The number box starts 20 pixels left of centre and 270 device pixels above the foot.
        mPainter->drawText(QRect(mDevice.width() / 2 - 20, h - 270, 200, 100), Qt::AlignLeft | Qt::AlignTop,
                           QString::number(number));
    }
    return {};
}

tPageOutcome tPagedDeviceSink::Finish(bool)
{
    // Ending the painter is where a paged device may fail to complete the job, so that failure is
    // reported here.
    if (mPainter && mPainter->isActive() && !mPainter->end())
        return {tPageOutcome::Failed, Text(TextPrintCannotStart)};
    return {};
}

tPdfFileSink::tPdfFileSink(const QString& path)
{
    mOpen = mSave.Open(path);
    // When opening fails, the writer gets no device and each PutPage reports the error that Commit
    // returns.
    mWriter = std::make_unique<QPdfWriter>(mOpen ? mSave.Device() : static_cast<QIODevice*>(nullptr));
    // 96 dots per inch, so one picture pixel is one PDF pixel at 100 %.
    mWriter->setResolution(96);
    mWriter->setPageSize(QPageSize(QPageSize::A4));
    mWriter->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    mWriter->setCreator(QStringLiteral("Kortie"));
    mPages = std::make_unique<tPagedDeviceSink>(*mWriter);
}

tPdfFileSink::~tPdfFileSink() = default;

tPageOutcome tPdfFileSink::PutPage(const QImage& page, int number, tPrintSettings& settings)
{
    if (!mOpen)
        return {tPageOutcome::Failed, mSave.Commit().error};
    mAnyPage = true;
    return mPages->PutPage(page, number, settings);
}

tPageOutcome tPdfFileSink::Finish(bool stopped)
{
    const tPageOutcome ended = mPages->Finish(stopped);
    // The temporary file is dropped on a stop, on no pages or on a failed end, so an existing file
    // keeps its contents.
    if (stopped || !mAnyPage || ended.kind != tPageOutcome::Done) {
        mSave.Cancel();
        return ended;
    }
    const tSaveResult saved = mSave.Commit();
    if (!saved.ok)
        return {tPageOutcome::Failed, saved.error};
    return {};
}

QImage PageFilePicture(const QImage& page, int number, const tPrintSettings& settings)
{
    // The strip is added below the scaled page, and the white fill gives it a white ground.
    const int strip = settings.pageNumbers ? PageNumberStrip : 0;
    const int w = std::max(1, ScaledLength(page.width(), settings.scale));
    const int h = std::max(1, ScaledLength(page.height(), settings.scale));
    QImage picture(w, h + strip, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.drawImage(QRect(0, 0, w, h), page);
    if (settings.pageNumbers) {
        p.setPen(Qt::black);
        p.drawText(QRect(picture.width() / 2 - 20, picture.height() - 40, 200, 40), Qt::AlignLeft | Qt::AlignTop,
                   QString::number(number));
    }
    return picture;
}

tBmpFilesSink::tBmpFilesSink(tChooseName chooseName, int heightLimit)
    : mChooseName(std::move(chooseName)), mHeightLimit(heightLimit)
{
}

tPageOutcome tBmpFilesSink::PutPage(const QImage& page, int number, tPrintSettings& settings)
{
    const QImage picture = PageFilePicture(page, number, settings);
    if (picture.isNull())
        return {tPageOutcome::Failed, Text(TextPrintNoMemory).arg(number)};
    QString proposal = settings.lastFileName;
    // Page 1 proposes the last name itself; later pages propose its successor, or the same name
    // when there is none.
    if (number > 1) {
        const QString next = NextPageFileName(settings.lastFileName);
        if (!next.isEmpty())
            proposal = next;
    }
    const QString name = mChooseName(proposal, number);
    if (name.isEmpty())
        return {tPageOutcome::Cancelled, {}};
    const tSaveResult saved = formats::SavePictureFile(name, picture, "BMP");
    if (!saved.ok)
        return {tPageOutcome::Failed, saved.error};
    // Stored so the next page counts on from the name actually written, not from the proposal.
    settings.lastFileName = name;
    mWritten << saved.path;
    return {};
}

// ---- the print loop ----

tPrintResult PrintPages(const tProgramPrinter& printer, tPrintRange range, tPrintSettings& settings, tPageSink& sink)
{
    tPrintResult result;
    // The sink's limit is stored in the settings and is used for every page of this run.
    settings.pageHeightLimit = sink.HeightLimit(settings);
    range.first = std::max(0, range.first);
    range.last = std::min(range.last, printer.Count() - 1);
    int number = 1;
    // Each page takes at least one element, so s always moves forward and the loop ends.
    for (int s = range.first; s <= range.last; ++number) {
        const tRenderedPage page = printer.RenderPage(range, s, settings.pageHeightLimit, settings.look);
        if (page.picture.isNull()) {
            result.error = Text(TextPrintNoMemory).arg(number);
            break;
        }
        const tPageOutcome out = sink.PutPage(page.picture, number, settings);
        if (out.kind == tPageOutcome::Cancelled) {
            result.cancelled = true;
            break;
        }
        if (out.kind == tPageOutcome::Failed) {
            result.error = out.message;
            break;
        }
        ++result.pages;
        s = page.next;
    }
    // Any cancel or error counts as stopped, so a sink can drop a half-made document.
    const tPageOutcome finished = sink.Finish(result.cancelled || !result.error.isEmpty());
    if (finished.kind == tPageOutcome::Failed && result.error.isEmpty()) {
        result.error = finished.message;
        // A failed finish means no document was kept, so no page counts as printed.
        result.pages = 0;
    }
    return result;
}

}  // namespace kortie::shell
