// Everything one run of a program owns: the run copy of the program and the cursor that
// walks it, the run-time scene with its pictures, the wizard and his schedule, the drawers
// and the baskets of each active helper call, the block, helper and switch stacks, and the
// run's flags. The readers, the statements and the driver all work on this one record.
//
// The cursor is a position and the end of the current routine (the main program ends at
// the first helper definition, a helper at the next one). The run mode says what the
// readers and statements do with what they read; it changes only through a scope, which
// gives the old mode back on every way out, errors included.
#pragma once

#include "base/error.h"
#include "language/element_catalogue.h"
#include "language/exp_tree.h"
#include "language/helper_labels.h"
#include "language/memory_budget.h"
#include "language/operators.h"
#include "language/run_stacks.h"
#include "language/variables.h"
#include "runtime/compiled_expression.h"
#include "runtime/decoded_statement.h"
#include "runtime/file_table.h"
#include "runtime/media_channels.h"
#include "runtime/message_queue.h"
#include "runtime/run_host.h"
#include "runtime/run_program.h"
#include "runtime/write_guard.h"
#include "world/animated_item.h"
#include "world/bank_table.h"
#include "world/draw_item.h"
#include "world/kor_sounds.h"
#include "world/scene.h"
#include "world/scene_surfaces.h"
#include "world/schedule.h"
#include "world/wizard.h"

#include <QStringList>
#include <QImage>
#include <QPointF>
#include <array>
#include <bitset>
#include <memory>
#include <utility>
#include <vector>

namespace kortie::runtime {

using language::tToken;
using language::tTokenClass;
using language::tValue;

// The run's clock: the host's milliseconds without the time spent paused, so that a pause
// never makes the wizard jump.
class tRunClock final : public tClock {
public:
    explicit tRunClock(const tClock& host) : mHost(host) {}
    int64_t NowMs() const override { return mHost.NowMs() - mPaused - (mPauseStart >= 0 ? mHost.NowMs() - mPauseStart : 0); }
    bool Paused() const { return mPauseStart >= 0; }
    void Pause()
    {
        if (mPauseStart < 0)
            mPauseStart = mHost.NowMs();
    }
    void Resume()
    {
        if (mPauseStart >= 0) {
            mPaused += mHost.NowMs() - mPauseStart;
            mPauseStart = -1;
        }
    }

private:
    const tClock& mHost;
    int64_t mPaused = 0;
    int64_t mPauseStart = -1;
};

// The factors under which terms inside a coordinate are read: field values are multiplied
// by `inner`, pixel values divided by `divisor` (floor division), and the whole expression
// multiplied by `outer`.
struct tCoordinateContext {
    int inner = 1;
    int divisor = 1;
    int outer = 1;
};

// What the statements and readers do with what they read. Executing carries it out.
// Measuring moves the cursor exactly as executing would, and changes nothing and raises
// nothing but the grammar's own errors. Describing measures and also reports structural
// mistakes (checking a program, the editor's error marks and statement hints).
enum class tRunMode : uint8_t { Executing, Measuring, Describing };

// One question about the run mode, answered when the mode is set: it reads as a bool and
// cannot be assigned, so the mode and its answers never disagree.
class tModeFlag {
public:
    constexpr operator bool() const { return mSet; }
    tModeFlag& operator=(const tModeFlag&) = delete;

private:
    friend class tRunContext;
    constexpr explicit tModeFlag(bool set) : mSet(set) {}
    bool mSet;
};

class tRunContext;
struct tFileRunState;

// Calls a helper from inside an expression and gives back its result; the engine runs the
// helper's statements before the call returns.
class tExpressionCalls {
public:
    virtual ~tExpressionCalls() = default;
    // `labelPosition` is the element after the result element: the helper's label.
    virtual tValue CallFromExpression(tRunContext& ctx, int labelPosition) = 0;
};

// The mouse as the run window last saw it, in scene pixels: the pointer, and for the left,
// middle, right and any button the points of the last press and release.
struct tMouseState {
    QPointF pointer;
    std::array<QPointF, 4> pressed{};
    std::array<QPointF, 4> released{};
};

// How text is written: a typeface (or an item code whose pictures are the glyphs), its size
// in points (for item glyphs the cell width), style letters B, I, U, S, and its colours.
struct tFontSpec {
    QByteArray face = "System";
    int size = 10;
    QByteArray style;
    world::tColourValue text = world::PaletteColour(15);
    world::tColourValue background = world::PaletteColour(0);
    world::tElementCode item = 0;  // non-zero: text is written with item pictures
};

// What the drawing commands share during a run: the output cursor and the current font.
struct tDrawState {
    QPointF cursor{0, 0};
    int blinkMs = 0;         // 0: the cursor is off; −1: on without blinking
    tFontSpec font;
    // The user character set: the items that characters 0..127 and 128..255 of text in the
    // face "User" start from (0: that half is not set).
    std::array<world::tElementCode, 2> userSet{0, 0};
};

class tRunContext {
public:
    // `banks` is the run-time bank table; `soundFolder` is where the wizard's sound files are.
    tRunContext(tRunHost& host, const language::tProgram& program, world::tBankTable& banks,
                const QString& soundFolder);
    tRunContext(const tRunContext&) = delete;
    tRunContext& operator=(const tRunContext&) = delete;

