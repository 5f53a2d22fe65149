/*
 * Builds the button captions and hints that dialogs read from the string table: one entry carries
 * both, and the runtime's caption and hint helpers split it.
 */
#include "ui/dialog_buttons.h"

#include "base/text.h"
#include "runtime/file_table.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace kortie::ui {

QString CaptionOf(int textNo)
{
    return runtime::ButtonCaption(Text(textNo));
}

QString HintOf(int textNo)
{
    return runtime::ButtonHint(Text(textNo));
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    // OK takes the accept role and the hinted Cancel text takes the reject role. Only rejected is
    // wired here, so accepted stays for the caller to connect.
    for (const auto& [text, role] : {std::pair{TextOk, QDialogButtonBox::AcceptRole},
                                     std::pair{TextCancelWithHint, QDialogButtonBox::RejectRole}}) {
        QPushButton* button = buttons->addButton(CaptionOf(text), role);
        button->setToolTip(HintOf(text));
    }
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace kortie::ui
