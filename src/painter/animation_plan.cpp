/*
 * Converts an animation description to and from the element codes of an animated-item statement,
 * and to and from JSON. EffectiveValues fills empty boxes, and AnimationElements writes the
 * statement from those values: the pictures, then time, style and repetitions, then the end
 * settings grouped around the selectors, then transparency and play. ReadAnimationStatement walks
 * the same elements back into a description and stops at the first one the description cannot
 * hold, so the caller replaces only the prefix it was told about. The clamp functions apply the
 * same box ranges to typed and read numbers. One shared field table drives both JSON directions,
 * so their names and order match.
 */
#include "painter/animation_plan.h"

#include "language/element_catalogue.h"
#include "language/element_codes.h"
#include "language/text_store.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>

namespace kortie::painter {

using namespace kortie::language::codes;
using world::tElementCode;

void tAnimationPlan::SetTransfer(int bit, bool on)
{
    // Sets or clears one bit of the transfer mask; `bit` must stay below 32, the width of the
    // unsigned shift.
    transfer = on ? transfer | (1u << bit) : transfer & ~(1u << bit);
}

void tAnimationPlan::SetEmpty(int coordinate, bool on)
{
    // The result is narrowed back to the byte, so only coordinates 0..7 can be stored; the enum
    // uses 0..3.
    emptyCoordinates = static_cast<uint8_t>(on ? emptyCoordinates | (1u << coordinate) : emptyCoordinates & ~(1u << coordinate));
}

tEffectiveValues EffectiveValues(const tAnimationPlan& s)
{
    tEffectiveValues v;
    // Own value when set, else the other end's, else the fallback. Example: start visibility -1
    // and end visibility 4 gives 4 for both ends.
    const auto pick = [](int own, int other, int fallback) { return own >= 0 ? own : other >= 0 ? other : fallback; };
    v.time = s.time >= 0 ? s.time : 1000;
    v.repetitions = s.repetitions >= 0 ? s.repetitions : 1;
    v.startVisibility = pick(s.startVisibility, s.endVisibility, 9);
    v.endVisibility = pick(s.endVisibility, s.startVisibility, 9);
    v.startTrail = pick(s.startTrail, s.endTrail, 0);
    v.endTrail = pick(s.endTrail, s.startTrail, 0);
    // For rotation (style 0), the end phase defaults to the picture count, which is the last
    // picture's phase written as index + 1. Pictures 3..7 give 5. For ping-pong it is 1, the first
    // phase.
    const int runEnd = s.style == 0 ? s.PictureCount() : 1;
    v.startPhase = pick(s.startPhase, s.endPhase, 1);
    v.endPhase = pick(s.endPhase, s.startPhase, runEnd);
    return v;
}

uint32_t ConflictBits(const tAnimationPlan& s)
{
    // A transferred selector lets each end be written on its own, so nothing can conflict.
    if (s.Transfers(TransferStartSelector) || s.Transfers(TransferEndSelector))
        return 0;
    uint32_t bits = 0;
    // Pairs each start bit (visibility 7 to y 11) with its end bit six places higher. Start x (10)
    // and end x (16) both set yield bits 10 and 16.
    for (int b = TransferStartVisibility; b <= TransferStartY; ++b) {
        const int e = b + (TransferEndVisibility - TransferStartVisibility);
        if (s.Transfers(b) && s.Transfers(e))
            bits |= (1u << b) | (1u << e);
    }
    return bits;
}

int32_t ClampTime(int64_t value)
{
    // Clamping in 64 bits before narrowing keeps huge typed numbers from wrapping into range.
    return static_cast<int32_t>(std::clamp<int64_t>(value, 1, MaxAnimationNumber));
}

int32_t ClampLevel(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 9));
}

int32_t ClampPhase(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, MaxAnimationNumber));
}

