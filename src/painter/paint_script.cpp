// Each line is checked whole before it acts, so a wrong line changes nothing; numbers are
// clamped by the engine as the window's controls would clamp them.
#include "painter/paint_script.h"

#include "base/text.h"

#include <array>

namespace kortie::painter {

namespace {

// Position i names the tool tTool(i). ToolFromName and ToolName both translate through this index,
// so the order of the names must follow the tool values.
constexpr std::array<const char*, ToolCount> ToolNames = {
    "pixels",        "fill",          "freehand",           "rays",         "line",
    "rectangle",     "circle",        "filled-rectangle",   "filled-circle", "rect-spray",
    "round-spray",   "colour-eraser", "rect-eraser",        "round-eraser", "select",
    "zoom",          "text",          "items",              "transparency",
};

// Returns nothing when the word at index `at` is missing or is not a whole number. For example,
// "12" gives 12, while "1.5" and "x" give nothing.
std::optional<int> Number(const QStringList& words, int at)
{
    if (at >= words.size())
        return std::nullopt;
    bool ok = false;
    const int n = words[at].toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Matches exact lower-case words, so "Left" is not accepted.
std::optional<tButton> ButtonFromName(const QString& word)
{
    if (word == QLatin1String("left"))
        return tButton::Left;
    if (word == QLatin1String("right"))
        return tButton::Right;
    return std::nullopt;
}

// "Return" and "Enter" both send Qt::Key_Return.
std::optional<int> KeyFromName(const QString& word)
{
    if (word == QLatin1String("Delete"))
        return int(Qt::Key_Delete);
    if (word == QLatin1String("Escape"))
        return int(Qt::Key_Escape);
    if (word == QLatin1String("Return") || word == QLatin1String("Enter"))
        return int(Qt::Key_Return);
    return std::nullopt;
}

// Runs one line; false when it is not a valid command.
bool RunLine(tPaintEngine& e, const QStringList& w, QPoint origin)
{
    // The list always has at least one word, because RunPaintScript skips empty lines before
    // calling.
    const QString& verb = w[0];
    const int n = int(w.size());
    // A tool line is either "tool NAME" or "tool NAME FACTOR". When a factor is given it is set
    // before the tool. A bad name or bad factor returns before either call, so the engine is left
    // untouched.
    if (verb == QLatin1String("tool") && (n == 2 || n == 3)) {
        const std::optional<tTool> tool = ToolFromName(w[1]);
        if (!tool)
            return false;
        if (n == 3) {
            const std::optional<int> f = Number(w, 2);
            if (!f)
                return false;
            e.SetZoomToolFactor(*f);
        }
        e.SetTool(*tool);
        return true;
    }
    if ((verb == QLatin1String("colour") || verb == QLatin1String("background") || verb == QLatin1String("width")
         || verb == QLatin1String("density"))
        && n == 2) {
        const std::optional<int> v = Number(w, 1);
        if (!v)
            return false;
        if (verb == QLatin1String("colour"))
            e.SetForeground(*v);
        else if (verb == QLatin1String("background"))
            e.SetBackground(*v);
        else if (verb == QLatin1String("width"))
            e.SetLineWidth(*v);
        else
            e.SetDensitySlider(*v);
        return true;
    }
    // The mouse verbs take "X Y" with an optional button, so they have three or four words. Which
    // verbs accept which count is checked below.
    if ((verb == QLatin1String("press") || verb == QLatin1String("release") || verb == QLatin1String("move"))
        && n >= 3 && n <= 4) {
        const std::optional<int> x = Number(w, 1);
        const std::optional<int> y = Number(w, 2);
        if (!x || !y)
            return false;
        // Each coordinate is clamped before the origin is added. For example, x = 250000 with
        // origin x = 10 gives 100010.
        const QPoint at = origin + QPoint(std::clamp(*x, -100000, 100000), std::clamp(*y, -100000, 100000));
        if (verb == QLatin1String("move")) {
            if (n != 3)
                return false;
            e.Move(at);
            return true;
        }
        // Press must name its button, but release may leave it out and then uses left. So "release
        // 5 5" releases left, and "press 5 5" is rejected.
        const std::optional<tButton> b = n == 4 ? ButtonFromName(w[3]) : std::optional<tButton>(tButton::Left);
        if (!b || (verb == QLatin1String("press") && n != 4))
            return false;
        if (verb == QLatin1String("press"))
            e.Press(at, *b);
        else
            e.Release(at, *b);
        return true;
    }
    if (verb == QLatin1String("key") && n == 2) {
        const std::optional<int> key = KeyFromName(w[1]);
        if (!key)
            return false;
        e.Key(*key);
        return true;
    }
    // "tick" alone ticks once. A count of 0 is accepted and does nothing. Negative counts and
    // counts above 10000 are rejected before any tick runs.
    if (verb == QLatin1String("tick") && n <= 2) {
        const std::optional<int> count = n == 2 ? Number(w, 1) : std::optional<int>(1);
        if (!count || *count < 0 || *count > 10000)
            return false;
        for (int i = 0; i < *count; ++i)
            e.Tick();
        return true;
    }
    if ((verb == QLatin1String("frame") || verb == QLatin1String("transparent")) && n == 2) {
        // Only the exact words "on" and "off" are accepted.
        if (w[1] != QLatin1String("on") && w[1] != QLatin1String("off"))
            return false;
        const bool on = w[1] == QLatin1String("on");
        if (verb == QLatin1String("frame"))
            e.SetItemFrame(on);
        else
            e.SetTransparentPlacing(on);
        return true;
    }
    // Every remaining verb takes no arguments. Any other word count is rejected, and so is an
    // unknown verb of any length.
    if (n != 1)
        return false;
    if (verb == QLatin1String("undo"))
        e.Undo();
    else if (verb == QLatin1String("erase-all"))
        e.EraseAll();
    else if (verb == QLatin1String("flip-h"))
        e.FlipHorizontally();
    else if (verb == QLatin1String("flip-v"))
        e.FlipVertically();
    else if (verb == QLatin1String("rotate-left"))
        e.RotateLeft();
    else if (verb == QLatin1String("rotate-right"))
        e.RotateRight();
    else if (verb == QLatin1String("rotate-180"))
        e.Rotate180();
    else if (verb == QLatin1String("select-all"))
        e.SelectAll();
    else if (verb == QLatin1String("put-down"))
        e.PutDown();
    else
        return false;
    return true;
}

}  // namespace

std::optional<tTool> ToolFromName(QStringView name)
{
    // Linear search with an exact, case-sensitive match against each name.
    for (int i = 0; i < ToolCount; ++i)
        if (name == QLatin1String(ToolNames[size_t(i)]))
            return tTool(i);
    return std::nullopt;
}

QString ToolName(tTool tool)
{
    // The tool is used as an index, so its value must be below ToolCount.
    return QLatin1String(ToolNames[size_t(tool)]);
}

QString RunPaintScript(tPaintEngine& engine, QStringView script, QPoint origin)
{
    int number = 0;
    for (QStringView line : script.split(u'\n')) {
        // Blank and # lines are counted too, so the number in the error message matches the line's
        // place in the script.
        ++number;
        // trimmed() also strips a trailing '\r' left by CRLF line ends.
        const QString text = line.trimmed().toString();
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        // Runs of spaces collapse into one separator. Tabs inside a line are not separators and
        // stay part of a word.
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        // Stops at the first bad line. Lines before it have already acted on the engine.
        if (!RunLine(engine, words, origin))
            return Text(TextPaintScriptBadLine).arg(number).arg(text);
    }
    return QString();
}

}  // namespace kortie::painter
