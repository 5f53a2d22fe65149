// The "OK" and "Anuluj" buttons every dialog of Kortie ends with, captioned and hinted
// from the string table.
#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;

namespace kortie::ui {

// A string-table text that holds a caption and a hint ("&Szukaj|Szukaj dalej"): its caption,
// and its hint.
QString CaptionOf(int textNo);
QString HintOf(int textNo);

// A button box with OK and Cancel in `dialog`; Cancel rejects the dialog. What OK does
// first is the caller's: connect `accepted` (plain dialogs connect it to accept()).
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace kortie::ui