int32_t ClampCoordinate(int64_t typed, bool inFields, bool isX)
{
    if (!inFields)
        return static_cast<int32_t>(std::clamp<int64_t>(typed, -MaxAnimationNumber, MaxAnimationNumber));
    const int64_t limit = isX ? MaxFieldX : MaxFieldY;
    // Field coordinates are clamped in fields and then multiplied to pixels. Typed 3 in X gives
    // 117, and typed 3000 in X gives 2564 × 39 = 99,996, so the field limits keep pixels within
    // 99,999 (Y: 3448 × 29 = 99,992).
    return static_cast<int32_t>(std::clamp<int64_t>(typed, -limit, limit) * (isX ? AnimatorFieldWidth : AnimatorFieldHeight));
}

int32_t ShownCoordinate(int32_t pixels, bool inFields, bool isX)
{
    // Integer division truncates toward zero, so -40 pixels in X fields shows as -1.
    return inFields ? pixels / (isX ? AnimatorFieldWidth : AnimatorFieldHeight) : pixels;
}

std::optional<int> BankOfPainterFile(const QString& fileName)
{
    // "pic.c07" becomes "C07" and gives 100 + 7 = 107. "x.B12" gives 12. A two-character suffix
    // such as "B1" gives nothing.
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext.size() != 3 || (ext[0] != QLatin1Char('B') && ext[0] != QLatin1Char('C')) || !ext[1].isDigit() || !ext[2].isDigit())
        return std::nullopt;
    return (ext[0] == QLatin1Char('C') ? 100 : 0) + ext.mid(1).toInt();
}

namespace {

// Writes a minus element for negatives, then one digit element per decimal digit. -305 becomes
// minus, 3, 0, 5.
void AppendNumber(std::vector<tElementCode>& out, int64_t value)
{
    if (value < 0) {
        out.push_back(OpMinus);
        value = -value;
    }
    const std::string digits = std::to_string(value);
    for (char d : digits)
        out.push_back(ElDigit0 + (d - '0'));
}

void AppendCoordinate(std::vector<tElementCode>& out, int32_t pixels, bool inFields, bool isX)
{
    // The coordinate command carries the unit, and the number after it is in that unit, not in
    // pixels.
    out.push_back(inFields ? (isX ? CmdFieldX : CmdFieldY) : (isX ? CmdPixelX : CmdPixelY));
    AppendNumber(out, ShownCoordinate(pixels, inFields, isX));
}

// The values of one end, as the generator writes them.
struct tEnd {
    // Transfer bit numbers that gate each value of this end.
    int visibilityBit, trailBit, phaseBit, xBit, yBit;
    // Bits of the empty-coordinates byte for this end's x and y.
    int emptyX, emptyY;
    int32_t x, y;
    bool xFields, yFields;
    int visibility, trail, phase;
};

// Bundles the start's bits and values so that AppendEnd and the selector-less branch can treat
// both ends alike.
tEnd StartOf(const tAnimationPlan& s, const tEffectiveValues& v)
{
    return {TransferStartVisibility, TransferStartTrail, TransferStartPhase, TransferStartX, TransferStartY,
            EmptyStartX, EmptyStartY, s.startX, s.startY, s.startXInFields != 0, s.startYInFields != 0,
            v.startVisibility, v.startTrail, v.startPhase};
}

tEnd EndOf(const tAnimationPlan& s, const tEffectiveValues& v)
{
    return {TransferEndVisibility, TransferEndTrail, TransferEndPhase, TransferEndX, TransferEndY,
            EmptyEndX, EmptyEndY, s.endX, s.endY, s.endXInFields != 0, s.endYInFields != 0,
            v.endVisibility, v.endTrail, v.endPhase};
}

// Writes x, y, visibility, trail and phase in this fixed order, each only when its transfer bit is
// set. A coordinate is also skipped while marked empty, which keeps regenerated output identical
// to the first run.
void AppendEnd(std::vector<tElementCode>& out, const tAnimationPlan& s, const tEnd& e)
{
    if (s.Transfers(e.xBit) && !s.Empty(e.emptyX))
        AppendCoordinate(out, e.x, e.xFields, true);
    if (s.Transfers(e.yBit) && !s.Empty(e.emptyY))
        AppendCoordinate(out, e.y, e.yFields, false);
    if (s.Transfers(e.visibilityBit)) {
        out.push_back(CmdAniVisibility);
        AppendNumber(out, e.visibility);
    }
    if (s.Transfers(e.trailBit)) {
        out.push_back(CmdAniTrail);
        AppendNumber(out, e.trail);
    }
    if (s.Transfers(e.phaseBit)) {
        out.push_back(CmdAniPhase);
        AppendNumber(out, e.phase);
    }
}

}  // namespace

