/*
 * Checks printing a program as page pictures. PageEnd splits a range into pages of whole rows that
 * fit a height limit, and tProgramPrinter::RenderPage draws one page as a tPageLook asks.
 * PrintPages takes the limit from a tPageSink and hands it each page in turn. The recording sink
 * here and tBmpFilesSink both play that role. It also checks the counter that names successive BMP
 * pages and the arithmetic that turns a printer page and a scale into a row height limit. A row
 * ends at each ElLineEnd and is one CellHeight tall.
 */
#include "shell/program_print.h"

#include "language/element_codes.h"
#include "world/bank_table.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::shell;
using namespace kortie::language;
using editor::CellHeight;
using editor::CellWidth;

namespace {

constexpr tElementCode Step = 200001;
constexpr tElementCode Orange = 200027;  // a block mark: a control icon on orange

// `rows` rows of `width` steps, each but the last ended by a line end.
std::vector<tElementCode> Rows(int rows, int width)
{
    // For example, Rows(2, 3) gives Step, Step, Step, ElLineEnd, Step, Step, Step.
    std::vector<tElementCode> codes;
    for (int r = 0; r < rows; ++r) {
        codes.insert(codes.end(), size_t(width), Step);
        if (r + 1 < rows)
            codes.push_back(ElLineEnd);
    }
    return codes;
}

// The source keeps a pointer to program. Declaring program before printer makes printer get
// destroyed first, so the pointer never outlives the program.
struct tPrintFixture {
    tProgram program;
    std::unique_ptr<tProgramPrinter> printer;
    explicit tPrintFixture(const std::vector<tElementCode>& codes)
    {
        program.SetElements(codes);
        tPrintSource source;
        source.program = &program;
        printer = std::make_unique<tProgramPrinter>(source);
    }
};

// Records the pages a printout puts out.
struct tRecordingSink : tPageSink {
    // limit is the height PrintPages reads through HeightLimit. pages keeps only the pictures that
    // were put out without failing.
    int limit = DefaultPageHeightLimit;
    int failAt = 0;  // page number that fails, 0 none
    std::vector<QImage> pages;
    bool finished = false, stopped = false;
    int HeightLimit(const tPrintSettings&) const override { return limit; }
    tPageOutcome PutPage(const QImage& page, int number, tPrintSettings&) override
    {
        // On the failing number the picture is not kept, so pages holds only the ones before it.
        if (number == failAt)
            return {tPageOutcome::Failed, QStringLiteral("zepsuta drukarka")};
        pages.push_back(page);
        return {};
    }
    tPageOutcome Finish(bool s) override
    {
        finished = true;
        // Records whether PrintPages reported that it stopped early.
        stopped = s;
        return {};
    }
};

}  // namespace

TEST(ProgramPrint, PageBreaksTakeWholeRowsAndAlwaysAtLeastOne)
{
    // Rows are given by their lengths in elements; the result is each page's first element.
    const struct {
        const char* name;
        std::vector<int> rowLengths;
        int first;
        int limit;
        std::vector<int> pageStarts;
    } cases[] = {
        {"70 rows at 1000 pixels: 34, 34 and 2 rows", std::vector<int>(70, 1), 0, 1000, {0, 34, 68}},
        {"exactly 34 rows fit in 986 pixels", std::vector<int>(35, 1), 0, 986, {0, 34}},
        {"985 pixels hold only 33 rows", std::vector<int>(35, 1), 0, 985, {0, 33}},
        {"rows of several elements break only at row ends", {3, 2, 4}, 0, 58, {0, 5}},
        {"a limit below one row prints one row a page", {2, 2, 2}, 0, 10, {0, 2, 4}},
        {"a zero limit too", {1, 1}, 0, 0, {0, 1}},
        {"a negative limit takes every row", std::vector<int>(100, 1), 0, -1, {0}},
        {"a block starting inside a row keeps the row's rest as its first row", {4, 4, 4}, 2, 29, {2, 4, 8}},
    };
    for (const auto& c : cases) {
        // For row lengths {3, 2} this gives 0, 0, 1, 0, 1.
        std::vector<int> rowEnd;  // element index → ends a row
        for (int len : c.rowLengths)
            for (int k = 0; k < len; ++k)
                rowEnd.push_back(k == len - 1);
        const int last = int(rowEnd.size()) - 1;
        const auto endsRow = [&](int i) { return rowEnd[size_t(i)] != 0; };
        std::vector<int> starts;
        // Each PageEnd result is the start of the next page. The loop ends once a page would start
        // past the last element.
        for (int s = c.first; s <= last; s = PageEnd(s, last, c.limit, endsRow))
            starts.push_back(s);
        EXPECT_EQ(starts, c.pageStarts) << c.name;
    }
}