    tRunHost& host;
    tRunProgram program;

    // The cursor.
    int pos = 0;
    int routineEnd = 0;
    // Where the scanner sees the end: the program's end, or the end of the selected block.
    int scanEnd = 0;

    // The run mode; set it through tModeScope or tMeasureScope.
    tRunMode Mode() const { return mMode; }
    void SetMode(tRunMode mode)
    {
        mMode = mode;
        evaluating.mSet = mode == tRunMode::Executing;
        checking.mSet = mode == tRunMode::Describing;
    }
    // The mode of a measure inside what the run is doing: describing stays describing
    // (what a described statement holds is described too), anything else measures.
    tRunMode MeasuringMode() const { return mMode == tRunMode::Describing ? mMode : tRunMode::Measuring; }
    // The mode's two questions, asked on every element read: executing, and describing
    // (measuring with structural mistakes reported).
    tModeFlag evaluating{true};
    tModeFlag checking{false};

    language::tRunErrors errors;
    language::tRealFunctions realFunctions;

    tRunClock clock;
    world::tScene scene;
    world::tDrawSettings drawSettings;
    world::tBankTable& banks;
    world::tSceneSurfaces surfaces;
    world::tSchedule schedule;
    world::tKorSounds sounds;
    // The program's WAVE, MIDI and CD channels, and whether they may play at all.
    tMediaChannels media;
    bool programSounds = true;
    world::tWizard wizard;

    // The program's areas 1..200 (index 0..199), read from its table when the run starts.
    tAreaRecords areas;
    // The file slot (FileSlot) that a file number 0 addresses: entry 1 when a run starts.
    int currentFileSlot = 0;
    // The program's current folder, its question switch and its data files (file_run_state.h);
    // made when a file statement first needs it, dropped when a run starts.
    std::shared_ptr<tFileRunState> files;

    // The animated items 1..100 (index 0..99) and the index of the one selected last.
    std::array<world::tAnimatedItem, world::AnimatedItemCount> animated;
    int animatedItem = 0;
    // An animation being played: the driver steps it instead of fetching statements, and
    // afterwards goes on with the settings that followed the play element.
    struct tAnimationPlay {
        int item = -1;  // −1: nothing plays
        int direction = 1;
        int64_t remaining = -1;  // −1: until the animation's end
        int statementStart = 0;
        bool inBlock = false;
        int selector = 0;
    } play;

