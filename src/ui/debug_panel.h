// The variable display in the lower panel of the run window: the toggle that switches it
// on, the drawers and baskets toggles, the paging buttons, and the pane of cells. What the
// cells say comes from the run's variables through runtime::DebugPage; the panel only
// measures the grid, paints and keeps the buttons in step with the view. The pane is
// recomputed when the run reports a slice, at most once a slice and never more often than
// the eye can follow; it never changes the run.
#pragma once

#include "runtime/debug_view.h"

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <array>

class QToolButton;

namespace kortie::runtime {
class tRunContext;
}

namespace kortie::ui {

// The pane of cells, 504 × 70 pixels.
class tDebugPane : public QWidget {
    Q_OBJECT

public:
    explicit tDebugPane(QWidget* parent = nullptr);

    // The grid: columns of cells as wide as a name of twelve characters and four values.
    int Columns() const;
    int Rows() const;
    int PageCells() const { return Columns() * Rows(); }
    QRect CellRect(int index) const;  // filled column by column
    // The part of a cell before the colon, whose ground is the colour of the type.
    QRect NameRect(int index) const;

    void SetColours(const std::array<QColor, 3>& colours);
    QColor Colour(language::tSymbolType type) const { return mColours[size_t(type)]; }
    // What the pane shows: the cells, or nothing (the button face) when `blank`.
    void Show(const runtime::tDebugPage& page, bool blank);
    const runtime::tDebugPage& Page() const { return mPage; }
    bool Blank() const { return mBlank; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    runtime::tDebugPage mPage;
    bool mBlank = true;
    std::array<QColor, 3> mColours{QColor(0, 255, 255), QColor(0, 255, 0), QColor(255, 255, 0)};

    QFont CellFont(bool basket) const;
    int NameWidth(const runtime::tDebugCell& cell) const;
};

// The display's controls and pane, laid over the left of the run window's button panel.
class tDebugPanel : public QWidget {
    Q_OBJECT

public:
    // The positions of the controls in the run window's client area.
    static constexpr QRect ShowArea{1, 333, 56, 22};
    static constexpr QRect DrawersArea{1, 355, 28, 22};
    static constexpr QRect BasketsArea{29, 355, 28, 22};
    static constexpr QRect PreviousArea{1, 377, 28, 22};
    static constexpr QRect NextArea{29, 377, 28, 22};
    static constexpr QRect PaneArea{60, 331, 504, 70};

    // `view` outlives the panel; `origin` is where the panel's parent lies in the client area.
    tDebugPanel(runtime::tDebugView& view, QPoint origin, QWidget* parent);

    // The settings shown and changed from now on; they outlive the panel.
    void SetView(runtime::tDebugView& view)
    {
        mView = &view;
        Refresh();
    }
    const runtime::tDebugView& View() const { return *mView; }

    // The run whose variables are shown; null when none is active.
    void SetContext(const runtime::tRunContext* ctx) { mCtx = ctx; }
    void SetColours(const std::array<QColor, 3>& colours) { mPane->SetColours(colours); }
    // A slice has run: the pane follows soon, and at once when it has not for a while.
    void SliceDone();
    // Reads the variables again and repaints the pane and the buttons now.
    void Refresh();

    tDebugPane* Pane() { return mPane; }
    QToolButton* ShowButton() { return mShow; }
    QToolButton* DrawersButton() { return mDrawers; }
    QToolButton* BasketsButton() { return mBaskets; }
    QToolButton* PreviousButton() { return mPrevious; }
    QToolButton* NextButton() { return mNext; }

private:
    runtime::tDebugView* mView;
    const runtime::tRunContext* mCtx = nullptr;
    tDebugPane* mPane;
    QToolButton* mShow;
    QToolButton* mDrawers;
    QToolButton* mBaskets;
    QToolButton* mPrevious;
    QToolButton* mNext;
    QTimer mLater;  // the refresh a slice asked for while the last one was recent
    bool mPending = false;

    void SyncButtons();
};

}  // namespace kortie::ui