TEST(ProgramPrint, NextPageFileNameCountsTheDigitsBeforeThePoint)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"PROG07.BMP", "PROG08.BMP"},
        {"PROG9.BMP", "PROG10.BMP"},
        {"PROG99.BMP", "PROG100.BMP"},
        {"PROG0099.BMP", "PROG0100.BMP"},
        {"PROGRAM.BMP", "PROGR00.BMP"},
        {"PROGR00.BMP", "PROGR01.BMP"},
        {"/home/ala/wyd.ruki/STR1.A.BMP", "/home/ala/wyd.ruki/STR2.A.BMP"},
        {"/home/ala/wyd.ruki/AB.BMP", "/home/ala/wyd.ruki/00.BMP"},
        {"C:\\DRUK\\X1.BMP", "C:\\DRUK\\X2.BMP"},
        {"7.bmp", "8.bmp"},
        {"A.BMP", ""},    // one character and no digit: no successor
        {"*.bmp", ""},    // the dialog's first proposal
        {"PROGRAM", ""},  // no point
        {"/tmp/a.b/PROG", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextPageFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ProgramPrint, PrinterPageLimitAndScales)
{
    // With the flag set, 40 fewer pixels are left (893 against 853). At scale 200 the 893 is
    // halved to 446.5 and rounded. ScaledLength gives 585 * 1.5 = 877.5, which rounds to 878. 794
    // / 585 is about 1.357, so the width scale is 136, and a zero width falls back to 100.
    EXPECT_EQ(PrinterPageHeightLimit(1123, false, 100), 893);
    EXPECT_EQ(PrinterPageHeightLimit(1123, true, 100), 853);
    EXPECT_EQ(PrinterPageHeightLimit(1123, false, 200), 447);  // 446.5 rounds up
    EXPECT_EQ(PrinterPageHeightLimit(100, false, 100), 0);     // never negative
    EXPECT_EQ(ScaledLength(585, 150), 878);
    EXPECT_EQ(FitToWidthScale(794, 585), 136);
    EXPECT_EQ(FitToWidthScale(794, 0), 100);
}

TEST(ProgramPrint, PagePictureIsTheWidestRowAndWholeRows)
{
    tPrintFixture g({Step, ElLineEnd, Step, Step, Step, ElLineEnd, Step});
    tPageLook look;
    // The rows are Step | Step Step Step | Step. The middle row plus its line end takes 4 cells.
    // next is 7, one past the last element.
    const tRenderedPage page = g.printer->RenderPage(g.printer->WholeProgram(), 0, 1000, look);
    EXPECT_EQ(page.next, 7);
    EXPECT_EQ(page.picture.size(), QSize(4 * CellWidth, 3 * CellHeight));
    // No black: the ground past a short row is white; with black it is black.
    EXPECT_EQ(page.picture.pixel(3 * CellWidth + 5, 2 * CellHeight + 5), 0xFFFFFFFFu);
    look.noBlack = false;
    EXPECT_EQ(g.printer->RenderPage(g.printer->WholeProgram(), 0, 1000, look).picture.pixel(3 * CellWidth + 5, 2 * CellHeight + 5),
              0xFF000000u);
    // No empty fields: the line end takes no room, so the widest row is three steps.
    look.noEmpty = true;
    EXPECT_EQ(g.printer->RenderPage(g.printer->WholeProgram(), 0, 1000, look).picture.width(), 3 * CellWidth);
}

