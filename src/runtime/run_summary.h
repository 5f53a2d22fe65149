// A headless run summed up as one JSON object: how it ended (status, caption, message and
// the element at fault), the virtual time it took, how many statements and slices ran,
// where the wizard stands, every drawer whose value changed, the scene's fields that hold
// an item (keyed "column,row"), and every message shown.
// kortie-cli run prints it and the golden programs compare it.
#pragma once

#include "runtime/headless_host.h"
#include "runtime/run_engine.h"

#include <QJsonObject>

namespace kortie::runtime {

// `startDrawers` holds the drawers as the run began.
QJsonObject RunSummary(const tRunEngine& engine, const tHeadlessHost& host,
                       const language::tVariableBlock& startDrawers);
QString StatusName(tRunStatus status);
// The first page of the variable display as the run left it: each cell's "name:value" text,
// its type and whether it is a basket, whether more cells follow, and whether the program
// blocked the display (a blocked display has no cells).
QJsonObject DebugSummary(const tRunEngine& engine);

}  // namespace kortie::runtime
