// The position readers. Every read leaves the cursor after what it consumed and sets
// `positionInPixels`; a point given in fields is snapped to its field's top-left pixel
// unless the read is packing a two- or four-part value. Numbers inside a position are read
// as plain numbers, except the expression after a coordinate element, which is read under
// that element's coordinate context. While measuring, nothing is raised and no file is
// read, and the cursor moves exactly as it does when executing.
#include "runtime/positions.h"

#include "base/cp1250.h"
#include "formats/picture_file.h"
#include "language/run_errors.h"
#include "runtime/file_entry.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"
#include "runtime/variables_store.h"

#include <QFileInfo>
#include <cmath>

namespace kortie::runtime {

using namespace language;

namespace {

// The field size in pixels. It turns field numbers into pixels and sets the grid of SnapToField.
constexpr double FieldW = world::ItemWidth;
constexpr double FieldH = world::ItemHeight;
// The highest area number a position may name.
constexpr int AreaCount = 200;
constexpr int AnimatedItems = world::AnimatedItemCount;

// Relies on the mouse element codes being consecutive from MouseLeft to MousePlain.
bool IsMouseElement(tElementCode code)
{
    return code >= MouseLeft && code <= MousePlain;
}

// Two- and four-part number symbols (numbers 144..150 of the constant, drawer and basket
// banks): as a point they give their first two numbers.
bool IsPointSymbol(tElementCode code)
{
    // String symbols are excluded even when their element number is a two- or four-part one.
    const int bank = world::BankOf(code);
    return code > 0 && IsSymbolBank(bank) && SymbolTypeOf(bank) != tSymbolType::String &&
           (IsTwoPart(code) || IsFourPart(code));
}

bool IsRectangleSymbol(tElementCode code)
{
    return IsPointSymbol(code) && IsFourPart(code);
}

bool IsCoordinateElement(tElementCode code)
{
    return code == CmdFieldX || code == CmdFieldY || code == CmdPixelX || code == CmdPixelY;
}

// Numbers read inside a position are plain, whatever coordinate context is in force
// around the position.
class tPlainNumbers {
public:
    // Saves the coordinate context and clears it for the guard's lifetime. The destructor restores
    // it even when a read leaves early, so the code around the position sees its own context
    // again.
    explicit tPlainNumbers(tRunContext& ctx) : mCtx(ctx), mSaved(ctx.coordinate) { ctx.coordinate = {}; }
    ~tPlainNumbers() { mCtx.coordinate = mSaved; }
    tPlainNumbers(const tPlainNumbers&) = delete;
    tPlainNumbers& operator=(const tPlainNumbers&) = delete;

private:
    tRunContext& mCtx;
    tCoordinateContext mSaved;
};

// A number expression at the cursor, or nothing when none starts there.
std::optional<double> PlainNumber(tRunContext& ctx)
{
    // StartsNumber is checked before the guard is installed, so the cursor and the context stay
    // untouched when no number begins here.
    if (!StartsNumber(ctx))
        return std::nullopt;
    tPlainNumbers plain(ctx);
    const tNumberRead n = ReadNumber(ctx);
    if (n.result == NumberNone)
        return std::nullopt;
    return n.value.number;
}

// An optional single-term argument (an item or area number, a key).
int64_t PlainArgument(tRunContext& ctx, int64_t fallback)
{
    tPlainNumbers plain(ctx);
    // ReadIntegerOr gives the fallback when no term is present, e.g. the current animated item, or
    // area 1.
    return ReadIntegerOr(ctx, fallback, true);
}

// The numbers of a constant's value text ("3,4" or "1,2,3,4"); what is not a number is 0.
std::vector<double> ConstantParts(const tRunContext& ctx, tElementCode code)
{
    // The value text is split at commas: "3,4" gives {3, 4} and "1,x,3" gives {1, 0, 3}. An
    // unparsable or infinite piece becomes 0.
    std::vector<double> parts;
    for (const QByteArray& piece : ctx.program.Symbols().SymbolValue(code).split(',')) {
        bool ok = false;
        const double v = piece.trimmed().toDouble(&ok);
        parts.push_back(ok && std::isfinite(v) ? v : 0);
    }
    return parts;
}

// A two- or four-part symbol's numbers (at least four, missing ones 0), the cursor moved
// past it and its key. A basket outside any helper is run error code 2.
std::vector<double> SymbolParts(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    // start is taken before the cursor moves, so the variable lookup and any error point at the
    // symbol itself.
    const int start = ctx.pos;
    const int bank = world::BankOf(code);
    const int number = world::IndexOf(code) + 1;
    ++ctx.pos;
    // There are always four slots, so callers may read v[0..3] without checking a count. A
    // two-part value leaves the last two at 0.
    std::vector<double> parts(4, 0.0);
    if (IsConstantBank(bank)) {
        const std::vector<double> given = ConstantParts(ctx, code);
        // Numbers of a constant beyond the fourth are ignored.
        std::copy_n(given.begin(), std::min<size_t>(given.size(), 4), parts.begin());
        return parts;
    }
    // A keyed list's key expression follows the symbol. It is read while measuring too, so the
    // cursor moves the same way in both modes.
    const int64_t key = tVariableBlock::IsKeyedList(number) ? PlainArgument(ctx, 0) : 0;
    // While measuring, the variable block is never touched and zeros are returned.
    if (!ctx.evaluating)
        return parts;
    tVariableBlock& block = VariableBlockOf(ctx, code, start);
    const int outer = ctx.errorPosition;
    // Errors from ReadParts are reported at the symbol, and the outer error position is restored
    // afterwards.
    ctx.errorPosition = start;
    const tNumberParts read = block.ReadParts(SymbolTypeOf(bank), number, key, ctx.errors);
    ctx.errorPosition = outer;
    std::copy_n(read.values.begin(), std::min(read.count, 4), parts.begin());
    return parts;
}

// A two-part symbol as a point: number 144 holds fields, the others pixels.
tPositionRead SymbolPoint(tRunContext& ctx, bool packing)
{
    // Element number 144 holds fields: (3, 4) becomes (3 × FieldW, 4 × FieldH) and, unless
    // packing, is snapped to its field.
    const bool fields = world::IndexOf(ctx.Code()) + 1 == 144;
    const std::vector<double> parts = SymbolParts(ctx);
    QPointF p(parts[0], parts[1]);
    if (fields) {
        p = QPointF(p.x() * FieldW, p.y() * FieldH);
        if (!packing)
            p = SnapToField(p);
    }
    ctx.positionInPixels = !fields;
    return {p, 2};
}

// The scene bounds stand in for the coordinates an area leaves unset.
double AreaCoordinate(const tArea& area, int i, double unset)
{
    // A coordinate stored as AreaUnset is replaced by the value the caller passes.
    const int32_t v = area.coordinates[size_t(i)];
    return v == AreaUnset ? unset : double(v);
}

// After the prefix: 200097 and an optional area number, the area's first corner; what the
// area does not define keeps the start point.
QPointF PrefixedAreaCorner(tRunContext& ctx, QPointF start)
{
    const int at = ctx.pos;
    ++ctx.pos;
    const int64_t n = PlainArgument(ctx, 1);
    if (!ctx.evaluating)
        return start;
    // An out-of-range number raises a question, but reading continues. RunArea gives null for a
    // number outside its table or for an undefined area, and the start point is then kept.
    if (n < 1 || n > AreaCount)
        RaiseAreaQuestion(ctx, at, n);
    const tArea* area = RunArea(ctx, n);
    if (!area)
        return start;
    return QPointF(AreaCoordinate(*area, 0, start.x()), AreaCoordinate(*area, 1, start.y()));
}

// The width and height of a picture file, (0, 0) when it cannot be read. Names that are
// not absolute belong to the project folder.
QPointF PictureSize(const tRunContext& ctx, const QByteArray& name)
{
    if (name.trimmed().isEmpty())
        return QPointF(0, 0);
    // The folder is that of the document prefix, or empty without one. The name is trimmed and
    // wrapped in quotes before it is resolved.
    const QString folder = ctx.documentPrefix.isEmpty() ? QString() : QFileInfo(ctx.documentPrefix).absolutePath();
    const QString file = ResolveEntryFile(QStringLiteral("\"%1\"").arg(FromCp1250(name.trimmed())), folder).file;
    const QSize size = formats::PictureFileSize(file);
    return QPointF(size.width(), size.height());
}

// 200099 or 200101 and what follows it.
tPositionRead PrefixedPoint(tRunContext& ctx, QPointF start, bool packing)
{
    // FieldXY multiplies typed numbers by the field size and snaps the point unless packing.
    // PixelXY takes the numbers as pixels.
    const bool fields = ctx.Code() == CmdFieldXY;
    ++ctx.pos;
    const tElementCode next = ctx.Code();
    QPointF p;
    if (IsMouseElement(next) || next == CmdWizard || next == CmdCursor || next == CmdPointer || next == CmdPicture ||
        next == CmdJoystick || next == CmdAnimated || next == CmdDirection) {
        p = ObjectPosition(ctx);
    } else if (IsPointSymbol(next)) {
        p = SymbolPoint(ctx, packing).point;
    } else if (next == CmdScreen) {
        // The screen element is consumed here; the output cursor's position is taken as it is.
        ++ctx.pos;
        p = OutputCursorPosition(ctx);
    } else if (next == CmdArea) {
        p = PrefixedAreaCorner(ctx, start);
    } else if (StartsNumber(ctx) || next == ElComma) {
        p = start;
        if (const std::optional<double> x = PlainNumber(ctx))
            p.setX(*x * (fields ? FieldW : 1));
        ctx.Expect(ElComma);
        if (const std::optional<double> y = PlainNumber(ctx))
            p.setY(*y * (fields ? FieldH : 1));
    } else {
        // Anything else stands for the wizard's pixel and consumes nothing.
        p = ctx.WizardPixel();
    }
    if (fields && !packing)
        p = SnapToField(p);
    ctx.positionInPixels = !fields;
    return {p, 2};
}

// The single coordinate elements, each followed by the screen element, an expression in
// its coordinate context, or nothing (the default point's coordinate).
tPositionRead Coordinates(tRunContext& ctx, QPointF start, QPointF fallback, bool packing)
{
    bool xGiven = false, yGiven = false, pixels = false;
    QPointF p = start;
    int given = 0;
    // At most two elements are read. Outside packing, a repeated axis ends the read, so of two X
    // elements only the first is read.
    while (given < 2) {
        const tElementCode c = ctx.Code();
        if (!IsCoordinateElement(c))
            break;
        const bool isX = c == CmdFieldX || c == CmdPixelX;
        if (!packing && (isX ? xGiven : yGiven))
            break;
        ++ctx.pos;
        const bool inPixels = c == CmdPixelX || c == CmdPixelY;
        pixels = pixels || inPixels;
        tCoordinateContext context;
        switch (c) {
        case CmdFieldX: context = {1, world::ItemWidth, world::ItemWidth}; break;
        case CmdFieldY: context = {1, world::ItemHeight, world::ItemHeight}; break;
        case CmdPixelX: context = {world::ItemWidth, 1, 1}; break;
        default: context = {world::ItemHeight, 1, 1}; break;
        }
        double v;
        // Expect consumes the screen element when it is present, and that axis takes the output
        // cursor's coordinate.
        if (ctx.Expect(CmdScreen)) {
            const QPointF cursor = OutputCursorPosition(ctx);
            v = isX ? cursor.x() : cursor.y();
        } else if (StartsNumber(ctx)) {
            const tCoordinateContext saved = ctx.coordinate;
            // The element's context is in force only while its expression is read, and is restored
            // right after it.
            ctx.coordinate = context;
            const tNumberRead n = ReadNumber(ctx);
            ctx.coordinate = saved;
            // A number read is multiplied by the context's outer factor. No number, like no
            // expression at all, falls back to the fallback point's coordinate.
            v = n.result != NumberNone ? n.value.number * context.outer : (isX ? fallback.x() : fallback.y());
        } else {
            v = isX ? fallback.x() : fallback.y();
        }
        // When packing, the first value goes to x and the second to y whatever their axes.
        // Otherwise each value lands on its own axis.
        if (packing ? given == 0 : isX)
            p.setX(v);
        else
            p.setY(v);
        (isX ? xGiven : yGiven) = true;
        ++given;
    }
    // A point built only from field elements is snapped. Any pixel element keeps the exact values.
    if (!pixels && !packing)
        p = SnapToField(p);
    ctx.positionInPixels = pixels;
    return {p, given};
}

QPointF Combine(QPointF a, QPointF b, tElementCode op)
{
    switch (op) {
    case OpPlus: return a + b;
    case OpMinus: return a - b;
    // Products and quotients are taken per coordinate: (2, 3) × (4, 5) gives (8, 15).
    case OpTimes: return QPointF(a.x() * b.x(), a.y() * b.y());
    case OpDivide: return QPointF(a.x() / b.x(), a.y() / b.y());
    default: {
        // Modulo works on the saturated 64-bit integers of both coordinates. A divisor of −1 gives
        // 0 without dividing.
        const int64_t bx = SaturatedInt64(b.x()), by = SaturatedInt64(b.y());
        auto mod = [](int64_t dividend, int64_t divisor) { return divisor == -1 ? 0 : dividend % divisor; };
        return QPointF(double(mod(SaturatedInt64(a.x()), bx)), double(mod(SaturatedInt64(a.y()), by)));
    }
    }
}

}  // namespace

QPointF SnapToField(QPointF p)
{
    // Truncates toward zero and then floors to the field grid: with field width W, x = −0.5 gives
    // 0, while x = −1 gives −W.
    const double x = std::floor(std::trunc(p.x()) / FieldW) * FieldW;
    const double y = std::floor(std::trunc(p.y()) / FieldH) * FieldH;
    return QPointF(x, y);
}

int64_t FieldColumn(double x)
{
    const int64_t v = SaturatedInt64(x);
    // Floor division for negatives: −1 and −W are both column −1, and −W−1 is column −2. The
    // saturated conversion keeps huge values within int64.
    return v >= 0 ? v / world::ItemWidth : -((-(v + 1)) / world::ItemWidth) - 1;
}

int64_t FieldRow(double y)
{
    const int64_t v = SaturatedInt64(y);
    return v >= 0 ? v / world::ItemHeight : -((-(v + 1)) / world::ItemHeight) - 1;
}

// ---- the run's objects ----

QPointF OutputCursorPosition(const tRunContext& ctx)
{
    return ctx.draw.cursor;
}

int CurrentAnimatedItem(const tRunContext& ctx)
{
    // ctx.animatedItem is zero-based, while items are numbered from 1.
    return ctx.animatedItem + 1;
}

QPointF AnimatedItemPosition(const tRunContext& ctx, int number)
{
    // Numbers are clamped to 1..AnimatedItems, so 0 reads item 1.
    const int i = std::clamp(number, 1, AnimatedItems) - 1;
    return QPointF(ctx.animated[size_t(i)].current.position);
}

tElementCode AnimatedItemPicture(const tRunContext& ctx, int number)
{
    const world::tAnimatedItem& item = ctx.animated[size_t(std::clamp(number, 1, AnimatedItems) - 1)];
    // An item that is not initialised gives the empty picture.
    return item.initialised ? item.PictureOf(item.current.phase) : world::EmptyCode;
}

const tArea* RunArea(const tRunContext& ctx, int64_t number)
{
    // A number beyond the run's area table, or an area not defined, gives null.
    if (number < 1 || number > int64_t(ctx.areas.size()))
        return nullptr;
    const tArea& area = ctx.areas[size_t(number - 1)];
    return area.defined ? &area : nullptr;
}

QPointF JoystickPosition(tRunContext& ctx, int joystick)
{
    // While measuring, for a joystick other than 1 or 2, or when the host reports no position, the
    // result is (−1, −1).
    if (!ctx.evaluating || joystick < 1 || joystick > 2)
        return QPointF(-1, -1);
    const std::optional<QPoint> p = ctx.host.JoystickPosition(joystick);
    return p ? QPointF(*p) : QPointF(-1, -1);
}

QPointF MousePoint(const tRunContext& ctx, tElementCode element, bool release)
{
    // The elements from MouseLeft to MouseAny index the pressed and released tables. The other
    // mouse elements and the pointer give the pointer position.
    if (element >= MouseLeft && element <= MouseAny) {
        const size_t button = size_t(element - MouseLeft);
        return release ? ctx.mouse.released[button] : ctx.mouse.pressed[button];
    }
    return ctx.mouse.pointer;
}

void RaiseAreaQuestion(tRunContext& ctx, int position, int64_t number)
{
    // The question is raised at the given position, with the areas caption and a message that
    // contains the area number.
    ctx.RaiseQuestionAt(position, ResourceCaption(tResourceFamily::Areas),
                        QStringLiteral("Obszar nr%1 nie został określony.\nZatrzymać program?").arg(number));
}

// ---- the readers ----

bool ReadMouseSelector(tRunContext& ctx)
{
    // A string after a mouse element selects the release point when it contains "u" or "U". Any
    // other string, or no string, selects the press point.
    if (!StartsString(ctx))
        return false;
    const QByteArray s = ReadString(ctx, true).value_or(QByteArray());
    return s.contains('u') || s.contains('U');
}

QPointF ObjectPosition(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    switch (code) {
    case CmdWizard:
        ++ctx.pos;
        return ctx.WizardPixel();
    case CmdDirection:
        ++ctx.pos;
        return ctx.InFrontPixel();
    case CmdCursor:
        ++ctx.pos;
        return OutputCursorPosition(ctx);
    case CmdPointer:
    case MouseLeft:
    case MouseMiddle:
    case MouseRight:
    case MouseAny:
    case MouseNone:
    case MousePlain: {
        ++ctx.pos;
        const bool release = ReadMouseSelector(ctx);
        return MousePoint(ctx, code, release);
    }
    case CmdAnimated: {
        ++ctx.pos;
        // Without a number the current animated item is used. The number is clamped to
        // 1..AnimatedItems.
        const int64_t n = PlainArgument(ctx, CurrentAnimatedItem(ctx));
        return AnimatedItemPosition(ctx, int(std::clamp<int64_t>(n, 1, AnimatedItems)));
    }
    case CmdArea: {
        ++ctx.pos;
        const int64_t n = PlainArgument(ctx, 1);
        // The number is clamped to 1..AreaCount. An undefined area gives (0, 0), and unset corners
        // give 0.
        const tArea* area = RunArea(ctx, std::clamp<int64_t>(n, 1, AreaCount));
        return area ? QPointF(AreaCoordinate(*area, 0, 0), AreaCoordinate(*area, 1, 0)) : QPointF(0, 0);
    }
    case CmdPicture: {
        ++ctx.pos;
        // A file name gives the picture's size, width as x and height as y, and only while
        // evaluating.
        if (StartsString(ctx)) {
            const QByteArray name = ReadString(ctx).value_or(QByteArray());
            return ctx.evaluating ? PictureSize(ctx, name) : QPointF(0, 0);
        }
        // An entry of the file table's pictures: the run does not keep the table yet.
        PlainArgument(ctx, 1);
        return QPointF(0, 0);
    }
    case CmdJoystick: {
        // An optional number chooses joystick 1 or 2.
        const int at = ctx.pos++;
        int64_t n = 1;
        if (StartsNumber(ctx))
            n = ReadIntegerOr(ctx, 1, true);
        // Any other number raises a wrong-parameter error at the joystick element while
        // evaluating, then falls back to joystick 1.
        if (n != 1 && n != 2) {
            if (ctx.evaluating)
                ctx.RaiseRunErrorAt(at, RunErrorWrongParameter);
            n = 1;
        }
        return JoystickPosition(ctx, int(n));
    }
    default:
        return ctx.WizardPixel();
    }
}

// Dispatches on the element at the cursor. The count is 2 for a point, the number of elements read
// for coordinate elements, and 0 when nothing position-like starts here; the cursor then stays and
// start is returned.
tPositionRead ReadPositionTerm(tRunContext& ctx, QPointF start, QPointF fallback, bool packing)
{
    const tElementCode code = ctx.Code();
    if (code == CmdPixelXY || code == CmdFieldXY)
        return PrefixedPoint(ctx, start, packing);
    if (code == CmdWizard || code == CmdCursor || code == CmdPointer || code == CmdJoystick || IsMouseElement(code)) {
        const QPointF p = ObjectPosition(ctx);
        // Only the wizard's position is in fields; the other objects give pixels.
        ctx.positionInPixels = code != CmdWizard;
        return {p, 2};
    }
    if (IsPointSymbol(code))
        return SymbolPoint(ctx, packing);
    if (IsCoordinateElement(code))
        return Coordinates(ctx, start, fallback, packing);
    // A store whose scanned class is a coordinate is read as stored parts.
    if (code == ElStore && ctx.Scan().cls == tTokenClass::Coordinate) {
        const language::tNumberParts v = ReadStoredParts(ctx);  // in scene pixels
        ctx.positionInPixels = true;
        return {ctx.evaluating ? QPointF(v.values[0], v.values[1]) : start, 2};
    }
    ctx.positionInPixels = false;
    return {start, 0};
}

// Evaluates with the usual precedence: A + B × C puts A into the sum, builds the product B × C,
// and folds it in at the end to give A + B×C.
tPositionRead ReadPosition(tRunContext& ctx, QPointF start, QPointF fallback)
{
    if (ctx.Scan().cls != tTokenClass::Coordinate)
        return ReadPositionTerm(ctx, start, fallback);
    // sum starts at (0, 0) and product at (1, 1), the neutral values for the first term.
    QPointF sum(0, 0), product(1, 1), term = start;
    tElementCode additive = OpPlus, multiplicative = OpTimes;
    int result = 0;
    bool pixels = false;
    int termStart = ctx.pos;
    // Combines the product with the term; a division by a term with a zero coordinate
    // leaves the product as it is.
    auto multiply = [&] {
        // For modulo, a coordinate that truncates to zero, such as 0.5, also counts as a zero
        // divisor.
        if ((multiplicative == OpDivide || multiplicative == OpModulo) &&
            (term.x() * term.y() == 0 ||
             (multiplicative == OpModulo && (SaturatedInt64(term.x()) == 0 || SaturatedInt64(term.y()) == 0)))) {
            if (ctx.evaluating)
                ctx.RaiseRunErrorAt(termStart, RunErrorDivisionByZero);
            return;
        }
        product = Combine(product, term, multiplicative);
    };
    for (;;) {
        termStart = ctx.pos;
        // Each term starts from the previous term's point. After an operator, term is reset to (0,
        // 0), so a coordinate that a later term leaves out is 0.
        const tPositionRead t = ReadPositionTerm(ctx, term, fallback);
        term = t.point;
        if (t.result > 0)
            pixels = pixels || ctx.positionInPixels;
        result = std::max(result, t.result);
        const tElementCode op = ctx.Code();
        if (op == OpPlus || op == OpMinus) {
            multiply();
            sum = Combine(sum, product, additive);
            product = QPointF(1, 1);
            additive = op;
            multiplicative = OpTimes;
        } else if (op == OpTimes || op == OpDivide || op == OpModulo) {
            multiply();
            multiplicative = op;
        } else {
            break;
        }
        term = QPointF(0, 0);
        ++ctx.pos;
        termStart = ctx.pos;
        // An operator not followed by a position ends the loop, with the cursor already past it.
        // The pending product is still folded in below.
        if (ctx.Scan().cls != tTokenClass::Coordinate)
            break;
    }
    multiply();
    sum = Combine(sum, product, additive);
    ctx.positionInPixels = pixels;
    return {sum, result};
}

// Checks, in this order: a prefixed four-part symbol, an area, a bare four-part symbol, a stored
// value, and finally two positions in a row.
tRectangleRead ReadTwoPoints(tRunContext& ctx, QPointF firstStart, QPointF firstFallback, QPointF secondStart,
                             QPointF secondFallback, bool packing)
{
    const tElementCode code = ctx.Code();
    // A prefix counts here only when a four-part symbol follows it. Otherwise it starts the first
    // of two positions.
    if ((code == CmdPixelXY || code == CmdFieldXY) && IsRectangleSymbol(ctx.CodeAt(ctx.pos + 1))) {
        const bool fields = code == CmdFieldXY;
        ++ctx.pos;
        const std::vector<double> v = SymbolParts(ctx);
        QPointF a(v[0], v[1]), b(v[2], v[3]);
        if (fields && !packing) {
            a = SnapToField(a);
            b = SnapToField(b);
        }
        ctx.positionInPixels = !fields;
        return {a, b, 4};
    }
    if (code == CmdArea) {
        const int at = ctx.pos;
        ++ctx.pos;
        const int64_t n = PlainArgument(ctx, 1);
        ctx.positionInPixels = true;
        // While measuring, the area is not looked up and the start points are returned.
        if (!ctx.evaluating)
            return {firstStart, secondStart, 4};
        const tArea* area = n >= 1 && n <= AreaCount ? RunArea(ctx, n) : nullptr;
        if (!area)
            RaiseAreaQuestion(ctx, at, n);
        return {QPointF(AreaCoordinate(*area, 0, firstStart.x()), AreaCoordinate(*area, 1, firstStart.y())),
                QPointF(AreaCoordinate(*area, 2, secondStart.x()), AreaCoordinate(*area, 3, secondStart.y())), 4};
    }
    if (IsRectangleSymbol(code)) {
        const std::vector<double> v = SymbolParts(ctx);
        ctx.positionInPixels = true;
        return {QPointF(v[0], v[1]), QPointF(v[2], v[3]), 4};
    }
    if (code == ElStore) {
        const language::tNumberParts v = ReadStoredParts(ctx);  // in scene pixels
        ctx.positionInPixels = true;
        if (!ctx.evaluating)
            return {firstStart, secondStart, 4};
        return {QPointF(v.values[0], v.values[1]), QPointF(v.values[2], v.values[3]), 4};
    }
    const tPositionRead first = packing ? ReadPositionTerm(ctx, firstStart, firstFallback, true)
                                        : ReadPosition(ctx, firstStart, firstFallback);
    // positionInPixels is captured after each read because the second read overwrites it.
    const bool firstPixels = first.result > 0 && ctx.positionInPixels;
    const tPositionRead second = packing ? ReadPositionTerm(ctx, secondStart, secondFallback, true)
                                         : ReadPosition(ctx, secondStart, secondFallback);
    const bool secondPixels = second.result > 0 && ctx.positionInPixels;
    int result = first.result + second.result;
    // A single coordinate followed by a point counts as 2 plus the point's count, so 1 and 2 give
    // 4 rather than 3.
    if (first.result == 1 && second.result > 0)
        result = 2 + second.result;
    ctx.positionInPixels = firstPixels || secondPixels;
    return {first.point, second.point, result};
}

}  // namespace kortie::runtime
