// A statement is described from its head (the elements before the statements it holds)
// and the statements it holds, each inside braces. The head is read element by element:
// an expression is read whole by the hint tree, any other element is named by its short
// description, a symbol by its name and a literal by its text. The first error mark the
// walk put inside the statement ends the description with "???". Every element read and
// every statement entered is one state; past MaxStates the description is dropped, so a
// deeply nested statement never gives a runaway text.
#include "runtime/statement_description.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "language/element_catalogue.h"
#include "language/element_codes.h"
#include "language/exp_tree.h"
#include "language/static_expression.h"
#include "language/symbol_table.h"
#include "runtime/file_entry.h"
#include "world/element_code.h"

#include <algorithm>

namespace kortie::runtime {

using namespace language;

namespace {

constexpr int MaxStates = 100;
// The colours 0..15 are named by the integer constants from 106 on.
constexpr int FirstColourConstant = 106;
constexpr int ColourConstants = 16;

tElementCode CodeIn(const tProgram& program, int i)
{
    return i >= 0 && i < program.Count() ? CodeBits(program.ElementAt(i)) : 0;
}

bool IsVariableOrConstant(tElementCode code)
{
    const int bank = world::BankOf(code);
    return code > 0 && IsSymbolBank(bank) && bank != KeyBank;
}

bool IsNumericConstant(tElementCode code)
{
    const int bank = world::BankOf(code);
    return code > 0 && (bank == 202 || bank == 205);
}

QByteArray SymbolWords(const tProgram& program, tElementCode code)
{
    QByteArray name = program.Symbols().SymbolName(code).trimmed();
    if (name.isEmpty())
        name = "#" + QByteArray::number(code % 1000);
    return name;
}

QByteArray LiteralWords(const tProgram& program, tElementCode code)
{
    const QByteArray text = program.Texts().TextOf(TextKeyOf(code));
    if (text.startsWith(char(MarkString)))
        return "\"" + text.mid(1) + "\"";
    return text.mid(1);
}

// The short description of an element: its tooltip without the title before a bar and
// without the explanation after " (" or " / ".
QString ShortDescription(tElementCode code)
{
    QString text = ElementDescription(code).section(QLatin1Char('|'), -1);
    for (const char* cut : {" (", " / "}) {
        const int at = text.indexOf(QLatin1String(cut));
        if (at > 0)
            text.truncate(at);
    }
    return text.trimmed();
}

// The hint tree reading a program: numbers and constants have values, symbols and texts
// are written out, anything else ends the expression.
class tProgramHintTree final : public tHintExpTree {
public:
    tProgramHintTree(const tProgram& program, int index, int limit, int depth)
        : mProgram(program), mPos(index), mLimit(std::min(limit, program.Count())), mDepth(depth)
    {
    }
    int End() const { return EndedOnToken() ? mTokenStart : mPos; }

protected:
    std::optional<tExpToken> NextToken() override
    {
        // A statement split over lines reads on over the split.
        while (mPos < mLimit && (CodeIn(mProgram, mPos) == ElLineSplit || CodeIn(mProgram, mPos) == ElEmpty ||
                                 IsTextComment(CodeIn(mProgram, mPos))))
            ++mPos;
        mTokenStart = mPos;
        if (mPos >= mLimit)
            return std::nullopt;
        const tElementCode code = CodeIn(mProgram, mPos);
        int used = 0;
        if (std::optional<tExpToken> t = OperatorToken(code, mPos + 1 < mLimit ? CodeIn(mProgram, mPos + 1) : 0, used)) {
            mPos += used;
            return t;
        }
        if (IsDigitLike(code) || IsNumericConstant(code) ||
            (IsLiteral(code) && !IsStringLiteral(code, mProgram.Texts()))) {
            const tStaticResult r = EvaluateStatic(mProgram, mPos, true);
            const int end = std::clamp(r.end, mPos + 1, mLimit);
            if (!r.malformed && r.end <= mLimit) {
                mPos = end;
                return Operand(r.value);
            }
            mPos = end;
            return Text(LiteralOrDigits(mTokenStart, end));
        }
        if (IsLiteral(code)) {
            ++mPos;
            return Text(LiteralWords(mProgram, code));
        }
        if (IsVariableOrConstant(code)) {
            ++mPos;
            return Text(SymbolWords(mProgram, code));
        }
        if (code == CmdSubstringPosition && CodeIn(mProgram, mPos + 1) == ElOpenParenthesis &&
            mDepth < MaxExpressionNesting)
            return Text(SubstringPosition());
        // A query (the wizard's column, the mouse, a stopwatch) is a value only a run knows.
        if (const tTokenClass cls = TokenOf(code, mProgram.Texts()).cls;
            (cls == tTokenClass::Query || cls == tTokenClass::Numeric || cls == tTokenClass::Coordinate ||
             cls == tTokenClass::Number) && !IsFunction(code) &&
            !ShortDescription(code).isEmpty()) {
            ++mPos;
            return Text(ToCp1250(ShortDescription(code)));
        }
        if (IsFunction(code) && mDepth < MaxExpressionNesting) {
            ++mPos;
            tProgramHintTree argument(mProgram, mPos, mLimit, mDepth + 1);
            const std::optional<tValue> value = argument.Parse(true);
            mPos = std::max(argument.End(), mPos);
            const QByteArray name = ToCp1250(ShortDescription(code));
            return Text(name + " " + (value ? HintText(*value) : QByteArray("???")));
        }
        return std::nullopt;
    }

private:
    // "( substring , string [, start [, occurrence]] )": the two strings, then where the
    // search starts and which way it goes; an empty start is the beginning, or the end
    // when a constant occurrence searches backward.
    QByteArray SubstringPosition()
    {
        std::vector<std::optional<tValue>> parts;
        int at = mPos + 2;
        for (int k = 0; k < 4 && at < mLimit; ++k) {
            tProgramHintTree part(mProgram, at, mLimit, mDepth + 1);
            const int before = at;
            std::optional<tValue> value = part.Parse(false);
            at = std::max(part.End(), before);
            parts.push_back(at > before ? value : std::nullopt);
            if (CodeIn(mProgram, at) != ElComma)
                break;
            ++at;
        }
        if (CodeIn(mProgram, at) == ElCloseParenthesis)
            ++at;
        mPos = std::max(at, mPos + 2);
        auto words = [&](size_t k) {
            return k < parts.size() && parts[k] ? HintText(*parts[k]) : QByteArray("???");
        };
        QByteArray text = ToCp1250(kortie::Text(TextPhraseStringPosition)) + words(0) +
                          ToCp1250(kortie::Text(TextPhraseInString)) + words(1);
        const bool hasStart = parts.size() > 2 && parts[2];
        const std::optional<tValue> occurrence = parts.size() > 3 ? parts[3] : std::nullopt;
        const bool constant = occurrence && (occurrence->kind == ValueInteger || occurrence->kind == ValueReal);
        const bool backward = constant && occurrence->number < 0;
        if (hasStart)
            text += ToCp1250(kortie::Text(TextPhraseFrom)) + words(2);
        else if (parts.size() > 2)
            text += ToCp1250(kortie::Text(backward ? TextPhraseFromEnd : TextPhraseFromStart));
        if (occurrence) {
            text += ToCp1250(kortie::Text(TextPhraseInDirection));
            text += constant ? ToCp1250(kortie::Text(backward ? TextPhraseBackward : TextPhraseForward)) : HintText(*occurrence);
        }
        return text.trimmed();
    }

