#include "ui/programming_page.h"

#include "base/error.h"
#include "gfx/text_font.h"
#include "language/program_text.h"

#include <QVBoxLayout>

namespace kortie::ui {

tProgrammingPage::tProgrammingPage(QWidget* parent) : QWidget(parent), mText(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mText);
    mText->setReadOnly(true);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(gfx::FamilyOf(gfx::tTypeface::Mono));
    font.setPixelSize(gfx::PixelSizeOfPoints(11));
    mText->setFont(font);
}

void tProgrammingPage::Show(const language::tProgram& program)
{
    try {
        mText->setPlainText(language::DisassembleProgram(program));
    } catch (const tError& error) {
        mText->setPlainText(error.Message());
    }
}

}  // namespace kortie::ui
