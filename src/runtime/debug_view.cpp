/*
 * Builds one page of the debugger's variable list: cells for drawer variables and for the basket
 * variables of the running helper, each a name and a printed value. DebugPage first notes which
 * variable numbers the program's elements name. A tCellWriter then goes through each block by type
 * and number, skipping cells before the view's first index and stopping when the page is full. Its
 * more flag tells whether another cell follows. Plain unnamed variables show only when set; keyed
 * lists give a cell per key, arrays their first elements.
 */
#include "runtime/debug_view.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "language/operators.h"
#include "language/variables.h"
#include "runtime/run_context.h"
#include "world/element_code.h"

#include <bitset>

namespace kortie::runtime {

using namespace language;

namespace {

// An array cell lists at most this many elements.
constexpr int ArrayElementsShown = 4;
constexpr tSymbolType Types[] = {tSymbolType::Integer, tSymbolType::Real, tSymbolType::String};

// Which numbers of one kind of variable the program names, by type.
using tNamed = std::array<std::bitset<tVariableBlock::Numbers + 1>, 3>;

// Marks the element's number when its bank is the bank of one of the three types for this kind;
// element indexes start at 0, numbers at 1.
void NoteNamed(tNamed& named, tElementCode code, tSymbolKind kind)
{
    const int bank = world::BankOf(code);
    for (tSymbolType type : Types) {
        if (bank == SymbolBank(type, kind)) {
            const int number = world::IndexOf(code) + 1;
            if (number >= 1 && number <= tVariableBlock::Numbers)
                named[size_t(type)].set(size_t(number));
        }
    }
}

// A number as a program prints it.
QString NumberText(tSymbolType type, double value)
{
    return QString::fromLatin1(FormatNumber(type == tSymbolType::Real ? tValue::Real(value) : tValue::Integer(value)));
}

// Parts joined by commas, such as "1,2".
QString PartsText(tSymbolType type, const tNumberParts& parts)
{
    QStringList out;
    for (int p = 0; p < parts.count; ++p)
        out << NumberText(type, parts.values[size_t(p)]);
    return out.join(QLatin1Char(','));
}

// Writes the cells of one block in order, skipping the first `skip` and stopping once the
// page is full and one more cell is known to follow.
class tCellWriter {
public:
    tCellWriter(const tRunContext& ctx, int skip, int count) : mCtx(ctx), mSkip(skip), mCount(count) {}

    // True once a cell was offered beyond a full page.
    bool Full() const { return more; }

    void Block(const tVariableBlock& block, const tNamed& named, tSymbolKind kind)
    {
        for (tSymbolType type : Types) {
            for (int number = 1; number <= tVariableBlock::Numbers && !Full(); ++number)
                Variable(block, type, kind, number, named[size_t(type)].test(size_t(number)));
        }
    }

    tDebugPage page;
    bool more = false;

private:
    const tRunContext& mCtx;
    int mSkip;
    int mCount;
    int mSeen = 0;
    tRunErrors mErrors;  // reading an unset variable raises nothing; the errors go nowhere

    // Every cell counts toward the skip, shown or not. Example: skip 10, count 5 keeps cells 11 to
    // 15, and the 16th sets more.
    void Emit(tDebugCell cell)
    {
        if (mSeen++ < mSkip)
            return;
        if (int(page.cells.size()) >= mCount) {
            more = true;
            return;
        }
        page.cells.push_back(std::move(cell));
    }

    // The symbol's name, or "#number" when it has none.
    QString Name(tSymbolType type, tSymbolKind kind, int number) const
    {
        const tElementCode code = world::ItemCode(SymbolBank(type, kind), number - 1);
        const QByteArray name = mCtx.program.Symbols().SymbolName(code).trimmed();
        return name.isEmpty() ? QStringLiteral("#%1").arg(number) : FromCp1250(name);
    }

    tDebugCell Cell(tSymbolType type, tSymbolKind kind, const QString& name, const QString& value) const
    {
        return {name, value, type, kind == tSymbolKind::Basket};
    }