std::vector<tElementCode> AnimationElements(const tAnimationPlan& s, int bank, bool newStatement)
{
    std::vector<tElementCode> out;
    const tEffectiveValues v = EffectiveValues(s);
    if (newStatement)
        out.push_back(CmdAnimated);
    // Both picture codes are written even when the run is one picture. Indices are clamped to
    // 0..149, the range IsItem accepts when reading back.
    out.push_back(world::ItemCode(bank, std::clamp(s.firstPicture, 0, 149)));
    out.push_back(world::ItemCode(bank, std::clamp(s.lastPicture, 0, 149)));
    if (s.Transfers(TransferTime)) {
        out.push_back(CmdAniTime);
        AppendNumber(out, v.time);
    }
    if (s.Transfers(TransferStyle)) {
        out.push_back(CmdAniStyle);
        // Rotation is written as style 0, while ping-pong is the bare element, which the reader
        // takes as style 1.
        if (s.style == 0)
            AppendNumber(out, 0);
    }
    if (s.Transfers(TransferRepetitions)) {
        out.push_back(CmdAniRepetitions);
        AppendNumber(out, v.repetitions);
    }
    const tEnd start = StartOf(s, v);
    const tEnd end = EndOf(s, v);
    const bool startSel = s.Transfers(TransferStartSelector);
    const bool endSel = s.Transfers(TransferEndSelector);
    if (startSel && endSel) {
        // A start selector right before the end one would select both ends, so the end
        // settings would move the start too: it is written only when start settings follow.
        std::vector<tElementCode> startSettings;
        AppendEnd(startSettings, s, start);
        if (!startSettings.empty()) {
            out.push_back(CmdAniStart);
            out.insert(out.end(), startSettings.begin(), startSettings.end());
        }
        out.push_back(CmdAniEnd);
        AppendEnd(out, s, end);
    } else if (startSel) {
        AppendEnd(out, s, end);
        out.push_back(CmdAniStart);
        AppendEnd(out, s, start);
    } else if (endSel) {
        AppendEnd(out, s, start);
        out.push_back(CmdAniEnd);
        AppendEnd(out, s, end);
    } else {
        // Without a selector the settings change the current values: each comes from the
        // start when it is transferred there, else from the end.
        const auto either = [&](int startBit, int endBit) -> const tEnd* {
            // The start wins when both ends are transferred; ConflictBits reports that case for
            // the editor.
            return s.Transfers(startBit) ? &start : s.Transfers(endBit) ? &end : nullptr;
        };
        if (const tEnd* e = either(TransferStartX, TransferEndX); e && !s.Empty(e->emptyX))
            AppendCoordinate(out, e->x, e->xFields, true);
        if (const tEnd* e = either(TransferStartY, TransferEndY); e && !s.Empty(e->emptyY))
            AppendCoordinate(out, e->y, e->yFields, false);
        if (const tEnd* e = either(TransferStartVisibility, TransferEndVisibility)) {
            out.push_back(CmdAniVisibility);
            AppendNumber(out, e->visibility);
        }
        if (const tEnd* e = either(TransferStartTrail, TransferEndTrail)) {
            out.push_back(CmdAniTrail);
            AppendNumber(out, e->trail);
        }
        if (const tEnd* e = either(TransferStartPhase, TransferEndPhase)) {
            out.push_back(CmdAniPhase);
            AppendNumber(out, e->phase);
        }
    }
    // The bare element means transparent, and a 0 follows only when it is off. This matches the
    // reader, which takes a missing number as 1.
    if (s.Transfers(TransferTransparency)) {
        out.push_back(CmdTransparent);
        if (s.transparent == 0)
            AppendNumber(out, 0);
    }
    // The minus marks backward play. Steps are written only when set, since -1 stands for all
    // steps and is written as no number.
    if (s.Transfers(TransferPlay)) {
        out.push_back(CmdAniPlay);
        if (s.playBackward)
            out.push_back(OpMinus);
        if (s.playSteps >= 0)
            AppendNumber(out, s.playSteps);
    }
    return out;
}