    // What the drawers and baskets may hold; declared before them, which give their share
    // back when they go.
    language::tMemoryBudget memory;
    language::tVariableBlock drawers;
    // The baskets of each active helper call, parallel to the helper stack, and blocks of
    // calls that have returned, kept cleared for the next call. A call given no baskets
    // gets its block when something first asks for it (null until then).
    std::vector<std::unique_ptr<language::tVariableBlock>> baskets;
    std::vector<std::unique_ptr<language::tVariableBlock>> spareBaskets;
    // A cleared block of baskets for a new helper call.
    std::unique_ptr<language::tVariableBlock> NewBaskets()
    {
        if (spareBaskets.empty()) {
            auto block = std::make_unique<language::tVariableBlock>();
            block->SetBudget(&memory);
            return block;
        }
        std::unique_ptr<language::tVariableBlock> block = std::move(spareBaskets.back());
        spareBaskets.pop_back();
        return block;
    }
    // The baskets of the helper call that returns go back for the next call.
    void ReleaseBaskets()
    {
        if (baskets.back()) {
            baskets.back()->Clear();
            spareBaskets.push_back(std::move(baskets.back()));
        }
        baskets.pop_back();
    }
    language::tRunStacks stacks;

    // Run flags.
    bool showRunErrors = true;
    bool escEnds = true;
    bool keyboardEnabled = true;
    bool positionInPixels = false;
    bool debugBlocked = false;  // the program has blocked the variable display
    tCoordinateContext coordinate;
    // Nested expression evaluations (function arguments, helpers called from expressions).
    int expressionDepth = 0;
    bool literalPart = false;  // reading a part of a time or date literal
    int64_t statements = 0;
    tExpressionCalls* expressionCalls = nullptr;

    // The driver's state between statements.
    bool finished = false;      // the main program has ended
    bool endedByExit = false;   // ... through an exit, so open blocks are no error
    bool forContinuing = false; // a for loop is re-entered from its body's end
    bool expressionReturned = false;  // a helper called from an expression has returned
    tValue helperResult;              // ... and what it gave back
    int statementStart = 0;     // the element the current statement began at
    int errorPosition = -1;     // where the error being raised points, −1 when unknown
    int drawMode = world::DefaultDrawMode;
    tDrawState draw;
    // The environment's font table: a font whose face is a number 1..20 writes in the face
    // entry n - 1 names (FaceFromTable). Empty entries fall back to the defaults of 1..3.
    QStringList fontTable;
    // How many spaces a tab stands for in text written on the scene (0: tabs vanish).
    int spacesInTab = 1;
    // The run window's margin pictures, top, bottom, left and right (625 × 20, 625 × 20,
    // 20 × 290, 20 × 290), which programs copy pictures into; null until one is written.
    std::array<QImage, 4> marginPictures;
    int checkLoopDepth = 0;     // loops and blocks open around the statement being checked
    // The statement log, for describing a program's statements: every statement measured
    // or run while it is set is appended as its [start, end) run indices, the inner ones before the one
    // that holds them; a statement that fails is not appended. Null in real runs.
    std::vector<std::pair<int, int>>* statementLog = nullptr;
    // The project's folder and name, for the names of missing bank files.
    QString documentPrefix;
    // Where the program may write, and its own temporary folder.
    tWriteGuard writeGuard;
    tMouseState mouse;
    // Input: the events, which keys (by key code) and scan codes are held, and when the
    // wait of a reading statement times out (−1: no timeout).
    tMessageQueue events;
    std::bitset<256> keyDown;
    // Caps Lock, Num Lock and Scroll Lock as the run saw them pressed: each press turns
    // its light on or off (all off when the run starts).
    std::bitset<256> toggledOn;
    std::bitset<512> scanDown;
    int keysHeld = 0;
    int64_t waitTimeoutAt = -1;
    // The program's named timers, newest first; each posts its event once when it is due.
    struct tTimer {
        int32_t id = 0;
        QByteArray name;
        int64_t dueMs = 0;  // on the run's clock, so a pause delays it
    };
    int32_t nextTimerId = 0;
    // Sets a timer going; the ones that have fired go, except the one whose event is current.
    void AddTimer(const tTimer& timer);
    // Posts the events of the timers that are due; true when one was posted. The clock is
    // only read while a timer is waiting to fire.
    bool FireDueTimers() { return mNextTimerMs >= 0 && FireTimersDueBy(clock.NowMs()); }
    // When the next timer is due on the run's clock, or −1.
    int64_t NextTimerMs() const { return mNextTimerMs; }
    // The name of the timer whose event is current (empty when none).
    QByteArray CurrentTimerName() const;
    // The stopwatch: its reading while stopped, and when it was started (−1: not running).
    int64_t stopwatchMs = 0;
    int64_t stopwatchStart = -1;
    // The wait reference: when the program marked the start of a paced wait (−1: none).
    // The next timed wait is shortened by the time since then, and uses the mark up.
    int64_t waitReference = -1;
    int64_t PacedWait(int64_t ms)
    {
        if (waitReference < 0)
            return ms;
        const int64_t elapsed = clock.NowMs() - waitReference;
        waitReference = -1;
        return std::max<int64_t>(ms - elapsed, 0);
    }
    int64_t StopwatchReading() const
    {
        return stopwatchMs + (stopwatchStart >= 0 ? clock.NowMs() - stopwatchStart : 0);
    }

