/*
 * Builds the fonts menu from the options' font table and writes the user's choices back into it.
 * Each rebuild lists every slot that holds a face, fills the "remove" submenu with slots from 4
 * on, and offers "new font" while one of those slots is free. Choosing, adding and removing all go
 * through the same steps: change the table, rebuild the menu, then emit Changed. The font dialog
 * is used only when no chooser was set.
 */
#include "ui/fonts_menu.h"

#include "base/text.h"

#include <QFontDialog>

namespace kortie::ui {

namespace {

// Slot 3 holding "Courier" gives "&3. Courier", so the slot number is the menu accelerator.
QString Caption(int slot, const QString& face)
{
    return QStringLiteral("&%1. %2").arg(slot).arg(face);
}

// The long part of a "short|long" hint.
QString LongHint(int hint)
{
    return Text(hint).section(QLatin1Char('|'), 1);
}

}  // namespace

tFontsMenu::tFontsMenu(editor::tOptions& options, QWidget* parent)
    : QMenu(Text(TextFontsMenu), parent), mOptions(options)
{
    menuAction()->setStatusTip(LongHint(TextFontsHint));
    connect(this, &QMenu::aboutToShow, this, &tFontsMenu::Rebuild);
    Rebuild();
}

std::optional<QString> tFontsMenu::Ask(const QString& face)
{
    // A chooser set through SetFontChooser takes the place of the font dialog entirely.
    if (mChoose)
        return mChoose(face);
    QFontDialog dialog(QFont(face), parentWidget());
    dialog.setWindowTitle(Text(TextFontDialogTitle));
    // Cancel or close returns nothing, so the slot keeps its face.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont().family();
}

bool tFontsMenu::ChooseFont(int slot)
{
    // Slots count from 1, so slot n is stored at fonts[n - 1].
    if (slot < 1 || slot > editor::tOptions::FontCount)
        return false;
    const std::optional<QString> face = Ask(mOptions.FontName(slot));
    // An answer of blanks only counts as a cancel, so this path never empties a slot.
    if (!face || face->trimmed().isEmpty())
        return false;
    mOptions.fonts[size_t(slot - 1)] = face->trimmed();
    Rebuild();
    Q_EMIT Changed();
    return true;
}

bool tFontsMenu::AddFont()
{
    const int slot = FreeSlot();
    // When FreeSlot gives 0, the && stops here and no dialog opens.
    return slot > 0 && ChooseFont(slot);
}

void tFontsMenu::RemoveFont(int slot)
{
    // Slots 1 to 3 cannot be emptied, and an already empty slot does not emit Changed.
    if (slot < 4 || slot > editor::tOptions::FontCount || mOptions.fonts[size_t(slot - 1)].isEmpty())
        return;
    mOptions.fonts[size_t(slot - 1)].clear();
    Rebuild();
    Q_EMIT Changed();
}

int tFontsMenu::FreeSlot() const
{
    for (int slot = 4; slot <= editor::tOptions::FontCount; ++slot)
        if (mOptions.fonts[size_t(slot - 1)].isEmpty())
            return slot;
    return 0;
}

void tFontsMenu::Rebuild()
{
    // Actions are deleted later: the one being triggered may be what rebuilt the menu.
    for (QAction* action : actions()) {
        removeAction(action);
        if (action->parent() == this)
            action->deleteLater();
    }
    // The old submenu is deleted later for the same reason as the actions above.
    if (mRemove)
        mRemove->deleteLater();
    QMenu* remove = mRemove = new QMenu(Text(TextDeleteFontMenu), this);
    remove->menuAction()->setStatusTip(LongHint(TextDeleteFontHint));
    addMenu(remove);
    for (int slot = 1; slot <= editor::tOptions::FontCount; ++slot) {
        const QString face = mOptions.FontName(slot);
        if (face.isEmpty())
            continue;
        addAction(Caption(slot, face), this, [this, slot] { ChooseFont(slot); });
        if (slot >= 4)
            remove->addAction(Caption(slot, face), this, [this, slot] { RemoveFont(slot); });
    }
    // The submenu is disabled when only slots 1 to 3 hold a face.
    remove->setEnabled(!remove->isEmpty());
    if (FreeSlot() > 0) {
        QAction* add = addAction(Text(TextNewFontMenu), this, [this] { AddFont(); });
        add->setStatusTip(LongHint(TextNewFontHint));
    }
}

}  // namespace kortie::ui
