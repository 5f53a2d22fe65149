#include "editor/element_painter.h"
#include "world/system_palette.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

constexpr tElementCode Cmd = 200001;

// Two lines: three commands (the second continues the first) and a line end, then one command.
struct tFixture {
    tProgram program;
    tGridLayout layout;
    tElementPainter painter;
    tFixture()
    {
        program.SetElements({Cmd, Cmd, Cmd, ElLineEnd, Cmd});
        tLayoutInput input;
        input.wholeCommands = true;
        input.joinsPrevious = [](int index) { return index == 1; };
        layout = tGridLayout(program, input);
        painter.SetSources(&program, nullptr);
    }
};

}  // namespace

TEST(ElementPainter, EachOptionChangesThePictureOnlyWhenAskedFor)
{
    tFixture f;
    ASSERT_EQ(f.layout.LineCount(), 2);
    const std::vector<int> errors = {2};
    const QImage plain = f.painter.LinesPicture(f.layout, 0, 2, {});
    ASSERT_EQ(plain.size(), QSize(4 * CellWidth, 2 * CellHeight));
    const struct {
        const char* name;
        std::function<void(tRenderOptions&)> set;  // what the option needs, without the option
        std::function<void(tRenderOptions&)> on;
        QPoint changed;                             // a pixel the option changes
    } cases[] = {
        {"joins", [](tRenderOptions&) {}, [](tRenderOptions& o) { o.joins = true; }, QPoint(CellWidth, CellHeight - 3)},
        {"error marks", [&](tRenderOptions& o) { o.errors = errors; },
         [](tRenderOptions& o) { o.errorMarks = true; }, QPoint(3 * CellWidth - 8, 7)},
        {"selection", [](tRenderOptions& o) { o.selection = false, o.block = {0, 1}; },
         [](tRenderOptions& o) { o.selection = true; }, QPoint(CellWidth / 2, CellHeight / 2)},
        {"white ground", [](tRenderOptions&) {}, [](tRenderOptions& o) { o.whiteGround = true; },
         QPoint(3 * CellWidth, CellHeight + 5)},
    };
    for (const auto& c : cases) {
        tRenderOptions off;
        c.set(off);
        EXPECT_EQ(f.painter.LinesPicture(f.layout, 0, 2, off), plain) << c.name;
        tRenderOptions on = off;
        c.on(on);
        const QImage shown = f.painter.LinesPicture(f.layout, 0, 2, on);
        EXPECT_NE(shown.pixel(c.changed), plain.pixel(c.changed)) << c.name;
    }
    EXPECT_EQ(plain.pixel(3 * CellWidth, CellHeight + 5), 0xFF000000u);  // black beside the short line
}

TEST(ElementPainter, ARangeOfLinesIsDrawnAsInTheWholeProgram)
{
    tFixture f;
    tRenderOptions options;
    options.block = {3, 5};  // the line end and the second line
    const QImage whole = f.painter.LinesPicture(f.layout, 0, 2, options);
    const QImage second = f.painter.LinesPicture(f.layout, 1, 2, options);
    ASSERT_EQ(second.size(), QSize(CellWidth, CellHeight));
    EXPECT_EQ(second, whole.copy(0, CellHeight, CellWidth, CellHeight));

    // Scrolled two columns on, into a narrower area, the third cell comes first.
    QImage scrolled(CellWidth * 2, CellHeight, QImage::Format_RGB32);
    QPainter p(&scrolled);
    f.painter.DrawLines(p, scrolled.rect(), f.layout, 0, 1, 2, options);
    p.end();
    EXPECT_EQ(scrolled, whole.copy(2 * CellWidth, 0, 2 * CellWidth, CellHeight));
    // Past the end of the layout, nothing but ground.
    EXPECT_EQ(f.painter.LinesPicture(f.layout, 2, 9, options).size(), QSize(1, 1));
}

TEST(ElementPainter, SymbolsCarryTheirNamesWithoutAProgram)
{
    // A constant's blank icon gets its name written on it.
    constexpr tElementCode Constant = 204001;
    tElementPainter named;
    named.SetSymbolNames([](tElementCode code) { return code == Constant ? QByteArray("LICZBA") : QByteArray(); });
    tElementPainter bare;
    EXPECT_NE(named.Cell(Constant), bare.Cell(Constant));
    EXPECT_EQ(named.Cell(Cmd), bare.Cell(Cmd));
}

// With the transparent swatch on, an item whose bank gives it a transparent colour shows a
// 7 × 7 patch of that colour in its top-left corner with a cross that stands out (white on
// dark colours 0..7, black on bright 8..15); an opaque item and the option off show nothing.
TEST(ElementPainter, TheTransparentSwatchShowsAnItemsTransparentColour)
{
    world::tBankTable banks(world::tBankTable::RunTimeLastBank);
    world::tItemBank bank(5);
    bank.picture = std::make_shared<gfx::tIndexedPicture>(world::BlankBankPicture());
    bank.transparent[0] = 14;  // yellow
    bank.transparent[1] = 3;   // dark blue
    banks.Replace(5, bank);
    tProgram program;
    program.SetElements({5001, 5002, 5003});
    const tGridLayout layout(program, tLayoutInput{});
    tElementPainter painter;
    painter.SetSources(&program, &banks);
    tRenderOptions swatch;
    swatch.transparentSwatch = true;
    const QImage off = painter.LinesPicture(layout, 0, 1, {});
    const QImage on = painter.LinesPicture(layout, 0, 1, swatch);
    const QRgb yellow = world::SystemPalette[14], blue = world::SystemPalette[3];
    // The cross runs along the diagonals; (3, 0) lies off them.
    EXPECT_EQ(on.pixel(3, 0), yellow);
    EXPECT_EQ(on.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(on.pixel(CellWidth + 3, 0), blue);
    EXPECT_EQ(on.pixel(CellWidth + 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(on.pixel(CellWidth + 8, 8), off.pixel(CellWidth + 8, 8));  // nothing past 7 × 7
    EXPECT_EQ(on.copy(2 * CellWidth, 0, CellWidth, CellHeight), off.copy(2 * CellWidth, 0, CellWidth, CellHeight));
    EXPECT_NE(off.pixel(3, 0), yellow);
}