    void Variable(const tVariableBlock& block, tSymbolType type, tSymbolKind kind, int number, bool named)
    {
        const bool text = type == tSymbolType::String;
        tVariableRef ref{type, number, tVariableAccess::Slot, 0, 0};
        // A named list with no keys still gets one empty cell; otherwise each key shows as
        // name[key].
        if (tVariableBlock::IsKeyedList(number)) {
            // One cell a key, in increasing key order.
            const std::vector<int64_t> keys = block.Keys(type, number);
            if (keys.empty() && named)
                Emit(Cell(type, kind, Name(type, kind, number), QString()));
            const int parts = tVariableBlock::PartsOf(number);
            for (int64_t key : keys) {
                if (Full())
                    return;
                QString value;
                if (text) {
                    QStringList texts;
                    for (int p = 0; p < parts; ++p)
                        texts << FromCp1250(block.ReadString({type, number, tVariableAccess::Key, key, p}, mErrors));
                    value = texts.join(QLatin1Char(','));
                } else {
                    value = PartsText(type, block.ReadParts(type, number, key, mErrors));
                }
                Emit(Cell(type, kind, QStringLiteral("%1[%2]").arg(Name(type, kind, number)).arg(key), value));
            }
            return;
        }
        if (tVariableBlock::IsArray(number)) {
            const std::vector<int64_t> sizes = block.ArraySizes(type, number);
            if (sizes.empty() && !named)
                return;
            // The element count is the product of the sizes, capped at ArrayElementsShown.
            // Elements are read by flat index from 0.
            int64_t count = sizes.empty() ? 0 : 1;
            for (int64_t s : sizes)
                count = std::min<int64_t>(count * s, ArrayElementsShown);
            QStringList elements;
            for (int64_t i = 0; i < count; ++i) {
                const tVariableRef element{type, number, tVariableAccess::Element, i, 0};
                elements << (text ? FromCp1250(block.ReadString(element, mErrors))
                                  : NumberText(type, block.Read(element, mErrors).number));
            }
            Emit(Cell(type, kind, Name(type, kind, number), elements.join(QLatin1Char(','))));
            return;
        }
        if (!text && tVariableBlock::PartsOf(number) > 1) {
            // A pair or quadruple stands for single variables shown on their own.
            if (named)
                Emit(Cell(type, kind, Name(type, kind, number), PartsText(type, block.ReadParts(type, number, 0, mErrors))));
            return;
        }
        // An unnamed plain variable is shown only once it is set.
        if (!named && !block.IsSet(ref))
            return;
        Emit(Cell(type, kind, Name(type, kind, number),
                  text ? FromCp1250(block.ReadString(ref, mErrors)) : NumberText(type, block.Read(ref, mErrors).number)));
    }
};

}  // namespace

tDebugPage DebugPage(const tRunContext& ctx, const tDebugView& view, int pageCells)
{
    // The first index counts from 1; anything below 1 starts at the first cell.
    tCellWriter writer(ctx, std::max(view.firstIndex, 1) - 1, std::max(pageCells, 0));
    const std::span<const tElementCode> elements = ctx.program.Elements();
    try {
        if (view.showDrawers) {
            tNamed named;
            for (tElementCode code : elements)
                NoteNamed(named, code, tSymbolKind::Drawer);
            writer.Block(ctx.drawers, named, tSymbolKind::Drawer);
        }
        if (view.showBaskets && !writer.Full() && !ctx.baskets.empty()) {
            // The baskets the executing helper names: those between its header and its end.
            tNamed named;
            // Goes back from the cursor to just after the nearest helper header; the range ends at
            // routineEnd, clamped to the elements.
            int from = std::clamp(ctx.pos, 0, int(elements.size()));
            while (from > 0 && elements[size_t(from - 1)] != ElHelperDefinition)
                --from;
            const int to = std::clamp(ctx.routineEnd, from, int(elements.size()));
            for (int i = from; i < to; ++i)
                NoteNamed(named, elements[size_t(i)], tSymbolKind::Basket);
            // A call whose baskets nothing has asked for yet has none set.
            static const tVariableBlock none;
            writer.Block(ctx.baskets.back() ? *ctx.baskets.back() : none, named, tSymbolKind::Basket);
        }
    } catch (const tError&) {
        // A variable that cannot be read is left out; the display never stops a run.
    }
    // The page tells its reader whether more cells follow.
    writer.page.more = writer.more;
    return std::move(writer.page);
}

// An unlisted type value gives an empty name.
QString DebugTypeName(tSymbolType type)
{
    switch (type) {
    case tSymbolType::Integer: return QStringLiteral("integer");
    case tSymbolType::Real: return QStringLiteral("real");
    case tSymbolType::String: return QStringLiteral("string");
    }
    return {};
}

}  // namespace kortie::runtime
