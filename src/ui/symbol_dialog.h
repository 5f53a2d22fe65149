// The symbol properties dialog: the name, initial value and kind of a key, constant,
// drawer or basket, and the range of occurrences that change over to it; for a value
// written straight into the program (a named value, a digit run, an item or key by number)
// only the value and, for a named value, its type. It opens on an element of the program
// or on a slot of the picker, is window-modal without an event loop of its own, and
// reports through `Closed`; the occurrence questions it asks while applying a change are
// owned by the dialog itself.
#pragma once

#include "editor/symbol_change.h"
#include "editor/value_edit.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kortie::ui {

class tProgramGrid;

class tSymbolDialog : public QDialog {
    Q_OBJECT
public:
    // `index` >= 0: the element of the program; otherwise the picker's slot `slotCode`.
    // `isNew`: the element was just dropped and is not yet defined (Cancel takes it out).
    tSymbolDialog(tProgramGrid* grid, int index, language::tElementCode slotCode, bool isNew,
                  bool wholeProgramFirst, QWidget* parent);

    // The code the element or slot carries after OK (the old one when nothing changed).
    language::tElementCode Result() const { return mResult; }
    // The element or picker slot opened on, and whether it was new.
    bool IsNew() const { return mIsNew; }

    // Whether the dialog can edit `code` (banks 201..210 and the new-symbol element).
    static bool Edits(language::tElementCode code);
    // Whether the dialog can edit the element at `index` (a symbol or a written value).
    static bool EditsAt(const language::tProgram& program, int index);
    // Whether a dropped `code` still needs a definition.
    static bool Undefined(const language::tProgram& program, language::tElementCode code);

Q_SIGNALS:
    void Closed(bool accepted, language::tElementCode result);

protected:
    void done(int result) override;

private:
    tProgramGrid* mGrid;
    int mIndex;
    language::tElementCode mOldCode;
    bool mIsNew;
    language::tElementCode mResult;
    int mBank = 203;
    editor::tValueElement mWritten;  // the value edited, when it is no symbol
    QLineEdit* mName = nullptr;
    QLineEdit* mCorners[4] = {};  // the parts of a position or rectangle value
    int mCornerCount = 0;
    QLabel* mIcons[3] = {};       // the old icon, the new one, an existing one of that name
    QLineEdit* mValue = nullptr;
    QLabel* mTypeHint = nullptr;
    QLabel* mCounts = nullptr;
    QButtonGroup* mKinds = nullptr;
    QRadioButton* mRange[3] = {};
    QCheckBox* mConfirm = nullptr;

    void ShowBank(int bank);
    void ShowIcons();
    // The slot the element goes to for the name typed: an existing one of that name in the
    // chosen bank, the old one renamed, or a free one (0 when the bank is full).
    language::tElementCode Target() const;
    QByteArray ValueText() const;
    bool Apply();
    bool ApplyWritten();
};

}  // namespace kortie::ui
