// The "OK" and "Anuluj" buttons every dialog of Kortie ends with, captioned and hinted
// from the string table.
#pragma once

class QDialog;
class QDialogButtonBox;

namespace kortie::ui {

// A button box with OK and Cancel in `dialog`; Cancel rejects the dialog. What OK does
// first is the caller's: connect `accepted` (plain dialogs connect it to accept()).
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace kortie::ui