TEST(ProgramPrint, FrameClosesAtTheRangesFirstAndLastPage)
{
    // The elements are Step Step End Step Step End Step Step, so the rows start at 0, 3 and 6. A
    // limit of 29 fits one row a page.
    tPrintFixture f(Rows(3, 2));
    tPageLook look;
    look.frame = true;
    const tPrintRange range = f.printer->WholeProgram();
    const struct {
        const char* name;
        int first, limit;
        bool top, bottom;
        int cells;  // the widest row: two steps and a line end, the last row without one
    } cases[] = {
        {"one page: four sides", 0, 1000, true, true, 3},
        {"first of three", 0, 29, true, false, 3},
        {"middle", 3, 29, false, false, 3},
        {"last", 6, 29, false, true, 2},
    };
    for (const auto& c : cases) {
        const QImage p = f.printer->RenderPage(range, c.first, c.limit, look).picture;
        // The frame always adds a pixel column on each side, but a top pixel row only on the
        // range's first page and a bottom one only on its last.
        const int rows = c.limit >= 1000 ? 3 : 1;
        ASSERT_EQ(p.width(), c.cells * CellWidth + 2) << c.name;
        ASSERT_EQ(p.height(), rows * CellHeight + c.top + c.bottom) << c.name;
        const int midY = p.height() / 2, midX = p.width() / 2;
        EXPECT_EQ(p.pixel(0, midY), 0xFF000000u) << c.name;
        EXPECT_EQ(p.pixel(p.width() - 1, midY), 0xFF000000u) << c.name;
        // Inside the frame the steps' cells are light; the frame's edge is black.
        EXPECT_EQ(p.pixel(midX, 0) == 0xFF000000u, c.top) << c.name;
        EXPECT_EQ(p.pixel(p.width() - 3, p.height() - 1) == 0xFF000000u, c.bottom) << c.name;
    }
}

TEST(ProgramPrint, NoOrangeWhitensOnlyTheOrange)
{
    tPrintFixture f({Orange, ElBlockEnd});
    tPageLook look;
    // Counts the pixels of exactly one colour.
    const auto count = [](const QImage& p, QRgb c) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                n += p.pixel(x, y) == c;
        return n;
    };
    const QImage with = f.printer->RenderPage(f.printer->WholeProgram(), 0, 1000, look).picture;
    ASSERT_GT(count(with, PrintOrange), 100);
    look.noOrange = true;
    const QImage without = f.printer->RenderPage(f.printer->WholeProgram(), 0, 1000, look).picture;
    EXPECT_EQ(count(without, PrintOrange), 0);
    // White gains exactly the pixels that were orange, so noOrange changes no other colour.
    EXPECT_EQ(count(without, 0xFFFFFFFFu), count(with, 0xFFFFFFFFu) + count(with, PrintOrange));
}

TEST(ProgramPrint, PaperSignsReplaceLineEndsAndEmptyFieldsOnlyWithoutBlack)
{
    tPrintFixture f({ElEmpty, Step, ElLineEnd, Step});
    tPageLook look;
    look.noBlack = false;
    const QImage black = f.printer->RenderPage(f.printer->WholeProgram(), 0, 1000, look).picture;
    look.noBlack = true;
    const QImage paper = f.printer->RenderPage(f.printer->WholeProgram(), 0, 1000, look).picture;
    ASSERT_EQ(black.size(), paper.size());
    const auto cell = [](const QImage& p, int column) { return p.copy(column * CellWidth, 0, CellWidth, CellHeight); };
    // Column 0 is the empty field, column 1 the step and column 2 the line end.
    EXPECT_NE(cell(black, 0), cell(paper, 0));  // the empty field
    EXPECT_EQ(cell(black, 1), cell(paper, 1));  // the step is the same icon
    EXPECT_NE(cell(black, 2), cell(paper, 2));  // the line end
    // No empty fields: an empty field leaves a gap of ground, a line end nothing at all.
    look.noEmpty = true;
    const QImage bare = f.printer->RenderPage(f.printer->WholeProgram(), 0, 1000, look).picture;
    // With noEmpty the line end takes no cell, so the first row is two cells: a blank gap, then
    // the step.
    EXPECT_EQ(bare.width(), 2 * CellWidth);
    QImage white(CellWidth, CellHeight, QImage::Format_RGB32);
    white.fill(0xFFFFFFFFu);
    EXPECT_EQ(cell(bare, 0), white);
}

