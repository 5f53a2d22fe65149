#include "ui/element_text_editor.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "editor/grid_layout.h"
#include "editor/literal_text.h"
#include "language/text_store.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <utility>

namespace kortie::ui {

using editor::CellHeight;
using editor::CellWidth;

namespace {

constexpr int TypeButtonWidth = 30;

// The colour of a literal's type while it is typed (the command colour while it is empty).
QColor LiteralColour(const QString& typed, char chosen, QColor empty)
{
    if (typed.isEmpty() && chosen == 0)
        return empty;
    const char mark = editor::LiteralText(typed, chosen).front();
    return mark == language::MarkInteger ? QColor(0, 255, 255)
         : mark == language::MarkReal    ? QColor(0, 255, 0)
                                         : QColor(255, 255, 0);
}

QString EditorStyle(QColor back)
{
    return QStringLiteral("QLineEdit { background: %1; color: black; border: 2px solid white; }").arg(back.name());
}

}  // namespace

tElementTextEditor::tElementTextEditor(QWidget* parent, const tLook& look, QRect cell, int room, const QByteArray& stored,
                                       bool literal)
    : QWidget(parent), mLine(new QLineEdit(this)), mLook(look), mLiteral(literal)
{
    QString shown = FromCp1250(stored);
    mTypeFromStore = true;
    if (literal) {
        if (shown.size() > 1)
            mType = char(shown.front().unicode());
        shown = shown.mid(1);
    }
    mLine->setFont(look.font);
    mLine->setMaxLength(254);
    mLine->setText(shown);
    mLine->setStyleSheet(EditorStyle(look.commentBackground));
    const int buttons = literal ? 3 * TypeButtonWidth : 0;
    const int width = std::max(4 * CellWidth, QFontMetrics(look.font).horizontalAdvance(shown + QStringLiteral("MM")) + 16);
    const int lineWidth = std::min(width, room - buttons);
    setGeometry(cell.left(), cell.top(), std::max(0, lineWidth) + buttons, CellHeight);
    mLine->setGeometry(0, 0, lineWidth, CellHeight);
    mLine->installEventFilter(this);
    connect(mLine, &QLineEdit::returnPressed, this, [this] { Finish(true); });
    if (literal) {
        // The colour tells the type while typing: aqua a whole number, green a real, yellow a
        // text; three buttons beside the box (or Up and Down) choose the type directly.
        mTypeBar = new QWidget(this);
        mTypeBar->setGeometry(mLine->geometry().right() + 1, 0, buttons, CellHeight);
        const struct {
            char mark;
            int hint;
            QColor colour;
            const char* label;
        } types[] = {{language::MarkInteger, TextIntegerType, QColor(0, 255, 255), "123"},
                     {language::MarkReal, TextRealType, QColor(0, 255, 0), "1.5"},
                     {language::MarkString, TextStringType, QColor(255, 255, 0), "abc"}};
        for (int i = 0; i < 3; ++i) {
            auto* button = new QToolButton(mTypeBar);
            button->setFocusPolicy(Qt::NoFocus);
            button->setText(QString::fromLatin1(types[i].label));
            button->setGeometry(i * TypeButtonWidth, 0, TypeButtonWidth, CellHeight);
            button->setToolTip(TextOr(types[i].hint, {}).section(QLatin1Char('|'), -1));
            button->setCheckable(true);
            button->setProperty("mark", int(types[i].mark));
            button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: black; border: 1px solid #555; }"
                                                 "QToolButton:checked { border: 3px solid white; }")
                                      .arg(types[i].colour.name()));
            const char mark = types[i].mark;
            connect(button, &QToolButton::clicked, this, [this, mark] {
                mTypeFromStore = false;
                SetType(mark);
            });
        }
        connect(mLine, &QLineEdit::textChanged, this, [this] {
            // The stored type holds while the text stands; typed over, the type follows the
            // new text (a real stays a real while it is a number).
            if (std::exchange(mTypeFromStore, false) && mType != language::MarkReal)
                mType = 0;
            SetType(mType);
        });
        SetType(mType);
    }
}

QByteArray tElementTextEditor::StoredText() const
{
    return (mLiteral ? editor::LiteralText(mLine->text(), mType) : ToCp1250(mLine->text())).left(255);
}

void tElementTextEditor::SetType(char mark)
{
    mType = mark;
    mLine->setStyleSheet(EditorStyle(LiteralColour(mLine->text(), mType, mLook.command)));
    // The button of the type the literal would get is shown pressed.
    const char now = editor::LiteralText(mLine->text(), mType).front();
    for (QToolButton* button : mTypeBar->findChildren<QToolButton*>())
        button->setChecked(button->property("mark").toInt() == now);
}

void tElementTextEditor::Finish(bool accept)
{
    if (std::exchange(mFinished, true))
        return;
    Q_EMIT Finished(accept);
}

bool tElementTextEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mLine) {
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        if (key == Qt::Key_Escape) {
            Finish(false);
            return true;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && mTypeBar) {
            mTypeFromStore = false;
            SetType(editor::NextLiteralType(mLine->text(), mType, key == Qt::Key_Down ? 1 : -1));
            return true;
        }
        // Leaving the box accepts it; the whole window losing the focus for a while (a tool
        // window closing, another program) leaves the box open.
        if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            Finish(true);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kortie::ui