    const tProgram& mProgram;
    int mPos;
    int mLimit;
    int mDepth;
    int mTokenStart = 0;

    static tExpToken Operand(const tValue& value)
    {
        tExpToken t;
        t.value = value;
        return t;
    }
    static tExpToken Text(const QByteArray& text)
    {
        tValue v;
        v.kind = ValueText;
        v.text = text;
        return Operand(v);
    }
    QByteArray LiteralOrDigits(int from, int to) const
    {
        QByteArray s;
        for (int i = from; i < to; ++i) {
            const tElementCode c = CodeIn(mProgram, i);
            if (IsLiteral(c))
                s += LiteralWords(mProgram, c);
            else if (IsDigitLike(c) && c >= ElDigit0 && c <= ElDigit0 + 9)
                s += char('0' + (c - ElDigit0));
            else
                s += "???";
        }
        return s;
    }
};

bool StartsExpression(tElementCode code)
{
    return code == ElOpenParenthesis || IsExpressionOperator(code) || IsDigitLike(code) || IsLiteral(code) ||
           IsVariableOrConstant(code) || IsFunction(code) || code == CmdSubstringPosition;
}

// One statement's description being written: the text, the error that ends it, the states.
struct tWriter {
    const tProgram& program;
    const tProgramDescription& walk;
    int error = -1;       // the element that ends the description with "???"
    bool stopped = false;
    int states = 0;
    QString text;