namespace {

bool IsDigit(tElementCode c)
{
    // Digit codes are taken as one contiguous range, as AppendNumber writes them.
    return c >= ElDigit0 && c <= ElDigit9;
}

// Reads digits at i (after an optional minus when `signedValue`); nothing when none follow.
std::optional<int64_t> ReadNumberAt(std::span<const tElementCode> codes, size_t& i, bool signedValue)
{
    size_t j = i;
    bool negative = false;
    // The minus is taken only when a digit follows, so a lone minus leaves `i` untouched.
    if (signedValue && j < codes.size() && codes[j] == OpMinus && j + 1 < codes.size() && IsDigit(codes[j + 1])) {
        negative = true;
        ++j;
    }
    if (j >= codes.size() || !IsDigit(codes[j]))
        return std::nullopt;
    int64_t value = 0;
    while (j < codes.size() && IsDigit(codes[j])) {
        // Capping at 2^40 keeps a long digit run from overflowing; callers clamp to the box range
        // afterwards.
        value = std::min<int64_t>(value * 10 + (codes[j] - ElDigit0), int64_t(1) << 40);
        ++j;
    }
    // `i` moves only when digits were read, so callers can test the element right after a missing
    // number.
    i = j;
    return negative ? -value : value;
}

bool IsItem(tElementCode c)
{
    // A user-bank item with index 0..149, the range of a painted picture.
    return c > 0 && world::BankOf(c) <= world::LastUserBank && world::IndexOf(c) >= 0 && world::IndexOf(c) < 150;
}

bool IsCoordinateElement(tElementCode c)
{
    return c == CmdPixelX || c == CmdPixelY || c == CmdFieldX || c == CmdFieldY;
}

// Whether an element ends the value before it: a setting, a command, a line's or a block's
// end, a picture. Operators, brackets, variables and the like go on with an expression.
bool EndsValue(tElementCode c)
{
    if (IsItem(c) || IsCoordinateElement(c))
        return true;
    // An empty text store is enough here because only the token's class is used.
    static const language::tTextStore noTexts;
    const language::tTokenClass cls = language::TokenOf(c, noTexts).cls;
    return cls == language::tTokenClass::Command || cls == language::tTokenClass::End || cls == language::tTokenClass::Space;
}

}  // namespace

