// The box a comment or a literal is typed in, laid over its cell in the program grid. A
// literal gets three type buttons beside the box (integer, real, string; Up and Down cycle
// them) and the box takes the colour of the type the text would get. A literal keeps its
// stored type until the text is typed over. Return or leaving the box accepts, Esc gives
// up; either is reported once through Finished, and the grid then takes the text.
#pragma once

#include <QColor>
#include <QWidget>

class QLineEdit;

namespace kortie::ui {

class tElementTextEditor : public QWidget {
    Q_OBJECT

public:
    struct tLook {
        QFont font;
        QColor commentBackground;
        QColor command;  // an empty literal whose type is not chosen
    };
    // Opens over `cell` (in the parent's coordinates) with the element's stored text: for a
    // literal the type mark and its text. The box is at most `room` pixels wide, buttons included.
    tElementTextEditor(QWidget* parent, const tLook& look, QRect cell, int room, const QByteArray& stored, bool literal);

    QLineEdit* LineEdit() const { return mLine; }
    // What the element stores for what was typed (at most 255 bytes).
    QByteArray StoredText() const;

Q_SIGNALS:
    void Finished(bool accept);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* mLine;
    QWidget* mTypeBar = nullptr;  // a literal's three type buttons
    tLook mLook;
    bool mLiteral;
    char mType = 0;               // the literal's chosen type mark, 0 to follow the text
    bool mTypeFromStore = false;  // mType is the stored one, not the user's choice
    bool mFinished = false;

    void SetType(char mark);
    void Finish(bool accept);
};

}  // namespace kortie::ui