    // Where the terms that start at each element end, found by measuring them once: the
    // shape of a term never depends on values, so each is measured only once per run.
    // −1 for a term not measured yet; numeric terms and condition terms apart.
    std::vector<int32_t> numericTermEnd;
    std::vector<int32_t> conditionTermEnd;
    // Where the statement that starts at each element ends (−1: not measured yet).
    std::vector<int32_t> statementEnd;
    // Told once per element and kept while the scanner's end stays: the form of the
    // statement that starts there (0: not told yet, else the form plus one), and whether
    // the driver steps over the element as a blank or a line end (−1: not told yet). Both
    // depend on the program's elements alone.
    std::vector<uint8_t> statementForm;
    std::vector<int8_t> steppedOver;
    // Expressions parsed once, by the element they start at (plain and single-term apart),
    // with the element after them.
    // From its second evaluation on, an expression runs as compiled steps.
    struct tParsedExpression {
        language::tExpTree::tShape shape;
        int end = 0;
        int evaluations = 0;
        tCompiledExpression compiled;
    };
    std::array<std::vector<std::unique_ptr<tParsedExpression>>, 2> parsedExpressions;
    std::unique_ptr<tParsedExpression> scratchExpression;  // one that starts past the program
    // Terms whose value never changes (numbers written with digits, literals, constants),
    // by the element they start at: their value and the element after them.
    std::vector<int32_t> constantTermEnd;
    std::vector<tValue> constantTermValue;
    // Terms that are one plain numeric drawer (no index, no key, nothing after it that joins
    // it into a time or date), by the element they start at: the drawer's number, negative
    // for a real drawer, 0 for none seen there. Such a term is read straight from its drawer.
    std::vector<int16_t> drawerTermNumber;
    // The statements decoded so far, by the element they start at, and whether the run
    // decodes them at all (off only to compare the two ways).
    std::vector<tDecodedStatement> decoded;
    bool decodeStatements = true;
    // The loops the quick loop runs pass after pass (tDecodedStatement::trace).
    std::vector<tLoopTrace> loopTraces;
    // The helper definitions with their labels, read at the first call.
    struct tHelperEntry {
        int marker = 0;
        language::tHelperLabel label;
        bool readable = true;
        int body = -1;  // the element after the label, and where the helper's routine
        int end = -1;   // ends, found at the first call
    };
    std::vector<tHelperEntry> helperLabels;
    bool helperLabelsRead = false;
    // Expression trees for each nesting depth, reused from one evaluation to the next.
    std::vector<std::unique_ptr<language::tExpTree>> expressionTrees;

    // ---- the scanner ----
    tElementCode CodeAt(int index) const
    {
        return index >= 0 && index < scanEnd ? program.At(index) : 0;
    }
    tElementCode Code() const { return CodeAt(pos); }
    tToken TokenAt(int index) const
    {
        if (index >= 0 && index < scanEnd)
            return mTokens[size_t(index)];
        return {0, tTokenClass::End};
    }
    // Classifies every element once; again whenever the scanner's end moves, when the
    // statement forms and blanks told so far are forgotten too.
    void PrepareScanner();
    tToken Scan() const { return TokenAt(pos); }
    // Steps over the element at the cursor when it is `code`.
    bool Expect(tElementCode code)
    {
        if (Code() != code)
            return false;
        ++pos;
        return true;
    }
    bool AtEnd() const { return pos >= routineEnd || pos >= scanEnd; }
    // The literal placeholder, empty literals and the empty element.
    bool IsBlank(tElementCode code) const;
    // Whether the element at `position` is a blank or a line end, told once per element.
    bool SteppedOver(int position)
    {
        if (size_t(position) < steppedOver.size() && steppedOver[size_t(position)] >= 0) [[likely]]
            return steppedOver[size_t(position)] != 0;
        return TellSteppedOver(position);
    }
    bool TellSteppedOver(int position);
    // Steps over blank elements and line ends.
    void SkipBlanks()
    {
        while (pos < scanEnd && SteppedOver(pos))
            ++pos;
    }
    // Steps over blank elements only.
    void SkipSpaces();
    // The text of a literal element (its type mark included).
    QByteArray LiteralText(tElementCode code) const { return program.Texts().TextOf(language::TextKeyOf(code)); }