TEST(ProgramPrint, PrintPagesPutsOutEveryPageAndStopsAtAFailure)
{
    tPrintFixture f(Rows(70, 1));
    tPrintSettings settings;
    tRecordingSink sink;
    // Seventy one-step rows split 34, 34 and 2 at the default limit.
    const tPrintResult all = PrintPages(*f.printer, f.printer->WholeProgram(), settings, sink);
    EXPECT_EQ(all.pages, 3);
    ASSERT_EQ(sink.pages.size(), 3u);
    EXPECT_EQ(sink.pages[0].height(), 34 * CellHeight);
    EXPECT_EQ(sink.pages[1].height(), 34 * CellHeight);
    EXPECT_EQ(sink.pages[2].height(), 2 * CellHeight);
    EXPECT_TRUE(sink.finished);
    EXPECT_FALSE(sink.stopped);

    tRecordingSink failing;
    failing.failAt = 2;
    const tPrintResult cut = PrintPages(*f.printer, f.printer->WholeProgram(), settings, failing);
    // Page 2 fails, so one page counts. The sink's reason comes back as the error, and Finish is
    // told printing stopped.
    EXPECT_EQ(cut.pages, 1);  // the failed page is not counted
    EXPECT_EQ(cut.error, QStringLiteral("zepsuta drukarka"));
    EXPECT_TRUE(failing.stopped);

    // The sink's limit becomes the settings' and stays for the next preview.
    tRecordingSink small;
    // A limit of 10 is below one row, so each of the three rows gets its own page.
    small.limit = 10;
    tPrintFixture g(Rows(3, 1));
    EXPECT_EQ(PrintPages(*g.printer, g.printer->WholeProgram(), settings, small).pages, 3);
    EXPECT_EQ(settings.pageHeightLimit, 10);
}

TEST(ProgramPrint, BmpFilesAreNamedOnAndCancellingKeepsTheWrittenOnes)
{
    QTemporaryDir dir;
    tPrintFixture f(Rows(70, 1));
    tPrintSettings settings;
    settings.pageNumbers = true;
    settings.lastFileName = dir.filePath(QStringLiteral("PROG07.BMP"));
    QStringList proposals;
    // The callback receives the proposed path and the page number, counted from 1. It returns the
    // path to write, or an empty string to cancel. The proposals start from lastFileName and
    // follow NextPageFileName.
    tBmpFilesSink sink([&](const QString& proposal, int number) {
        proposals << QFileInfo(proposal).fileName();
        return number == 3 ? QString() : proposal;
    });
    const tPrintResult r = PrintPages(*f.printer, f.printer->WholeProgram(), settings, sink);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.pages, 2);
    EXPECT_EQ(proposals, QStringList({"PROG07.BMP", "PROG08.BMP", "PROG09.BMP"}));
    const QImage first(dir.filePath(QStringLiteral("PROG07.BMP")));
    ASSERT_FALSE(first.isNull());
    // With pageNumbers set, each page is taller by PageNumberStrip. The cancel on page 3 keeps
    // both files already written, and lastFileName becomes the last one written.
    EXPECT_EQ(first.size(), QSize(2 * CellWidth, 34 * CellHeight + PageNumberStrip));  // a step and its line end
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("PROG09.BMP"))));
    EXPECT_EQ(settings.lastFileName, dir.filePath(QStringLiteral("PROG08.BMP")));
}

TEST(ProgramPrint, BmpWriteFailureStopsWithTheReason)
{
    tPrintFixture f(Rows(2, 1));
    tPrintSettings settings;
    // Every page goes to a folder that does not exist, so the first write fails: no pages count
    // and an error is returned.
    tBmpFilesSink sink([](const QString&, int) { return QStringLiteral("/nonexistent-folder-kortie/X01.BMP"); });
    const tPrintResult r = PrintPages(*f.printer, f.printer->WholeProgram(), settings, sink);
    EXPECT_EQ(r.pages, 0);
    EXPECT_FALSE(r.error.isEmpty());
}
