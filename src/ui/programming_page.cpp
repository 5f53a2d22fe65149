#include "ui/programming_page.h"

#include "ui/command_panel.h"
#include "ui/program_grid.h"

#include <QFrame>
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
    connect(mPanel, &tCommandPanel::ElementClicked, mGrid, &tProgramGrid::TakeNewElement);
    connect(mPanel, &tCommandPanel::Hovered, this, &tProgrammingPage::StatusText);
    connect(mPanel, &tCommandPanel::HelpRequested, this, &tProgrammingPage::HelpRequested);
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
    mLevel = level;
    mPanel->SetLevel(level);
}

QWidget* tProgrammingPage::ShowPanelPopup(QPoint globalPos)
{
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* panel = new tCommandPanel(popup);
    panel->SetLevel(mLevel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(panel);
    connect(panel, &tCommandPanel::ElementClicked, this, [this, popup](language::tElementCode code) {
        popup->close();
        mGrid->TakeNewElement(code);
    });
    connect(panel, &tCommandPanel::Hovered, this, &tProgrammingPage::StatusText);
    popup->move(globalPos);
    popup->show();
    return popup;
}

}  // namespace kortie::ui
