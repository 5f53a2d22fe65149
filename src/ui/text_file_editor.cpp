/*
 * Edits one file as plain text in a fixed-width, unwrapped editor. The constructor finds the file
 * regardless of letter case, reads it, and records its line ends in mCrLf and its encoding in
 * mUtf8; Save turns the text back into bytes with those two flags, and both the relabelled OK
 * button and Ctrl+S go through it. A read failure sets mLoadError and makes the editor read-only,
 * so Save refuses and MayClose lets the window go. Every way of closing other than OK passes
 * through reject, which asks first when the text has changed.
 */
#include "ui/text_file_editor.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/safe_save.h"
#include "base/text.h"
#include "ui/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace kortie::ui {

tTextFileEditor::tTextFileEditor(QString path, QWidget* parent) : QDialog(parent), mPath(std::move(path))
{
    setWindowTitle(QFileInfo(mPath).fileName());
    auto* layout = new QVBoxLayout(this);
    mEdit = new QPlainTextEdit(this);
    mEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(mEdit, 1);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    // "OK" here saves the file: the button says so.
    for (QAbstractButton* b : buttons->buttons()) {
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) {
            b->setText(CaptionOf(TextTextSave));
            b->setToolTip(HintOf(TextTextSave));
        }
    }
    layout->addWidget(buttons);
    // The window closes only when the save succeeded; a failed save has already shown its message,
    // and the editor stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Save())
            accept();
    });
    // Ctrl+S saves without closing.
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &tTextFileEditor::Save);

    // An empty result means there is no such file. The editor then starts empty with the default
    // flags, so the new file is written through ToCp1250 with CR LF.
    const QString found = FindPathCaseInsensitive(mPath);
    if (!found.isEmpty()) {
        mPath = found;
        try {
            const QByteArray bytes = ReadWholeFile(found, MaxBytes);
            // For example "a\nb" gives LF, "a\r\nb" gives CR LF, and a file with no line end keeps
            // CR LF; a single CR LF anywhere makes every line end CR LF on save.
            mCrLf = bytes.contains("\r\n") || !bytes.contains('\n');
            auto utf8 = QStringDecoder(QStringDecoder::Utf8);
            QString text = utf8(bytes);
            // Bytes of plain ASCII read the same either way; others decide by their form.
            mUtf8 = !utf8.hasError() && std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
            if (!mUtf8)
                text = FromCp1250(bytes);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            mEdit->setPlainText(text);
        } catch (const tError& e) {
            // The too-large message is chosen whenever the file on disk exceeds MaxBytes, whatever
            // the caught error says.
            mLoadError = QFileInfo(found).size() > MaxBytes ? Text(TextTextFileTooLarge)
                                                            : Text(TextTextCannotRead).arg(QFileInfo(found).fileName(), e.Message());
            mEdit->setReadOnly(true);
        }
    }
    mEdit->document()->setModified(false);
    resize(640, 480);
}

bool tTextFileEditor::Save()
{
    if (!mLoadError.isEmpty())
        return false;
    QString text = mEdit->toPlainText();
    if (mCrLf)
        text.replace(u'\n', QStringLiteral("\r\n"));
    const tSaveResult result = SaveFileAtomically(mPath, mUtf8 ? text.toUtf8() : ToCp1250(text));
    if (!result.ok) {
        QMessageBox::warning(this, windowTitle(), result.error);
        return false;
    }
    mEdit->document()->setModified(false);
    return true;
}

bool tTextFileEditor::MayClose()
{
    if (!mEdit->document()->isModified() || !mLoadError.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, windowTitle(), Text(TextTextSaveQuestion).arg(QFileInfo(mPath).fileName()),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.button(QMessageBox::Yes)->setText(Text(TextYesButton));
    box.button(QMessageBox::No)->setText(Text(TextNoButton));
    box.button(QMessageBox::Cancel)->setText(CaptionOf(TextCancelWithHint));
    const int answer = box.exec();
    if (answer == QMessageBox::Yes)
        return Save();
    return answer == QMessageBox::No;
}

// Esc, "Anuluj" and closing the window all come here; a "no" to closing keeps it open.
void tTextFileEditor::reject()
{
    if (MayClose())
        QDialog::reject();
}

}  // namespace kortie::ui
