/*
 * Stacks the command panel, a row grip and the program grid top to bottom, and passes their
 * signals on as the page's own. Panel clicks go straight to the grid, which puts the command down.
 * The grid points into the page's tProgramEdit, so the grid is always cleared before that edit is
 * replaced or destroyed. ShowPanelPopup builds a second panel inside a pop-up frame.
 */
#include "ui/programming_page.h"

#include "editor/grid_layout.h"
#include "ui/command_panel.h"
#include "ui/program_grid.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kortie::ui {

namespace {

// The grip under the command strip: dragged up or down, the strip shows fewer or more rows,
// always whole ones.
class tRowGrip : public QWidget {
public:
    tRowGrip(tCommandPanel* panel, QWidget* parent) : QWidget(parent), mPanel(panel)
    {
        // A thin strip that is 6 pixels high, so the panel and grid keep nearly all the height.
        setFixedHeight(6);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        // Seven dots, 4 pixels apart, spanning 12 pixels either side of the centre.
        for (int x = width() / 2 - 12; x <= width() / 2 + 12; x += 4)
            p.drawPoint(x, height() / 2);
    }
    void mousePressEvent(QMouseEvent* event) override { Follow(event); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A move changes the rows only while the left button is held; a press with any button
        // does.
        if (event->buttons() & Qt::LeftButton)
            Follow(event);
    }

private:
    tCommandPanel* mPanel;

    void Follow(QMouseEvent* event)
    {
        // The pointer's height is measured from the panel's own top, wherever the grip has moved
        // to.
        const int y = mPanel->mapFromGlobal(event->globalPosition().toPoint()).y();
        // Rounds to the nearest whole row: with a cell height of 20, y = 31 gives (31 + 10) / 20 =
        // 2 rows, and y = 29 gives 1.
        mPanel->SetRows((y + editor::CellHeight / 2) / editor::CellHeight);
    }
};

}  // namespace

tProgrammingPage::tProgrammingPage(world::tBankTable& banks, QWidget* parent)
    : QWidget(parent), mBanks(banks), mPanel(new tCommandPanel(this)), mGrid(new tProgramGrid(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(mPanel);
    mGrip = new tRowGrip(mPanel, this);
    layout->addWidget(mGrip);
    // Stretch 1 gives the grid all the spare height, so the panel and grip keep their own sizes.
    layout->addWidget(mGrid, 1);
    connect(mPanel, &tCommandPanel::RowsChanged, this, &tProgrammingPage::PanelRowsChanged);
    connect(mPanel, &tCommandPanel::ElementClicked, mGrid, &tProgramGrid::TakeNewElement);
    connect(mPanel, &tCommandPanel::Hovered, this, &tProgrammingPage::StatusText);
    connect(mPanel, &tCommandPanel::HelpRequested, this, &tProgrammingPage::HelpRequested);
    connect(mPanel, &tCommandPanel::MacroRequested, this, &tProgrammingPage::MacroRequested);
    connect(mGrid, &tProgramGrid::StatusText, this, &tProgrammingPage::StatusText);
    connect(mGrid, &tProgramGrid::Modified, this, &tProgrammingPage::Modified);
}

tProgrammingPage::~tProgrammingPage()
{
    // Runs before mEdit is destroyed with the members, so the grid never holds a pointer to a
    // freed edit.
    mGrid->SetProgram(nullptr);
}

void tProgrammingPage::Show(language::tProgram& program)
{
    // Detaching first keeps the grid from pointing at the old edit while the new one replaces it.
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
    // Closing the pop-up deletes it and its panel, so the returned pointer is good only until
    // then.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* panel = new tCommandPanel(popup);
    // Uses the level last given to SetLevel, so the pop-up offers the same commands as the strip.
    panel->SetLevel(mLevel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(panel);
    connect(panel, &tCommandPanel::ElementClicked, this, [this, popup](language::tElementCode code) {
        popup->close();
        mGrid->TakeNewElement(code);
    });
    connect(panel, &tCommandPanel::Hovered, this, &tProgrammingPage::StatusText);
    connect(panel, &tCommandPanel::MacroRequested, this, [this, popup](language::tElementCode code) {
        popup->close();
        Q_EMIT MacroRequested(code);
    });
    popup->move(globalPos);
    popup->show();
    return popup;
}

}  // namespace kortie::ui
