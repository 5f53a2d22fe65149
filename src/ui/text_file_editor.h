// The table window's plain-text editor: one file, read whole through the bounded reader
// (at most MaxBytes) and written back only through the one save path, in the encoding and
// with the line ends it had (UTF-8 when it reads as such, else Windows-1250; a new file
// gets Windows-1250 and CR LF, as the program's data files have). Closing with changes
// asks whether to save them; a failed save says why and keeps the editor open.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kortie::ui {

class tTextFileEditor final : public QDialog {
    Q_OBJECT
public:
    static constexpr qsizetype MaxBytes = 4 * 1024 * 1024;

    tTextFileEditor(QString path, QWidget* parent);

    // Empty when the file was read (or does not exist yet); else why it cannot be edited.
    QString LoadError() const { return mLoadError; }
    QPlainTextEdit* Editor() const { return mEdit; }
    bool Save();
    void reject() override;

private:
    // Whether closing may go on: nothing changed, or the user saved or dropped the changes.
    bool MayClose();

    QString mPath;
    QString mLoadError;
    QPlainTextEdit* mEdit = nullptr;
    bool mUtf8 = false;
    bool mCrLf = true;
};

}  // namespace kortie::ui
