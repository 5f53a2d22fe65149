/*
 * Builds the program grid's right-click menu from a tLocalMenuPlace and returns it for the caller
 * to pop up. It picks one of four layouts by where the click fell, relative to the block and to an
 * element. Every entry, when triggered, hands its tLocalEntry to the single `chosen` callback; the
 * menu itself changes nothing.
 */
#include "ui/grid_local_menu.h"

#include "base/text.h"
#include "language/element_catalogue.h"
#include "language/element_codes.h"
#include "runtime/file_table.h"

#include <QMenu>

namespace kortie::ui {

QMenu* NewLocalMenu(const tLocalMenuPlace& place, QWidget* parent, std::function<void(tLocalEntry)> chosen)
{
    auto* menu = new QMenu(parent);
    // The caller gets no ownership: Qt deletes the menu once it closes, so the pointer must not be
    // kept past that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Captions are "short|long": a caption "A|B" gives an entry A with status tip B, and a caption
    // without a bar gets an empty tip. The action's callback lives as long as `parent`.
    const auto add = [parent, chosen](QMenu* to, int text, tLocalEntry entry, bool enabled = true) {
        const QString caption = Text(text);
        QAction* action = to->addAction(caption.section('|', 0, 0), parent, [chosen, entry] { chosen(entry); });
        action->setStatusTip(caption.section('|', 1));
        action->setEnabled(enabled);
    };
    const editor::tBlock block = place.block;
    // The block is half-open: with start 4 and end 8, index 7 opens the block menu while index 8
    // falls through to the drop menu.
    if (!block.IsEmpty() && place.index >= block.start && place.index < block.end) {
        add(menu, TextCut, tLocalEntry::Cut);
        add(menu, TextCopy, tLocalEntry::Copy);
        add(menu, TextPaste, tLocalEntry::Paste, place.canPaste);
        add(menu, TextDelete, tLocalEntry::Delete);
        menu->addSeparator();
        add(menu, TextRunBlock, tLocalEntry::RunBlock);
        add(menu, TextFindMenu, tLocalEntry::Find);
        return menu;
    }
    // Also reached with index -1, so a click on empty space while a block exists offers only the
    // drop entries.
    if (!block.IsEmpty()) {
        add(menu, TextCopyBlockHere, tLocalEntry::CopyBlockHere);
        add(menu, TextMoveBlockHere, tLocalEntry::MoveBlockHere);
        add(menu, TextPasteHere, tLocalEntry::PasteHere, place.canPaste);
        return menu;
    }
    QMenu* insert = menu->addMenu(Text(TextInsertMenu));
    add(insert, TextInsertCommand, tLocalEntry::InsertCommand);
    add(insert, TextLiteral, tLocalEntry::InsertLiteral);
    add(insert, TextInsertKey, tLocalEntry::InsertKey);
    add(insert, TextInsertSymbol, tLocalEntry::InsertSymbol);
    add(insert, TextInsertItem, tLocalEntry::InsertItem);
    add(insert, TextComment, tLocalEntry::InsertComment);
    add(insert, TextInsertHelper, tLocalEntry::InsertHelper);
    // Empty space without a block gets the insert submenu plus paste here.
    if (place.index < 0) {
        add(menu, TextPasteHere, tLocalEntry::PasteHere, place.canPaste);
        return menu;
    }
    add(menu, TextSelectBlock, tLocalEntry::SelectBlock);
    add(menu, TextSelectLines, tLocalEntry::SelectLines);
    menu->addSeparator();
    add(menu, TextCut, tLocalEntry::CutElement);
    add(menu, TextCopy, tLocalEntry::CopyElement);
    add(menu, TextPaste, tLocalEntry::PasteHere, place.canPaste);
    add(menu, TextDelete, tLocalEntry::DeleteElement);
    menu->addSeparator();
    // The bank is the thousands of the code bits: code 3005 is in bank 3.
    const language::tElementCode code = language::CodeBits(place.code);
    const int bank = code / 1000;
    if (bank <= world::LastUserBank || (bank >= 200 && bank <= 210))
        add(menu, TextShowBank, tLocalEntry::ShowBank);
    // A zero code never offers Draw, whatever its bank.
    if ((code > 0 && bank <= world::LastUserBank) || code == language::CmdAnimated
        || code == language::CmdBuildScene)
        add(menu, TextDrawItems, tLocalEntry::Draw);
    if (const language::tElementInfo* info = language::FindElement(code); info && info->helpTopic)
        add(menu, TextHelpMenu, tLocalEntry::Help);
    add(menu, TextFindMenu, tLocalEntry::Find);
    const bool symbol = code == language::ElNewSymbol || (bank >= language::FirstSymbolBank && bank <= language::LastSymbolBank);
    // Each test is separate, so one element can get several edit entries under the same caption,
    // told apart only by their tLocalEntry.
    if (language::IsTextComment(code) || language::IsLiteral(code) || symbol || place.writtenValue)
        add(menu, TextEditItem, tLocalEntry::EditText);
    // A named value has its text edited in place and its type in the properties.
    if (language::IsLiteral(code) && place.writtenValue)
        add(menu, TextEditItem, tLocalEntry::EditProperties);
    // An element that refers to an entry of the table chooses its entry in the table window.
    if (runtime::CategoryOfElement(code))
        add(menu, TextEditItem, tLocalEntry::EditTableEntry);
    if (code == language::ElHelperDefinition || code == language::ElHelperCall)
        add(menu, TextHelperPropertiesEntry, tLocalEntry::HelperProperties);
    return menu;
}

}  // namespace kortie::ui
