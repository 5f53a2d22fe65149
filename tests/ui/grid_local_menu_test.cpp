/*
 * Checks which entries the grid's local menu offers for each kind of place a click can land on:
 * inside, just past or beside the block, on empty space, and on elements of various codes. A
 * helper builds the menu with NewLocalMenu and walks it depth first, including inner menus. It
 * triggers every entry to learn the tLocalEntry that entry reports, and sorts the entries by
 * whether they were enabled. The first test sets the place's last field to true and expects every
 * entry enabled. The second sets it to false and expects only the paste entry disabled.
 */
#include "ui/grid_local_menu.h"

#include "language/element_codes.h"

#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kortie;
using ui::tLocalEntry;
using E = tLocalEntry;

namespace {

// The entries of the menu in the order shown (an inner menu's in its place), each as it
// reports itself when chosen; disabled ones are listed in `disabled` instead.
void Entries(const ui::tLocalMenuPlace& place, std::vector<E>& enabled, std::vector<E>& disabled)
{
    QWidget parent;
    std::optional<E> last;
    QMenu* menu = ui::NewLocalMenu(place, &parent, [&](E e) { last = e; });
    // A std::function rather than auto, so the lambda can name itself and recurse into inner menus
    // in their place.
    const std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* action : m->actions()) {
            if (action->menu()) {
                walk(action->menu());
                continue;
            }
            if (action->isSeparator())
                continue;
            const bool on = action->isEnabled();
            // A disabled QAction does not fire on trigger, so each action is enabled first; its
            // real state was saved in on.
            action->setEnabled(true);
            // Cleared each time so an entry that reports nothing fails the assert instead of
            // reusing the previous value.
            last.reset();
            action->trigger();
            ASSERT_TRUE(last) << action->text().toStdString();
            (on ? enabled : disabled).push_back(*last);
        }
    };
    walk(menu);
    delete menu;
}

}  // namespace

TEST(GridLocalMenu, TheEntriesDependOnWhereTheClickFell)
{
    const std::vector<E> insert = {E::InsertCommand, E::InsertLiteral, E::InsertKey,
                                   E::InsertSymbol,  E::InsertItem,    E::InsertComment, E::InsertHelper};
    const auto withInsert = [&](std::vector<E> rest) {
        std::vector<E> all = insert;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    const std::vector<E> elementCommon = {E::SelectBlock, E::SelectLines, E::CutElement,
                                          E::CopyElement, E::PasteHere,   E::DeleteElement};
    const auto onElement = [&](std::vector<E> extra) {
        std::vector<E> all = withInsert(elementCommon);
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // Each place is given as position, code, block and flag. "Inside the block" uses 2 within {1,
    // 3}. Position 3, the block's end, already counts as just past it.
    const struct {
        const char* name;
        ui::tLocalMenuPlace place;
        std::vector<E> entries;
    } cases[] = {
        {"inside the block", {2, 200001, {1, 3}, true}, {E::Cut, E::Copy, E::Paste, E::Delete, E::RunBlock, E::Find}},
        {"just past the block", {3, 200001, {1, 3}, true}, {E::CopyBlockHere, E::MoveBlockHere, E::PasteHere}},
        {"empty space beside a block", {-1, 0, {1, 3}, true}, {E::CopyBlockHere, E::MoveBlockHere, E::PasteHere}},
        {"empty space", {-1, 0, {}, true}, withInsert({E::PasteHere})},
        {"a command", {0, 200001, {}, true}, onElement({E::ShowBank, E::Help, E::Find})},
        {"an item", {0, 7005, {}, true}, onElement({E::ShowBank, E::Draw, E::Find})},
        {"a comment", {0, language::FirstTextComment, {}, true}, onElement({E::Find, E::EditText})},
        {"a literal", {0, language::FirstLiteral + 4, {}, true}, onElement({E::Find, E::EditText})},
        {"a drawer", {0, 203040, {}, true}, onElement({E::ShowBank, E::Find, E::EditText})},
        {"a helper definition", {0, language::ElHelperDefinition, {}, true},
         onElement({E::ShowBank, E::Help, E::Find, E::HelperProperties})},
    };
    for (const auto& c : cases) {
        std::vector<E> enabled, disabled;
        Entries(c.place, enabled, disabled);
        EXPECT_EQ(enabled, c.entries) << c.name;
        EXPECT_TRUE(disabled.empty()) << c.name;
    }
}

TEST(GridLocalMenu, PastingIsOfferedOnlyWhenTheClipboardHoldsABlock)
{
    // The same kinds of place with the flag false. In each, only the paste entry is disabled:
    // Paste inside the block, PasteHere elsewhere.
    const ui::tLocalMenuPlace places[] = {{2, 200001, {1, 3}, false}, {-1, 0, {1, 3}, false},
                                          {-1, 0, {}, false},         {0, 200001, {}, false}};
    const std::vector<E> expected[] = {{E::Paste}, {E::PasteHere}, {E::PasteHere}, {E::PasteHere}};
    for (size_t i = 0; i < std::size(places); ++i) {
        std::vector<E> enabled, disabled;
        Entries(places[i], enabled, disabled);
        EXPECT_EQ(disabled, expected[i]) << i;
    }
}
