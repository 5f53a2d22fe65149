// Numbers of the main window's texts in the string table (resources/strings/shell.txt).
#pragma once

namespace kortie::shell {

enum : int {
    TextAppTitle = 2001,          // "Kortie"
    TextTitleSuffix = 2002,       // " - Kortie"
    TextNewSceneTitle = 2003,     // "nowa scena - Kortie"
    TextSceneTitleSuffix = 2004,  // " (scena) - Kortie"
    TextTitleSuffix2 = 2005,      // " - Kortie"
    TextNewProgramTitle = 2006,   // "nowy program - Kortie"
    TextProgramTitleSuffix = 2007,  // " (program) - Kortie"
    TextSceneHasNoName = 9800,
    TextStepMenu = 9801,
    TextStepHint = 9802,
    TextTurnLeftMenu = 9803,
    TextTurnLeftHint = 9804,
    TextTurnRightMenu = 9805,
    TextTurnRightHint = 9806,
    TextChooseMenu = 9807,
    TextChooseHint = 9808,
    TextConjureMenu = 9809,
    TextConjureHint = 9810,
    TextSoundMenu = 9811,
    TextSoundHint = 9812,
    TextPickItems = 9945,    // the programming page's pickers: "Przedmioty|…"
    TextPickSpecial = 9946,  // "Klawisze, stałe, zmienne|…"
};

}  // namespace kortie::shell
