// The fonts menu ("&Czcionki"): the twenty numbered slots of the font table a program's
// fonts name by number. It lists the slots that hold a font ("&n. name"), offers a new font
// while a slot from 4 on is free (it takes the lowest free one) and a submenu that empties
// any slot from 4 on; slots 1..3 always hold a font (their defaults when the user chose
// none). The menu is rebuilt from the table each time it opens or the table changes.
#pragma once

#include "editor/options.h"

#include <QMenu>
#include <functional>
#include <optional>

namespace kortie::ui {

class tFontsMenu : public QMenu {
    Q_OBJECT

public:
    // `options` is the table's owner and outlives the menu.
    tFontsMenu(editor::tOptions& options, QWidget* parent);

    // Asks for a typeface, starting from `face`; nothing when the user cancelled. By default
    // the system's font dialog, owned by the menu's parent window.
    using tChooseFont = std::function<std::optional<QString>(const QString& face)>;
    void SetFontChooser(tChooseFont choose) { mChoose = std::move(choose); }

    // The font dialog on slot n (1..20): OK puts the chosen face into the slot.
    bool ChooseFont(int slot);
    // "Nowa czcionka...": the font dialog for the lowest free slot from 4 on.
    bool AddFont();
    // Empties slot n (4..20).
    void RemoveFont(int slot);
    // The lowest free slot from 4 to 20, or 0 when all are taken.
    int FreeSlot() const;
    void Rebuild();
    QMenu* RemoveMenu() const { return mRemove; }

Q_SIGNALS:
    // The table changed (the window writes it with the settings).
    void Changed();

private:
    editor::tOptions& mOptions;
    tChooseFont mChoose;
    QMenu* mRemove = nullptr;  // "Usuń czcionkę"

    std::optional<QString> Ask(const QString& face);
};

}  // namespace kortie::ui