std::optional<tReadAnimation> ReadAnimationStatement(std::span<const tElementCode> all)
{
    std::vector<tElementCode> codes(all.begin(), all.end());
    // All comparisons are made on the CodeBits of each element; the caller's span is not changed.
    for (tElementCode& c : codes)
        c = language::CodeBits(c);
    size_t i = 0;
    if (codes.empty() || codes[0] != CmdAnimated)
        return std::nullopt;
    ++i;
    ReadNumberAt(codes, i, false);  // the item's number is the program's, not the animator's
    // The statement must name at least one picture right after the optional number.
    if (i >= codes.size() || !IsItem(codes[i]))
        return std::nullopt;
    tReadAnimation r;
    tAnimationPlan& s = r.plan;
    r.bank = world::BankOf(codes[i]);
    // A single picture code gives a one-picture run.
    s.firstPicture = s.lastPicture = world::IndexOf(codes[i]);
    ++i;
    if (i < codes.size() && IsItem(codes[i])) {
        // A run reaching into another bank is no run of the painted bank.
        if (world::BankOf(codes[i]) != r.bank)
            return std::nullopt;
        s.lastPicture = world::IndexOf(codes[i++]);
    }

    // Settings before the first selector change the current values; the generator writes
    // there the end settings when the start selector comes later, else the start settings.
    bool beforeToEnd = false;
    // Scans ahead to the first selector, stopping at another statement, a line end or split, or a
    // block start. Finding the start selector first means the settings before it belong to the
    // end, matching how AnimationElements writes them.
    for (size_t j = i; j < codes.size(); ++j) {
        const tElementCode c = codes[j];
        if (c == CmdAniStart || c == CmdAniEnd) {
            beforeToEnd = c == CmdAniStart;
            break;
        }
        if (c == CmdAnimated || c == ElLineEnd || c == ElLineSplit || c == ElBlockBegin)
            break;
    }
    // As in the run: a start and an end selector side by side select both ends.
    bool toStart = !beforeToEnd, toEnd = beforeToEnd, selecting = false;
    // Applies a value to each selected end and sets that end's transfer bit. The end bit is the
    // start bit plus six.
    const auto set = [&](int startBit, auto&& assign) {
        if (toStart) {
            assign(false);
            s.SetTransfer(startBit, true);
        }
        if (toEnd) {
            assign(true);
            s.SetTransfer(startBit + (TransferEndVisibility - TransferStartVisibility), true);
        }
    };
    // A value that an expression goes on from is not read: the setting stays whole in the
    // program, after what the animator writes.
    const auto endsCleanly = [&](size_t at) { return at >= codes.size() || EndsValue(codes[at]); };
    while (i < codes.size()) {
        const tElementCode c = codes[i];
        size_t next = i + 1;
        const auto number = [&](bool signedValue) { return ReadNumberAt(codes, next, signedValue); };
        if (c == CmdAniStart || c == CmdAniEnd) {
            // The first selector of a group clears both targets, and an adjacent one adds to them,
            // because `selecting` resets only after a setting is read. Start then end followed by
            // an x sets x at both ends.
            if (!selecting)
                toStart = toEnd = false;
            (c == CmdAniStart ? toStart : toEnd) = true;
            selecting = true;
            s.SetTransfer(c == CmdAniStart ? TransferStartSelector : TransferEndSelector, true);
            i = next;
            continue;
        }
        bool read = true;
        if (c == CmdAniTime || c == CmdAniRepetitions) {
            // Without a number the run takes no time (one step, as 1 ms) and one repetition.
            const int32_t value = ClampTime(number(false).value_or(1));
            read = endsCleanly(next);
            if (read) {
                (c == CmdAniTime ? s.time : s.repetitions) = value;
                s.SetTransfer(c == CmdAniTime ? TransferTime : TransferRepetitions, true);
            }
        } else if (c == CmdAniStyle) {
            const auto n = number(false);
            read = endsCleanly(next);
            if (read) {
                // Only an explicit 0 means rotation, and a bare style element reads as ping-pong.
                s.style = n && *n == 0 ? 0 : 1;
                s.SetTransfer(TransferStyle, true);
            }
        } else if (c == CmdPixelX || c == CmdPixelY || c == CmdFieldX || c == CmdFieldY) {
            const bool isX = c == CmdPixelX || c == CmdFieldX;
            const bool fields = c == CmdFieldX || c == CmdFieldY;
            const auto n = number(true);
            // A coordinate element without a number stops reading, because the description has no
            // empty-coordinate value to write back.
            read = n && endsCleanly(next);
            if (read) {
                const int32_t pixels = ClampCoordinate(*n, fields, isX);
                set(isX ? TransferStartX : TransferStartY, [&](bool atEnd) {
                    (atEnd ? (isX ? s.endX : s.endY) : (isX ? s.startX : s.startY)) = pixels;
                    (atEnd ? (isX ? s.endXInFields : s.endYInFields) : (isX ? s.startXInFields : s.startYInFields)) = fields;
                    // Reading a coordinate marks it present, so the generator writes it again.
                    s.SetEmpty(atEnd ? (isX ? EmptyEndX : EmptyEndY) : (isX ? EmptyStartX : EmptyStartY), false);
                });
            }
        } else if (c == CmdAniVisibility || c == CmdAniTrail || c == CmdAniPhase) {
            // Without a number the run takes full visibility, a full trail and the first phase.
            const bool phase = c == CmdAniPhase;
            // A missing number takes the run's own meaning: visibility or trail 9, phase 1.
            const int64_t n = number(false).value_or(phase ? 1 : 9);
            read = endsCleanly(next);
            if (read) {
                const int32_t value = phase ? ClampPhase(n) : ClampLevel(n);
                const int startBit = c == CmdAniVisibility ? TransferStartVisibility : c == CmdAniTrail ? TransferStartTrail : TransferStartPhase;
                set(startBit, [&](bool atEnd) {
                    if (c == CmdAniVisibility)
                        (atEnd ? s.endVisibility : s.startVisibility) = value;
                    else if (c == CmdAniTrail)
                        (atEnd ? s.endTrail : s.startTrail) = value;
                    else
                        (atEnd ? s.endPhase : s.startPhase) = value;
                });
            }
        } else if (c == CmdTransparent) {
            // Only a number or nothing: a colour, a point or a second transparency element
            // says more than the description holds.
            const auto n = number(false);
            read = endsCleanly(next) && (next >= codes.size() || (codes[next] != CmdTransparent && !IsCoordinateElement(codes[next])));
            if (read) {
                s.transparent = n && *n == 0 ? 0 : 1;
                s.SetTransfer(TransferTransparency, true);
            }
        } else if (c == CmdAniPlay) {
            bool backward = false;
            // The backward minus is taken before the number, so a minus with no digits still means
            // backward play with all steps.
            if (next < codes.size() && codes[next] == OpMinus) {
                backward = true;
                ++next;
            }
            const auto n = number(false);
            read = endsCleanly(next);
            if (read) {
                s.playBackward = backward;
                // No number means all steps, stored as -1, as AnimationElements expects.
                s.playSteps = n ? ClampPhase(*n) : -1;
                s.SetTransfer(TransferPlay, true);
            }
        } else {
            // Any other element ends the description's part of the statement.
            read = false;
        }
        // On a setting that is not read, `i` stays at its element, so it and everything after
        // remain in the program.
        if (!read)
            break;
        selecting = false;
        i = next;
    }
    // The number of leading elements the description replaces, counted from the animated-item
    // element.
    r.length = static_cast<int>(i);
    return r;
}

