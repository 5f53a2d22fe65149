// The find-and-replace dialog "Znajdż": a find row and a replace row of icons built by
// putting elements down on them (from the program, the command panel or a picker), or a
// text looked for in comments and named values, with the direction and where to start. It
// is modeless and stays open while the user edits; the search state lives in the editor's
// tFindReplace, which forgets the occurrence it showed as soon as the program changes
// elsewhere. Its questions and messages are window-modal message boxes it owns: none holds
// up the program's event loop.
//
// Hosting it: new tFindDialog(grid, &banks, mainWindow); the window's outside-drop handler
// offers what the grid carries to DropAt(); Ctrl+F calls Open().
#pragma once

#include "editor/element_painter.h"
#include "editor/find_replace.h"
#include "world/bank_table.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;

class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;

namespace kortie::ui {

class tProgramGrid;
class tElementTextEditor;
class tSequenceView;

class tFindDialog : public QDialog {
    Q_OBJECT

public:
    tFindDialog(tProgramGrid* grid, world::tBankTable* banks, QWidget* parent);
    ~tFindDialog() override;

    editor::tFindReplace& State() { return mState; }
    // Shows the dialog (where it was last, or beside the main window) and brings it forward.
    void Open();
    // Puts what the grid carried down at a screen point of one of the two rows (the block
    // is 200150); false when the point lies on neither or the dialog is hidden.
    bool DropAt(QPoint global, language::tElementCode code);
    // Puts codes into a row (0 find, 1 replace) at `index` as a drop would.
    void DropInto(int row, int index, language::tElementCode code);
    // "&Szukaj", "&Zamień", "&Wszystkie"; from the menus: search again, either way.
    void YesBtnClick();
    void ReplaceBtnClick();
    void AllBtnClick();
    void SearchAgain(bool forward);

    // The message box waiting for an answer (nullptr when none): tests answer it.
    QMessageBox* PendingMessage() const { return mMessage; }
    QLineEdit* TextEdit() const { return mTextEdit; }
    QWidget* Row(int row) const;
    tElementTextEditor* TextEditor() const { return mTextEditor; }
    // The position the dialog was last shown at (absent: never shown).
    std::optional<QPoint> ShownAt() const { return mShownAt; }
    void SetShownAt(std::optional<QPoint> at) { mShownAt = at; }

protected:
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    tProgramGrid* mGrid;
    world::tBankTable* mBanks;
    editor::tFindReplace mState;
    editor::tElementPainter mFindPainter, mReplacePainter;
    tSequenceView* mFindImg;
    tSequenceView* mReplaceImg;
    QScrollBar* mFindScrl;
    QScrollBar* mReplaceScrl;
    QToolButton* mFindSweepBtn;
    QToolButton* mReplaceSweepBtn;
    QToolButton* mSwapBtn;
    QToolButton* mPreviousBtn;
    QLineEdit* mTextEdit;
    QRadioButton* mDirection[2];
    QRadioButton* mScope[3];
    QPushButton* mYesBtn;
    QPushButton* mReplaceBtn;
    QPushButton* mAllBtn;
    QPointer<QMessageBox> mMessage;
    tElementTextEditor* mTextEditor = nullptr;
    int mTextRow = -1, mTextIndex = -1;
    QWidget* mChooser = nullptr;
    std::optional<QPoint> mShownAt;

    editor::tSequence& Sequence(int row);
    tSequenceView* View(int row) const;
    editor::tProgramEdit* Edit() const;
    void Refresh();
    void ShowOutcome(const editor::tFindOutcome& outcome, bool replaced);
    // A message box owned by the dialog; `answered` gets whether Yes (or OK) was chosen.
    void Tell(const QString& caption, const QString& text, bool question, std::function<void(bool)> answered = {});
    void Insert(int row, int index, const std::vector<language::tElementCode>& codes,
                const std::vector<QByteArray>& texts = {});
    void EditTextAt(int row, int index, bool isNew);
    void FinishTextEdit(bool accept, bool isNew);
    void OpenChooser(int row, int index, const std::vector<language::tElementCode>& variants);
    void PressOnRow(int row, int index, Qt::MouseButton button);
    void EditClearFindMenuClick(int row);
    void EditPreviousMenuClick();
    void EditSwapMenuClick();
    void ScopeRadioClick();
};

}  // namespace kortie::ui
