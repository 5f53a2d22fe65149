// The text tool's dialog "Tekst": a font from the installed screen fonts, a size, bold,
// italic, underline and strike-out, and a text of at most 255 characters shown in that font
// in a box the size of the floating text, so that it wraps the same way.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace kortie::ui {

struct tPaintText {
    QString text;
    QFont font;
};

// Shows the dialog modally over `parent`; nothing when it was cancelled.
std::optional<tPaintText> AskPaintText(QWidget* parent, const tPaintText& start, QSize box);

}  // namespace kortie::ui