namespace {

// Exactly one of the two member pointers is set: `i32` for 32-bit fields, `u8` for byte fields.
struct tJsonField {
    const char* name;
    int32_t tAnimationPlan::*i32;
    uint8_t tAnimationPlan::*u8;
};

// One table serves writing and reading, so field names and order cannot drift apart. The mask
// fields are handled separately.
const std::array<tJsonField, 22>& JsonFields()
{
    static const std::array<tJsonField, 22> fields = {{
        {"first picture", &tAnimationPlan::firstPicture, nullptr},
        {"last picture", &tAnimationPlan::lastPicture, nullptr},
        {"time", &tAnimationPlan::time, nullptr},
        {"repetitions", &tAnimationPlan::repetitions, nullptr},
        {"play steps", &tAnimationPlan::playSteps, nullptr},
        {"style", nullptr, &tAnimationPlan::style},
        {"play backward", nullptr, &tAnimationPlan::playBackward},
        {"transparent", nullptr, &tAnimationPlan::transparent},
        {"start visibility", &tAnimationPlan::startVisibility, nullptr},
        {"start trail", &tAnimationPlan::startTrail, nullptr},
        {"start phase", &tAnimationPlan::startPhase, nullptr},
        {"start x", &tAnimationPlan::startX, nullptr},
        {"start y", &tAnimationPlan::startY, nullptr},
        {"start x in fields", nullptr, &tAnimationPlan::startXInFields},
        {"start y in fields", nullptr, &tAnimationPlan::startYInFields},
        {"end visibility", &tAnimationPlan::endVisibility, nullptr},
        {"end trail", &tAnimationPlan::endTrail, nullptr},
        {"end phase", &tAnimationPlan::endPhase, nullptr},
        {"end x", &tAnimationPlan::endX, nullptr},
        {"end y", &tAnimationPlan::endY, nullptr},
        {"end x in fields", nullptr, &tAnimationPlan::endXInFields},
        {"end y in fields", nullptr, &tAnimationPlan::endYInFields},
    }};
    return fields;
}

}  // namespace