    void Add(const QString& piece)
    {
        if (!text.isEmpty() && !piece.isEmpty() && !text.endsWith(QLatin1Char(' ')) &&
            !piece.startsWith(QLatin1Char(' ')))
            text += QLatin1Char(' ');
        text += piece;
    }
    void Phrase(int textNo) { text += Text(textNo); }
    bool Skipped(int i) const
    {
        const tElementCode code = CodeIn(program, i);
        if (code == ElBlockBegin || code == ElBlockEnd)
            return false;
        return i < int(walk.apart.size()) && walk.apart[size_t(i)];
    }
    // Whether the element stops the description here.
    bool Fails(int i)
    {
        ++states;
        if (i == error && !stopped) {
            Add(Text(TextPhraseUnknown));
            stopped = true;
        }
        return stopped;
    }
    // A colour given by a constant number after the colour element at `at - 1`: the
    // number and the name of its colour constant, or " (???)" for a number no colour has.
    // True when it was written and the cursor moved past it.
    bool ColourNumber(int at, int to, bool singleTerm = true)
    {
        if (at >= to || !IsDigitLike(CodeIn(program, at)))
            return false;
        const tStaticResult r = EvaluateStatic(program, at, singleTerm);
        if (r.malformed || r.value.kind != ValueInteger || r.end > to || (error >= at - 1 && error < r.end))
            return false;
        const int n = int(r.value.number);
        Add(ShortDescription(CmdColour));
        Add(QString::number(n));
        const QByteArray name =
            n >= 0 && n < ColourConstants ? program.Symbols().SymbolName(world::ItemCode(202, FirstColourConstant - 1 + n)) : QByteArray();
        text += name.isEmpty() ? Text(TextPhraseOutOfRange) : QStringLiteral(" (") + FromCp1250(name) + QLatin1Char(')');
        resume = r.end;
        return true;
    }
    int resume = 0;  // where ColourNumber left off

