// Enter in the size box applies the size instead of ending the dialog; Ctrl+Enter is OK
// and Esc cancels. A size that is not a whole number is refused with a message and the box
// returns to the size in use.
#include "ui/paint_text_dialog.h"

#include "base/text.h"

#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace kortie::ui {

namespace {

// The limit is applied to the starting text, after each edit and to the returned text.
constexpr int MaxTextLength = 255;

// Only the part before the first '|' of the text entry is used; an entry without '|' is used
// whole.
QString ShortHint(int text)
{
    return Text(text).section(QLatin1Char('|'), 0, 0);
}

}  // namespace

std::optional<tPaintText> AskPaintText(QWidget* parent, const tPaintText& start, QSize box)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(Text(TextPaintTextTitle));
    auto* fonts = new QFontComboBox(&dialog);
    // Both scalable and bitmap fonts are offered.
    fonts->setFontFilters(QFontComboBox::ScalableFonts | QFontComboBox::NonScalableFonts);
    fonts->setCurrentFont(start.font);
    fonts->setToolTip(ShortHint(TextHintTextFont));
    auto* size = new QComboBox(&dialog);
    size->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 76})
        size->addItem(QString::number(s));
    // pointSize() is −1 for a font set in pixels, and 10 points is used then.
    size->setCurrentText(QString::number(start.font.pointSize() > 0 ? start.font.pointSize() : 10));
    size->setToolTip(ShortHint(TextHintTextSize));
    // Sizes typed into the box are not added to the list.
    size->setInsertPolicy(QComboBox::NoInsert);
    const auto toggle = [&dialog](const QString& label, int hint, bool on) {
        auto* b = new QToolButton(&dialog);
        b->setText(label);
        b->setCheckable(true);
        b->setChecked(on);
        b->setToolTip(ShortHint(hint));
        return b;
    };
    auto* bold = toggle(QStringLiteral("B"), TextHintTextBold, start.font.bold());
    auto* italic = toggle(QStringLiteral("I"), TextHintTextItalic, start.font.italic());
    auto* underline = toggle(QStringLiteral("U"), TextHintTextUnderline, start.font.underline());
    auto* strike = toggle(QStringLiteral("S"), TextHintTextStrikeOut, start.font.strikeOut());
    auto* ok = new QPushButton(Text(TextPaintTextOk), &dialog);
    auto* cancel = new QPushButton(Text(TextPaintCancelButton), &dialog);
    // With auto-default off, neither button becomes the default, so Enter does not accept the
    // dialog through them.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* edit = new QPlainTextEdit(&dialog);
    edit->setPlainText(start.text.left(MaxTextLength));
    // The requested box is clamped between 195 × 97 and 585 × 290, then 8 is added each way. For
    // example, 100 × 300 becomes 195 × 290 and then 203 × 298.
    edit->setFixedSize(box.expandedTo(QSize(195, 97)).boundedTo(QSize(585, 290)) + QSize(8, 8));
    // Tab moves the focus instead of inserting a tab character.
    edit->setTabChangesFocus(true);

    // The last accepted size. A refused entry puts this value back into the box.
    int currentSize = start.font.pointSize() > 0 ? start.font.pointSize() : 10;
    // Builds the font from the current state of every control at each call, so all handlers share
    // one source of truth.
    const auto currentFont = [&] {
        QFont f = fonts->currentFont();
        f.setPointSize(currentSize);
        f.setBold(bold->isChecked());
        f.setItalic(italic->isChecked());
        f.setUnderline(underline->isChecked());
        f.setStrikeOut(strike->isChecked());
        return f;
    };
    // Accepts whole numbers from 1 to 200. On failure it returns false, which also keeps OK from
    // accepting.
    const auto applySize = [&] {
        bool isNumber = false;
        const int n = size->currentText().trimmed().toInt(&isNumber);
        if (!isNumber || n < 1 || n > 200) {
            QMessageBox::critical(&dialog, Text(TextPaintFontSize), Text(TextPaintBadNumber));
            size->setCurrentText(QString::number(currentSize));
            return false;
        }
        currentSize = n;
        edit->setFont(currentFont());
        return true;
    };
    edit->setFont(currentFont());
    QObject::connect(fonts, &QFontComboBox::currentFontChanged, &dialog, [&] { edit->setFont(currentFont()); });
    // activated covers a pick from the list and returnPressed covers a typed size; both go through
    // the same check.
    QObject::connect(size, &QComboBox::activated, &dialog, [&] { applySize(); });
    QObject::connect(size->lineEdit(), &QLineEdit::returnPressed, &dialog, [&] { applySize(); });
    for (QToolButton* b : {bold, italic, underline, strike})
        QObject::connect(b, &QToolButton::toggled, &dialog, [&] { edit->setFont(currentFont()); });
    QObject::connect(edit, &QPlainTextEdit::textChanged, &dialog, [edit] {
        const QString t = edit->toPlainText();
        // setPlainText fires textChanged again, but the second pass is within the limit and stops.
        // It also moves the cursor to the start, so the cursor is sent back to the end.
        if (t.size() > MaxTextLength) {
            edit->setPlainText(t.left(MaxTextLength));
            edit->moveCursor(QTextCursor::End);
        }
    });
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (applySize())
            dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Ctrl+Return clicks OK, so the size check runs before accepting.
    auto* okKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), &dialog);
    QObject::connect(okKey, &QShortcut::activated, ok, &QPushButton::click);

    auto* top = new QHBoxLayout;
    top->addWidget(fonts, 1);
    top->addWidget(size);
    for (QToolButton* b : {bold, italic, underline, strike})
        top->addWidget(b);
    top->addWidget(ok);
    top->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(top);
    layout->addWidget(edit);
    dialog.setMinimumSize(257, 100);
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Enter did not start new lines: the text is one paragraph, wrapped.
    QString text = edit->toPlainText();
    // Each line break becomes a space, so "ab\ncd" becomes "ab cd". The length is unchanged.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // currentFont uses currentSize, which OK's applySize has just confirmed.
    return tPaintText{text.left(MaxTextLength), currentFont()};
}

}  // namespace kortie::ui