    // The baskets of the helper that is executing, or null in the main program.
    language::tVariableBlock* CurrentBaskets()
    {
        if (baskets.empty())
            return nullptr;
        if (!baskets.back()) [[unlikely]]
            baskets.back() = NewBaskets();
        return baskets.back().get();
    }

    // Where the wizard stands and what is in front of him, in scene pixels.
    QPointF WizardPixel() const;
    QPointF InFrontPixel() const;

    // Errors leave the cursor on the failing element, so the editor can show it.
    [[noreturn]] void RaiseAt(int position, tErrorKind kind, int textNo);
    // A syntax error "Błędne wyrażenie." whose message the run error code chooses.
    [[noreturn]] void RaiseRunErrorAt(int position, int code);
    // A run-time problem the user may continue after (a question).
    [[noreturn]] void RaiseQuestionAt(int position, const QString& caption, const QString& text);

private:
    bool FireTimersDueBy(int64_t now);

    std::vector<tToken> mTokens;  // what the scanner reports for each element
    std::vector<tTimer> mTimers;  // newest first
    int64_t mNextTimerMs = -1;    // the earliest due time among mTimers, or −1
    tRunMode mMode = tRunMode::Executing;
};

// Puts the run in `mode` until the scope ends, however it ends.
class tModeScope {
public:
    tModeScope(tRunContext& ctx, tRunMode mode) : mCtx(ctx), mSaved(ctx.Mode()) { ctx.SetMode(mode); }
    ~tModeScope() { mCtx.SetMode(mSaved); }
    tModeScope(const tModeScope&) = delete;
    tModeScope& operator=(const tModeScope&) = delete;

private:
    tRunContext& mCtx;
    tRunMode mSaved;
};

// A measure inside whatever the run is doing (see MeasuringMode). When the scope ends, however it ends, the mode comes back with the run errors and the pixel flag that
// reading may have changed.
class tMeasureScope {
public:
    explicit tMeasureScope(tRunContext& ctx)
        : mCtx(ctx), mErrors(ctx.errors), mPixels(ctx.positionInPixels),
          mMode(ctx, ctx.MeasuringMode())
    {
    }
    ~tMeasureScope()
    {
        mCtx.errors = mErrors;
        mCtx.positionInPixels = mPixels;
    }
    tMeasureScope(const tMeasureScope&) = delete;
    tMeasureScope& operator=(const tMeasureScope&) = delete;

private:
    tRunContext& mCtx;
    language::tRunErrors mErrors;
    bool mPixels;
    tModeScope mMode;
};

// Runs `work`; an error it raises without an element of its own (the variables and the
// arithmetic below the run time know no elements) points at `position`. Costs nothing
// unless something is raised.
template <typename tWork>
decltype(auto) AtElement(tRunContext& ctx, int position, tWork&& work)
{
    try {
        return work();
    } catch (const tError&) {
        if (ctx.errorPosition < 0)
            ctx.errorPosition = position;
        throw;
    }
}

// A run-time question carries its caption beside the text.
class tRunQuestion : public tError {
public:
    tRunQuestion(QString caption, const QString& text)
        : tError(tError::WithMessage(tErrorKind::Question, text)), mCaption(std::move(caption)) {}
    const QString& Caption() const { return mCaption; }

private:
    QString mCaption;
};

}  // namespace kortie::runtime