    // The elements [from, to): expressions read whole, anything else named.
    void Arguments(int from, int to)
    {
        for (int i = from; i < to && !stopped;) {
            if (Skipped(i)) {
                ++i;
                continue;
            }
            if (Fails(i))
                return;
            const tElementCode code = CodeIn(program, i);
            if (StartsExpression(code)) {
                int end = i;
                QString value = DescribeExpression(program, i, to, &end);
                if (error > i && error < end) {
                    // A mistake inside the expression: what comes before it, then "???".
                    Arguments(i, error);
                    Fails(error);
                    return;
                }
                if (end > i) {
                    Add(value);
                    i = end;
                    continue;
                }
            }
            if (code == CmdColour && ColourNumber(i + 1, to)) {
                i = resume;
                continue;
            }
            if (code == ElComma)
                text += QLatin1Char(',');
            else if (world::BankOf(code) <= world::LastUserBank && code % 1000 >= 1)
                Add(TextOr(TextItemHint, QStringLiteral("%1")).arg(code % 1000).arg(code / 1000));
            else
                Add(ShortDescription(code));
            ++i;
        }
    }
};

}  // namespace

QString DescribeExpression(const tProgram& program, int index, int limit, int* end)
{
    tProgramHintTree tree(program, index, limit, 0);
    const std::optional<tValue> value = tree.Parse(false);
    if (end)
        *end = std::max(tree.End(), index);
    if (!value)
        return QString();
    return FromCp1250(tHintExpTree::HintText(*value));
}

tStatementDescriber::tStatementDescriber(const tProgram& program, const tProgramDescription& walk)
    : mProgram(program), mWalk(walk)
{
}

int tStatementDescriber::ErrorIn(int start, int end) const
{
    auto it = std::lower_bound(mWalk.errors.begin(), mWalk.errors.end(), start);
    return it != mWalk.errors.end() && *it < end ? *it : -1;
}

std::vector<tStatementSpan> tStatementDescriber::OuterStatements() const
{
    std::vector<tStatementSpan> spans = mWalk.statements;
    std::sort(spans.begin(), spans.end(), [](const tStatementSpan& a, const tStatementSpan& b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    std::vector<tStatementSpan> outer;
    for (const tStatementSpan& s : spans)
        if (outer.empty() || s.start >= outer.back().end)
            outer.push_back(s);
    return outer;
}

namespace {

// The statements directly inside `span`, in order.
std::vector<tStatementSpan> Inner(const tProgramDescription& walk, tStatementSpan span)
{
    std::vector<tStatementSpan> inside;
    for (const tStatementSpan& s : walk.statements)
        if (s.start > span.start && s.end <= span.end)
            inside.push_back(s);
    std::sort(inside.begin(), inside.end(), [](const tStatementSpan& a, const tStatementSpan& b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    std::vector<tStatementSpan> direct;
    for (const tStatementSpan& s : inside)
        if (direct.empty() || s.start >= direct.back().end)
            direct.push_back(s);
    return direct;
}

void Describe(tWriter& w, tStatementSpan span, int depth);

// The statements a statement holds, each in braces; a block as "blok poleceń".
void Bodies(tWriter& w, const std::vector<tStatementSpan>& inner, int depth)
{
    for (const tStatementSpan& s : inner) {
        if (w.stopped)
            return;
        if (CodeIn(w.program, s.start) == ElBlockBegin) {
            const int e = w.error;
            if (e > s.start && e < s.end) {
                tWriter body{w.program, w.walk, e};
                Describe(body, s, depth + 1);
                w.Add(QStringLiteral("{") + body.text + QStringLiteral("}"));
                w.stopped = true;
                continue;
            }
            w.Add(QStringLiteral("{") + Text(TextPhraseCommandBlock) + QStringLiteral("}"));
            continue;
        }
        tWriter body{w.program, w.walk, w.error};
        body.states = w.states;
        Describe(body, s, depth + 1);
        w.states = body.states;
        w.Add(QStringLiteral("{") + body.text.trimmed() + QStringLiteral("}"));
        w.stopped = body.stopped;
    }
}

// A media command: what is done to its channel, then the channel. A constant negative
// number stops, waits for or pauses the channel; anything else plays: a quoted file name
// reads with its range (" od " the start, " do " the end, each when it can be read), a
// table number or a value only the run knows as it is written.
void Media(tWriter& w, tElementCode code, int after, int head, int (*next)(const tWriter&, int, int))
{
    const tProgram& p = w.program;
    struct tNames {
        int object, of;
    };
    const tNames names = code == CmdWave   ? tNames{TextPhraseWaveSound, TextPhraseWaveSoundOf}
                         : code == CmdMidi ? tNames{TextPhraseMidiMusic, TextPhraseMidiMusicOf}
                         : code == CmdVideo ? tNames{TextPhraseAviVideo, TextPhraseAviVideoOf}
                                            : tNames{TextPhraseCdTrack, TextPhraseCdTrackOf};
    const tElementCode first = after < head ? CodeIn(p, after) : 0;
    if (after < head && !IsLiteral(first)) {
        const tStaticResult r = EvaluateStatic(p, after, false);
        if (!r.malformed && r.value.kind == ValueInteger && r.value.number < 0 && r.end >= head) {
            const int64_t n = r.value.number;
            if (n == -2)
                w.Add(Text(TextPhraseMediaWaitEnd) + Text(names.of));
            else
                w.Add(Text(n == -1 ? TextPhraseMediaStop : TextPhraseMediaPauseResume) + Text(names.object));
            if (w.error >= after && w.error < head)
                w.Fails(w.error);
            return;
        }
    }
    w.Add(Text(code == CmdVideo ? TextPhraseShowVideo : TextPhrasePlay) + Text(names.object));
    if (first && IsLiteral(first) && IsStringLiteral(first, p.Texts()) && w.error != after) {
        const QString written = FromCp1250(p.Texts().TextOf(TextKeyOf(first)).mid(1)).trimmed();
        if (written.startsWith(QLatin1Char('"'))) {
            ++w.states;
            // The name and range as the run reads them.
            const tEntryFile entry = SplitEntry(written);
            w.Add(QLatin1Char('"') + entry.file + QLatin1Char('"'));
            if (entry.numbers[0])
                w.text += Text(TextPhraseFrom) + QString::number(*entry.numbers[0]);
            if (entry.numbers[1])
                w.text += Text(TextPhraseTo) + QString::number(*entry.numbers[1]);
            w.Arguments(next(w, after + 1, head), head);
            return;
        }
    }
    w.Arguments(after, head);
}

void Describe(tWriter& w, tStatementSpan span, int depth)
{
    const tProgram& p = w.program;
    int i = span.start;
    while (i < span.end && w.Skipped(i))
        ++i;
    if (i >= span.end)
        return;
    if (depth > MaxStates) {
        w.states = MaxStates + 1;
        return;
    }
    std::vector<tStatementSpan> inner = Inner(w.walk, span);
    int head = inner.empty() ? span.end : inner.front().start;
    // A body written as a block reads "{blok poleceń}": the head ends at its opening mark.
    int block = -1;
    if (CodeIn(p, i) != ElBlockBegin) {
        for (int k = i + 1; k < head; ++k) {
            if (CodeIn(p, k) == ElBlockBegin) {
                block = k;
                head = k;
                break;
            }
        }
    }
    const tElementCode code = CodeIn(p, i);
    auto next = [&](int from) {
        while (from < head && w.Skipped(from))
            ++from;
        return from;
    };
    const int after = next(i + 1);
    const tElementCode following = after < head ? CodeIn(p, after) : 0;

    if (code == ElBlockBegin) {
        if (w.Fails(i))
            return;
        w.Add(Text(TextPhraseCommandBlock));
        // Inside a block, the error decides what is said: the statements up to it.
        for (const tStatementSpan& s : inner) {
            if (w.error >= s.start && w.error < s.end) {
                w.text.clear();
                Describe(w, s, depth + 1);
                return;
            }
        }
        return;
    }
    if (code == ElBlockEnd) {
        w.Fails(i);
        w.Add(Text(TextPhraseBlockEnd));
        return;
    }
    if (w.Fails(i))
        return;
    switch (code) {
    case CmdIf:
        if (following == CmdIf) {
            w.Add(Text(TextPhraseSwitch));
            w.Arguments(next(after + 1), head);
        } else {
            w.Add(Text(TextPhraseIf));
            w.Arguments(after, head);
        }
        break;
    case CmdWhile:
    case CmdDoWhile:
        w.Add(Text(TextPhraseWhile));
        w.Arguments(after, head);
        break;
    case CmdElse:
        w.Add(Text(TextPhraseOtherwise));
        break;
    case CmdWait:
        if (following == CmdInfinity) {
            w.Add(Text(TextPhraseStopProgram));
            w.Fails(after);
        } else if (IsLiteral(following) && IsStringLiteral(following, p.Texts())) {
            w.Add(Text(TextPhraseStartTimer));
            w.Arguments(after, after + 1);
            if (!w.stopped) {
                w.Phrase(TextPhraseInterval);
                int from = next(after + 1);
                if (from < head && CodeIn(p, from) == ElComma)
                    from = next(from + 1);
                w.Arguments(from, head);
            }
        } else {
            w.Add(Text(TextPhraseWait));
            w.Arguments(after, head);
        }
        break;
    case CmdBreak:
    case CmdExit:
        w.Add(ShortDescription(code));
        if (following == CmdInfinity) {
            if (!w.Fails(after))
                w.Phrase(TextPhraseAllLevels);
        } else if (after < head) {
            tWriter count{p, w.walk, w.error};
            count.Arguments(after, head);
            w.Phrase(TextPhraseLevels);
            w.text += count.text.trimmed();
            w.stopped = count.stopped;
            if (!w.stopped)
                w.text += QLatin1Char(')');
        }
        break;
    case CmdWizard:
    case CmdPointer:
        if (after < head) {
            w.Add(Text(code == CmdWizard ? TextPhraseMoveWizardTo : TextPhraseMovePointerTo));
            w.Arguments(after, head);
        } else {
            w.Add(ShortDescription(code));
        }
        break;
    case CmdWave:
    case CmdMidi:
    case CmdCdTrack:
    case CmdVideo:
        Media(w, code, after, head, [](const tWriter& wr, int from, int to) {
            while (from < to && wr.Skipped(from))
                ++from;
            return from;
        });
        break;
    case CmdFreeze:
        if (following == CmdFreeze) {
            // The variable display blocked, or allowed again by a constant 0.
            const int number = next(after + 1);
            const tStaticResult r = number < head ? EvaluateStatic(p, number, false) : tStaticResult{};
            const bool constant = number < head && !r.malformed && r.end >= head;
            const bool allow = constant && r.value.number == 0;
            if (number < head && !constant) {
                // A value only the run knows: 0 allows the display, anything else blocks it.
                w.Add(Text(TextPhraseVariablesBlockBy));
                w.Arguments(number, head);
                break;
            }
            w.Add(Text(allow ? TextPhraseAllowVariables : TextPhraseBlockVariables));
            if (w.error >= after && w.error < head)
                w.Fails(w.error);
        } else {
            w.Add(ShortDescription(code));
            w.Arguments(after, head);
        }
        break;
    case CmdCursor: {
        int at = after;
        if (following == CmdInfinity) {
            w.Add(Text(TextPhraseCursorOn));
            at = next(after + 1);
        } else if (IsDigitLike(following)) {
            int end = after;
            const QString speed = DescribeExpression(p, after, head, &end);
            const tStaticResult r = EvaluateStatic(p, after, false);
            if (!r.malformed && r.value.kind == ValueInteger && r.value.number == 0) {
                w.Add(Text(TextPhraseCursorOff));
            } else {
                w.Add(Text(TextPhraseCursorBlink));
                w.Add(speed);
            }
            at = next(end);
            if (at < head && CodeIn(p, at) == ElComma)
                at = next(at + 1);
        }
        if (at < head) {
            if (at != after)
                w.text = w.text.trimmed() + QStringLiteral(", ");
            w.Add(Text(TextPhraseMoveCursorTo));
            w.Arguments(at, head);
        } else if (at == after) {
            w.Add(ShortDescription(code));
        }
        break;
    }
    default:
        if (IsDigitLike(code) || code == ElOpenParenthesis || IsNumericConstant(code) || code == CmdInfinity) {
            // A repetition: its count, then what it repeats.
            int end = i + 1;
            const QString count =
                code == CmdInfinity ? ShortDescription(code) : DescribeExpression(p, i, head, &end);
            const int body = next(end);
            if (block >= 0 && body >= head) {
                w.Add(count);
                w.Phrase(TextPhraseTimes);
                break;
            }
            if (!inner.empty() && body >= head) {
                w.Add(count);
                w.Phrase(TextPhraseTimes);
                Bodies(w, inner, depth);
                return;
            }
            if (const tElementCode played = CodeIn(p, body);
                body < head && (played == CmdWave || played == CmdMidi || played == CmdCdTrack || played == CmdVideo)) {
                // A media command counts its own plays: the count is part of its statement.
                tWriter plays{p, w.walk, w.error};
                plays.states = w.states;
                Media(plays, played, next(body + 1), head, [](const tWriter& wr, int from, int to) {
                    while (from < to && wr.Skipped(from))
                        ++from;
                    return from;
                });
                w.states = plays.states;
                w.Add(count);
                w.Phrase(TextPhraseTimes);
                w.Add(QStringLiteral("{") + plays.text.trimmed() + QStringLiteral("}"));
                w.stopped = plays.stopped;
                break;
            }
            w.Arguments(i, head);
            break;
        }
        if (IsVariableOrConstant(code)) {
            w.Arguments(i, head);
            break;
        }
        if (code == CmdColour && w.ColourNumber(after, head, false)) {
            w.Arguments(w.resume, head);
            break;
        }
        w.Add(ShortDescription(code));
        w.Arguments(after, head);
        break;
    }
    if (block >= 0 && !w.stopped) {
        if (const int e = w.error; e >= block && e < span.end) {
            tWriter inside{p, w.walk, e};
            inside.states = w.states;
            if (e == block)
                inside.Fails(e);
            else
                Bodies(inside, inner, depth);
            w.states = inside.states;
            w.Add(QStringLiteral("{") + inside.text.trimmed() + QStringLiteral("}"));
            w.stopped = true;
        } else {
            w.Add(QStringLiteral("{") + Text(TextPhraseCommandBlock) + QStringLiteral("}"));
        }
        return;
    }
    Bodies(w, inner, depth);
}

QString Finish(const tWriter& w)
{
    if (w.states > MaxStates)
        return QString();
    QString text = w.text.simplified();
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
    text.replace(QStringLiteral("{ "), QStringLiteral("{"));
    text.replace(QStringLiteral(" }"), QStringLiteral("}"));
    return text.left(MaxDescriptionLength);
}

}  // namespace

QString tStatementDescriber::DescribeSpan(tStatementSpan span) const
{
    tWriter w{mProgram, mWalk, ErrorIn(span.start, span.end)};
    Describe(w, span, 0);
    return Finish(w);
}

QString tStatementDescriber::DescribeAt(int index) const
{
    if (index < 0 || index >= mProgram.Count())
        return QString();
    const tElementCode code = CodeIn(mProgram, index);
    // The statement is read from the start of its line: the widest statement holding the
    // element that begins on that line or later.
    int lineStart = index;
    while (lineStart > 0 && CodeIn(mProgram, lineStart - 1) != ElLineEnd)
        --lineStart;
    tStatementSpan span{index, index};
    for (const tStatementSpan& s : mWalk.statements) {
        if (s.start > index || s.end <= index || s.start < lineStart)
            continue;
        if (span.start == span.end || s.start < span.start || (s.start == span.start && s.end > span.end))
            span = s;
    }
    if (code == ElBlockBegin || code == ElBlockEnd) {
        const QString phrase = Text(code == ElBlockBegin ? TextPhraseBlockStart : TextPhraseBlockEnd);
        return ErrorIn(index, index + 1) == index ? phrase + QStringLiteral(" ") + Text(TextPhraseUnknown) : phrase;
    }
    if (span.start == span.end) {
        if (index < int(mWalk.apart.size()) && mWalk.apart[size_t(index)])
            return QString();
        // An element no statement holds: what is left of a line after a mistake.
        int start = index, end = index + 1;
        while (start > 0 && CodeIn(mProgram, start - 1) != ElLineEnd)
            --start;
        while (end < mProgram.Count() && CodeIn(mProgram, end) != ElLineEnd)
            ++end;
        span = {start, end};
    }
    return DescribeSpan(span);
}

tStatementEnd tStatementDescriber::StatementEnd(int index, bool wholeCommands, bool showErrors) const
{
    if (!wholeCommands && !showErrors)
        return {index, -1};
    const tStatementSpan span = mWalk.StatementAround(index);
    const int last = std::max(span.end - 1, index);
    if (!showErrors)
        return {last, -1};
    const int error = ErrorIn(span.start == span.end ? index : span.start, last + 1);
    return {last, error < 0 ? -1 : std::min(error, last)};
}

tStatementSpan tStatementDescriber::StatementBounds(int index) const
{
    const tElementCode code = CodeIn(mProgram, index);
    if (code == ElBlockBegin || code == ElBlockEnd) {
        const int step = code == ElBlockBegin ? 1 : -1;
        int depth = 0;
        for (int i = index; i >= 0 && i < mProgram.Count(); i += step) {
            const tElementCode c = CodeIn(mProgram, i);
            if (c == ElHelperDefinition && i != index)
                break;
            depth += c == code ? 1 : (c == ElBlockBegin || c == ElBlockEnd ? -1 : 0);
            if (depth == 0)
                return step > 0 ? tStatementSpan{index, i} : tStatementSpan{i, index};
        }
        return {index, index};
    }
    const tStatementSpan span = mWalk.StatementAround(index);
    return {span.start, std::max(span.start, span.end - 1)};
}

}  // namespace kortie::runtime
