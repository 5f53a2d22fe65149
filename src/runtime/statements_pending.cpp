// Commands this version does not carry out yet, in one table with the reader of their
// arguments: running one stops the run with the "not available" message after its
// arguments are read; measuring passes over it with the same reader, so a skipped one never
// stops the run and ends where running would end. Also here: the scene-items element.
#include "runtime/statements_internal.h"

#include "base/text.h"
#include "language/run_errors.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"
#include "runtime/transfer.h"

#include <algorithm>

namespace kortie::runtime::statements {

using namespace language;

namespace {

// How a command not built yet reads its arguments.
enum class tPendingReader : uint8_t {
    Arguments,   // numbers, strings, positions, commas, intervals and colours, in any order
    ItemNumber,  // one item number
};

struct tPendingCommand {
    tElementCode code;
    tPendingReader reader;
};

// Codes without a name yet are given with their text-form mnemonic.
constexpr tPendingCommand PendingCommands[] = {
    // animated items
    {CmdAniRepetitions, tPendingReader::Arguments},
    {CmdAniPlay, tPendingReader::Arguments},
    {CmdAniTime, tPendingReader::Arguments},
    {CmdAniVisibility, tPendingReader::Arguments},
    {CmdAniEnd, tPendingReader::Arguments},
    {CmdAniTrail, tPendingReader::Arguments},
    {CmdAniStyle, tPendingReader::Arguments},
    {CmdAniPhase, tPendingReader::Arguments},
    {CmdAniWind, tPendingReader::Arguments},
    {CmdAniStart, tPendingReader::Arguments},
    // files, folders, data tables and areas
    {ElTableCell, tPendingReader::Arguments},
    {ElTableCell2, tPendingReader::Arguments},  // table2
    {CmdFileProperties, tPendingReader::Arguments},  // fileprops
    {CmdArea, tPendingReader::Arguments},
    {ElStore, tPendingReader::Arguments},  // the forms the store statement does not serve
    // the item picker
    {CmdSceneItems, tPendingReader::ItemNumber},
    // values standing alone as a statement
    {CmdFieldX, tPendingReader::Arguments},
    {CmdFieldY, tPendingReader::Arguments},
    {CmdFieldXY, tPendingReader::Arguments},
    {CmdPixelX, tPendingReader::Arguments},
    {CmdPixelY, tPendingReader::Arguments},
    {CmdPixelXY, tPendingReader::Arguments},
    {MouseLeft, tPendingReader::Arguments},
    {MouseMiddle, tPendingReader::Arguments},
    {MouseRight, tPendingReader::Arguments},
    {MouseAny, tPendingReader::Arguments},
    {MouseNone, tPendingReader::Arguments},
    {MousePlain, tPendingReader::Arguments},
    {ElMouseChoice, tPendingReader::Arguments},  // mouse
    {CmdAnyKey, tPendingReader::Arguments},
    {CmdJoystick, tPendingReader::Arguments},
    {CmdColour, tPendingReader::Arguments},
    {CmdTrueColour, tPendingReader::Arguments},
    {CmdRgbColour, tPendingReader::Arguments},
    {CmdBackgroundColour, tPendingReader::Arguments},
    {CmdBackgroundTrueColour, tPendingReader::Arguments},
    {CmdBackgroundRgbColour, tPendingReader::Arguments},
    {ElForegroundColour, tPendingReader::Arguments},  // fgany
    {ElBackgroundColour, tPendingReader::Arguments},  // bgany
    {OpLessEqual, tPendingReader::Arguments},
    {OpGreaterEqual, tPendingReader::Arguments},
    {OpNotEqual, tPendingReader::Arguments},
    {OpShiftLeft, tPendingReader::Arguments},
    {OpShiftRight, tPendingReader::Arguments},
    {OpShiftRightLogical, tPendingReader::Arguments},
    {ElBitOpChoice, tPendingReader::Arguments},  // bitops
    // elements of the editor's pickers and symbol properties
    {ElTextCommentElement, tPendingReader::Arguments},
    {ElNewSymbol, tPendingReader::Arguments},  // newsymbol
    {CmdPaintObject, tPendingReader::Arguments},  // paintobject
    {ElBlockPair, tPendingReader::Arguments},  // blockpair
    {ElParenthesesPair, tPendingReader::Arguments},  // parenpair
    {ElCommentPair, tPendingReader::Arguments},  // commentpair
    {ElIndexPair, tPendingReader::Arguments},  // bracketpair
    {ElSignChoice, tPendingReader::Arguments},  // sign
    {ElUnavailable, tPendingReader::Arguments},  // unavailable
    {ElContinuation, tPendingReader::Arguments},  // continuation
    {ElWhileChoice, tPendingReader::Arguments},  // whilechoice
};

const tPendingCommand* FindPending(tElementCode code)
{
    for (const tPendingCommand& command : PendingCommands)
        if (command.code == code)
            return &command;
    return nullptr;
}

// The token classes in which an element of the table stands as a command: some elements
// are values or operators by what follows them.
bool StandsAsCommand(tTokenClass cls)
{
    return cls == tTokenClass::Command || cls == tTokenClass::Query || cls == tTokenClass::ItemLike ||
           cls == tTokenClass::Coordinate || cls == tTokenClass::String;
}

void ReadArguments(tRunContext& ctx)
{
    for (;;) {
        if (StartsNumber(ctx))
            ReadNumber(ctx);
        else if (StartsString(ctx))
            ReadString(ctx);
        else if (ctx.Scan().cls == tTokenClass::Coordinate)
            ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
        else if (ctx.Code() == ElComma || ctx.Code() == CmdInterval ||
                 language::IsColourLiteral(ctx.Code(), ctx.program.Texts()))
            ++ctx.pos;
        else
            break;
    }
}

// A command of the table whose element is behind the cursor.
void PendingCommand(tRunContext& ctx, const tPendingCommand& command, int start)
{
    switch (command.reader) {
    case tPendingReader::Arguments:
        ReadArguments(ctx);
        break;
    case tPendingReader::ItemNumber:
        ReadIntegerOr(ctx, 0, true);
        break;
    }
    if (ctx.evaluating)
        ctx.RaiseAt(start, tErrorKind::Program, TextNotAvailable);
}

}  // namespace

void NotAvailableOrUnexpected(tRunContext& ctx, tElementCode code, int start, const tToken& token)
{
    if (const tPendingCommand* command = FindPending(code); command && StandsAsCommand(token.cls)) {
        PendingCommand(ctx, *command, start);
        return;
    }
    ctx.RaiseAt(start, tErrorKind::Syntax, TextUnexpectedCommand);
}

void SceneItems(tRunContext& ctx, int start)
{
    int i = ctx.pos;
    while (IsDigitLike(ctx.CodeAt(i)) || ctx.CodeAt(i) == ElComma || ctx.CodeAt(i) == OpMinus)
        ++i;
    if (ctx.CodeAt(i) == OpAssign)
        TransferCommand(ctx, CmdSceneItems, start);
    else
        PendingCommand(ctx, *FindPending(CmdSceneItems), start);
}

}  // namespace kortie::runtime::statements