QByteArray AnimationPlanToJson(const tAnimationPlan& plan)
{
    QJsonObject o;
    for (const tJsonField& f : JsonFields())
        o.insert(QLatin1String(f.name), f.i32 ? plan.*f.i32 : int(plan.*f.u8));
    // Written as a 64-bit integer so that any 32-bit mask value stays non-negative in JSON.
    o.insert(QStringLiteral("transfer set"), qint64(plan.transfer));
    o.insert(QStringLiteral("empty coordinates"), int(plan.emptyCoordinates));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<tAnimationPlan> AnimationPlanFromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    // Stores the message only when the caller passed a place for it, and always yields nothing.
    const auto fail = [error](const QString& message) -> std::optional<tAnimationPlan> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (doc.isNull() || !doc.isObject())
        return fail(QStringLiteral("Opis animacji nie jest obiektem JSON: %1").arg(parse.errorString()));
    const QJsonObject o = doc.object();
    tAnimationPlan s;
    const auto integer = [&](const char* name, int64_t lo, int64_t hi, int64_t& out) -> bool {
        const QJsonValue v = o.value(QLatin1String(name));
        // An absent field keeps the default already in the description.
        if (v.isUndefined())
            return true;
        const double d = v.toDouble(1e300);
        // Strings, fractions and out-of-range numbers are refused; 2.5 or "3" fails. The type test
        // comes first, so the conversion runs only on numbers.
        if (!v.isDouble() || d != double(int64_t(d)) || d < double(lo) || d > double(hi)) {
            fail(QStringLiteral("Pole „%1” opisu animacji musi być liczbą całkowitą od %2 do %3.")
                     .arg(QLatin1String(name)).arg(lo).arg(hi));
            return false;
        }
        out = int64_t(d);
        return true;
    };
    for (const tJsonField& f : JsonFields()) {
        // Seeded with the new description's value so that an absent field leaves it unchanged.
        int64_t value = f.i32 ? int64_t(s.*f.i32) : int64_t(s.*f.u8);
        const bool picture = f.i32 == &tAnimationPlan::firstPicture || f.i32 == &tAnimationPlan::lastPicture;
        // Picture indices take 0..149, other 32-bit fields -99,999..99,999 (which admits -1 for
        // empty boxes), and byte fields 0..1.
        const int64_t lo = f.i32 ? (picture ? 0 : -MaxAnimationNumber) : 0;
        const int64_t hi = f.i32 ? (picture ? 149 : MaxAnimationNumber) : 1;
        if (!integer(f.name, lo, hi, value))
            return std::nullopt;
        if (f.i32)
            s.*f.i32 = int32_t(value);
        else
            s.*f.u8 = uint8_t(value);
    }
    int64_t transfer = s.transfer, empty = s.emptyCoordinates;
    // The transfer set holds bits 0..17, and the empty-coordinates byte holds its four bits.
    if (!integer("transfer set", 0, (1 << 18) - 1, transfer) || !integer("empty coordinates", 0, 15, empty))
        return std::nullopt;
    s.transfer = uint32_t(transfer);
    s.emptyCoordinates = uint8_t(empty);
    return s;
}

}  // namespace kortie::painter
