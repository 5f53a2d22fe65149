#include "ui/programming_page.h"

#include "ui/command_panel.h"
#include "ui/program_grid.h"

#include <QVBoxLayout>

namespace kortie::ui {

tProgrammingPage::tProgrammingPage(world::tBankTable& banks, QWidget* parent)
    : QWidget(parent), mBanks(banks), mPanel(new tCommandPanel(this)), mGrid(new tProgramGrid(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(mPanel);
    layout->addWidget(mGrid, 1);
    connect(mPanel, &tCommandPanel::ElementClicked, mGrid, &tProgramGrid::InsertAtCursor);
    connect(mPanel, &tCommandPanel::Hovered, this, &tProgrammingPage::StatusText);
    connect(mGrid, &tProgramGrid::StatusText, this, &tProgrammingPage::StatusText);
    connect(mGrid, &tProgramGrid::Modified, this, &tProgrammingPage::Modified);
}

tProgrammingPage::~tProgrammingPage()
{
    mGrid->SetProgram(nullptr);
}

void tProgrammingPage::Show(language::tProgram& program)
{
    mGrid->SetProgram(nullptr);
    mEdit = std::make_unique<editor::tProgramEdit>(program);
    mGrid->SetProgram(mEdit.get(), &mBanks);
}

void tProgrammingPage::SetOptions(const editor::tOptions& options)
{
    mGrid->SetOptions(options);
}

void tProgrammingPage::SetLevel(int level)
{
    mPanel->SetLevel(level);
}

}  // namespace kortie::ui
