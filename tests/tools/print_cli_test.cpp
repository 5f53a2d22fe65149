// kortie-cli print: the print dialog's pages without a window, as BMP files named as the
// dialog proposes them or as one PDF whose pages the poppler tools read back.
#include "support/outside_tools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kortie::test::RunTool;
using kortie::test::Tool;

namespace {

// Pixel width of one program cell and height of one row in printed output at 100 %; page sizes
// below are multiples of these.
constexpr int Cell = 39, Row = 29;

// A program of `rows` rows of one step each.
QString WriteRows(const QTemporaryDir& dir, int rows)
{
    QByteArray text = "kortie-program 1\n";
    for (int r = 0; r < rows; ++r)
        text += r + 1 < rows ? "step nl\n" : "step\n";
    const QString path = dir.filePath(QStringLiteral("prog.txt"));
    QFile f(path);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

kortie::test::tToolRun Cli(const QStringList& args)
{
    return RunTool(QStringLiteral(KORTIE_CLI), args);
}

}  // namespace

TEST(CliPrint, SeventyRowsGiveThreeBmpPagesNamedOneAfterTheOther)
{
    QTemporaryDir dir;
    const QString prog = WriteRows(dir, 70);
    // With --bmp the argument is a folder. Pages are named after the program file in capitals,
    // with a two-digit page number.
    const auto r = Cli({"print", prog, "--bmp", dir.filePath("out")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const struct {
        const char* name;
        int rows;
    } pages[] = {{"PROG01.BMP", 34}, {"PROG02.BMP", 34}, {"PROG03.BMP", 2}};
    for (const auto& p : pages) {
        const QImage page(QDir(dir.filePath("out")).filePath(QString::fromLatin1(p.name)));
        ASSERT_FALSE(page.isNull()) << p.name;
        EXPECT_EQ(page.size(), QSize(2 * Cell, p.rows * Row)) << p.name;  // a step and its line end
    }
    EXPECT_FALSE(QFile::exists(QDir(dir.filePath("out")).filePath("PROG04.BMP")));

    // A block of rows 2 and 3, framed on all four sides, scaled to 200 %.
    const auto block = Cli({"print", prog, "--block", "2", "5", "--frame", "--scale", "200", "--bmp", dir.filePath("blok")});
    ASSERT_EQ(block.exitCode, 0) << block.err.constData();
    const QImage framed(QDir(dir.filePath("blok")).filePath("PROG01.BMP"));
    // Two cells by two rows plus a one-pixel frame on each side is 80 × 60, doubled by --scale 200
    // to 160 × 120.
    EXPECT_EQ(framed.size(), QSize(2 * (2 * Cell + 2), 2 * (2 * Row + 2)));
}

TEST(CliPrint, AThreePagePdfTurnsIntoThreePictures)
{
    const QString pdftoppm = Tool("pdftoppm"), pdfinfo = Tool("pdfinfo");
    // Tool() returns an empty path when the program cannot be found, and the test is then skipped
    // instead of failing.
    if (pdftoppm.isEmpty() || pdfinfo.isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps installs it)";
    QTemporaryDir dir;
    const QString prog = WriteRows(dir, 70);
    const QString pdf = dir.filePath("prog.pdf");
    // With --page-height 1000 the 70 rows must again split into three pages, which pdfinfo
    // confirms.
    const auto r = Cli({"print", prog, "--no-black", "--page-height", "1000", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const auto info = RunTool(pdfinfo, {pdf});
    ASSERT_EQ(info.exitCode, 0);
    // The expected spacing matches pdfinfo's aligned output exactly.
    EXPECT_TRUE(info.out.contains("Pages:           3")) << info.out.constData();

    // pdftoppm renders each page at 96 dpi to page-N.png, numbered from 1.
    const auto pictures = RunTool(pdftoppm, {"-r", "96", "-png", pdf, dir.filePath("page")});
    ASSERT_EQ(pictures.exitCode, 0) << pictures.err.constData();
    for (int n = 1; n <= 3; ++n) {
        const QImage page(dir.filePath(QStringLiteral("page-%1.png").arg(n)));
        ASSERT_FALSE(page.isNull()) << n;
        // The steps stand in a column at the top left, below the margin; the rest is paper.
        const int margin = 38;
        int ink = 0;
        for (int y = margin; y < margin + Row; ++y)
            for (int x = margin; x < margin + Cell; ++x)
                ink += qGray(page.pixel(x, y)) < 200;
        EXPECT_GT(ink, 50) << "page " << n;
        EXPECT_EQ(qGray(page.pixel(page.width() / 2, page.height() / 2)), 255) << n;
    }
    // A fourth picture would mean a fourth page was printed.
    EXPECT_FALSE(QFile::exists(dir.filePath("page-4.png")));
}

TEST(CliPrint, WrongArgumentsAndAnEmptyProgramFailWithAMessage)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.txt");
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.write("kortie-program 1\n");
    e.close();
    const QString prog = WriteRows(dir, 2);
    // An empty program, no output, both outputs at once, a reversed or out-of-range block, a scale
    // that is no number, a negative page height and a missing file. Only a non-zero exit and some
    // error text are required.
    const QStringList bad[] = {
        {"print", empty, "--bmp", dir.path()},
        {"print", prog},
        {"print", prog, "--bmp", dir.path(), "--pdf", dir.filePath("x.pdf")},
        {"print", prog, "--block", "3", "1", "--bmp", dir.path()},
        {"print", prog, "--block", "0", "99", "--bmp", dir.path()},
        {"print", prog, "--scale", "zero", "--bmp", dir.path()},
        {"print", prog, "--page-height", "-1", "--bmp", dir.path()},
        {"print", dir.filePath("missing.bpr"), "--bmp", dir.path()},
    };
    for (const QStringList& args : bad) {
        const auto r = Cli(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
}
