#include "ui/dialog_buttons.h"

#include "base/text.h"
#include "runtime/file_table.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace kortie::ui {

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    for (const auto& [text, role] : {std::pair{TextOk, QDialogButtonBox::AcceptRole},
                                     std::pair{TextCancelWithHint, QDialogButtonBox::RejectRole}}) {
        QPushButton* button = buttons->addButton(runtime::ButtonCaption(Text(text)), role);
        button->setToolTip(runtime::ButtonHint(Text(text)));
    }
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace kortie::ui
