// The bank-200 codes of the commands, queries and values that the run time reads by name,
// and the string-table numbers of the run time's own texts.
#pragma once

#include "language/element_codes.h"

namespace kortie::runtime {

using language::tElementCode;

enum : tElementCode {
    CmdStep = 200001,
    CmdTurnLeft = 200002,
    CmdTurnRight = 200003,
    CmdHide = 200004,
    CmdShow = 200005,
    CmdEast = 200006,
    CmdSouth = 200007,
    CmdWest = 200008,
    CmdNorth = 200009,
    CmdSpeed = 200010,
    CmdNoCloud = 200011,
    CmdCloud = 200012,
    CmdScreen = 200029,
    CmdSpray = 200044,
    CmdBeep = 200030,
    CmdWait = 200031,
    CmdReadKey = 200032,   // waits for an event
    CmdPeekKey = 200033,   // takes an event if there is one
    CmdIf = 200034,
    CmdElse = 200035,
    CmdWhile = 200036,
    CmdFieldX = 200040,
    CmdFieldY = 200041,
    CmdAnyItem = 200045,
    CmdClearKeys = 200049,
    CmdDirection = 200052,
    CmdRandom = 200053,
    CmdFor = 200057,
    CmdXorMode = 200058,
    CmdToNumber = 200059,
    CmdAnimated = 200061,
    CmdWizardX = 200070,
    CmdWizardY = 200071,
    CmdAnimX = 200072,
    CmdAnimY = 200073,
    CmdPixelX = 200074,
    CmdPixelY = 200075,
    CmdColour = 200078,
    CmdFormat = 200079,
    CmdMouseX = 200088,
    CmdMouseY = 200089,
    CmdPicture = 200090,
    CmdStringLength = 200092,
    CmdBreak = 200093,
    CmdInterval = 200096,
    CmdArea = 200097,
    CmdExit = 200098,
    CmdPixelXY = 200099,
    CmdPressed = 200100,
    CmdFieldXY = 200101,
    MouseLeft = 200102,
    MouseMiddle = 200103,
    MouseRight = 200104,
    MouseAny = 200105,
    MouseNone = 200106,
    MousePlain = 200107,
    CmdInfinity = 200108,
    CmdDistance = 200109,
    CmdTransparent = 200111,
    CmdTime = 200112,
    CmdDate = 200114,
    CmdStopwatch = 200117,
    CmdFileSize = 200119,
    CmdFolder = 200120,
    CmdFileRecords = 200121,
    CmdEllipse = 200123,
    CmdRectangle = 200125,
    CmdLine = 200126,
    CmdPixel = 200127,
    CmdFill = 200128,
    CmdFont = 200130,
    CmdFreeze = 200140,
    CmdSubstringPosition = 200145,
    CmdAnyKey = 200147,
    CmdInputChar = 200148,
    CmdSceneItems = 200209,
    CmdBuildScene = 200229,
    CmdScanCode = 200214,
    CmdEvent = 200215,
    CmdEscExit = 200216,
    CmdTrueColour = 200224,
    CmdRgbColour = 200225,
    CmdBackgroundColour = 200256,
    CmdBackgroundTrueColour = 200257,
    CmdBackgroundRgbColour = 200258,
    CmdObjectFieldX = 200231,
    CmdObjectFieldY = 200232,
    CmdObjectPixelX = 200234,
    CmdObjectPixelY = 200235,
    CmdWizard = 200236,
    CmdCursor = 200237,
    CmdPointer = 200238,
    CmdHelperValue = 200252,
    CmdHelperValue2 = 200253,
    CmdHelperValue3 = 200254,
    CmdCharCode = 200269,
    CmdToDateTime = 200272,
    CmdWaitKey = 200273,
    CmdNoKeys = 200282,
    CmdChr = 200283,
    CmdOrd = 200284,
    CmdUpper = 200285,
    CmdLower = 200286,
    CmdErrorNumber = 200289,
    CmdDoWhile = 200291,
    CmdJoystick = 200292,
};

// The run time's own texts.
enum : int {
    TextNotAvailable = 9702,      // a command this version cannot carry out yet
    TextBreakOutsideLoop = 9703,  // a break with no loop or block to leave
    TextStrayElse = 9704,         // an else that follows no if
    TextInternalFailure = 9705,   // the run failed inside the system itself
    TextStoppedCaption = 4312,    // "Zatrzymane przez użytkownika"
    TextEscPressed = 4313,
    TextStoppedByUser = 4314,
    TextItemsCaption = 4315,      // "Przedmioty " and the code
    TextNoSuchItem = 4316,        // "Przedmiot " ... " nie istnieje.\nZatrzymać program?"
    TextNoSuchItemEnd = 4317,
    TextNoSuchBankFile = 4318,    // "Banku przedmiotów " ... " nie znaleziono.\nZatrzymać program?"
    TextNoSuchBankFileEnd = 4319,
    // Questions of the picture transfers.
    TextPictureNotFound = 4320,       // "Obrazu "%1" nie znaleziono. ..."
    TextNoPictureNamed = 4321,
    TextUnknownPictureFormat = 4322,
    TextCannotOpenPicture = 4323,
    TextNoPictureDestination = 4324,
    TextCannotSavePicture = 4325,
    TextNotABmpFile = 4326,
    TextCannotSaveBank = 4327,
    TextCannotOpenScene = 4328,
    TextCannotCreateFile = 4329,
};

}  // namespace kortie::runtime
