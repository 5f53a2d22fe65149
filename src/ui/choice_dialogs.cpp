#include "ui/choice_dialogs.h"

#include "base/text.h"
#include "ui/format_dialog.h"
#include "world/system_palette.h"

#include <QColorDialog>
#include <QCursor>
#include <QFontDialog>
#include <QMenu>
#include <QPixmap>

namespace kortie::ui {

// Font, colour and format choices made through modal dialogs and a popup menu; each function
// returns nullopt when the user cancels or closes without choosing.
std::optional<editor::tFontChoice> AskFont(QWidget* parent)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, QFont(QStringLiteral("DejaVu Sans"), 10), parent);
    if (!ok)
        return std::nullopt;
    editor::tFontChoice choice;
    choice.face = font.family();
    // A font given only in pixels has no point size, so 10 is used then.
    choice.points = font.pointSize() > 0 ? font.pointSize() : 10;
    // One letter per style: bold italic gives "BI", a plain font an empty string.
    choice.style = QByteArray(font.bold() ? "B" : "") + (font.italic() ? "I" : "") + (font.underline() ? "U" : "")
                   + (font.strikeOut() ? "S" : "");
    return choice;
}

std::optional<editor::tColourChoice> AskColour(QWidget* parent)
{
    QMenu menu(parent);
    for (int n = 0; n < world::PaletteSize; ++n) {
        QPixmap swatch(24, 16);
        swatch.fill(QColor::fromRgb(world::SystemPalette[size_t(n)]));
        // Each entry carries its palette index as data.
        menu.addAction(QIcon(swatch), QString::number(n))->setData(n);
    }
    menu.addSeparator();
    // Minus one marks the entry that asks the system chooser for any colour.
    menu.addAction(Text(TextOtherColour))->setData(-1);
    const QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return std::nullopt;
    editor::tColourChoice choice;
    choice.palette = chosen->data().toInt();
    if (choice.palette < 0) {
        choice.rgb = QColorDialog::getColor(Qt::white, parent);
        // A cancelled colour dialog gives an invalid colour, and so nothing.
        if (!choice.rgb.isValid())
            return std::nullopt;
    }
    return choice;
}

std::optional<QByteArray> AskFormat(QWidget* parent)
{
    tFormatDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Format();
}

}  // namespace kortie::ui
