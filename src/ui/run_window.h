// The window a program runs in: the run-time scene at its natural size inside a margin,
// and below it a panel with the variable display and the pause and end buttons. The window drives its engine: a
// 50 ms tick, a precise timer aimed at the moment the next statement is due, and slices
// back to back while the schedule is already due, so that a program at top speed runs
// about as fast as without a window. A slice is never entered twice (a message box inside
// one pumps events). The run ends once: the window then closes and reports the outcome.
#pragma once

#include "language/program.h"
#include "runtime/debug_view.h"
#include "runtime/run_engine.h"
#include "ui/qt_run_host.h"
#include "ui/scene_view.h"

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QToolButton;

namespace kortie::ui {

class tDebugPanel;

class tRunWindow : public QWidget {
    Q_OBJECT

public:
    // The client area's size and where the scene and the button panel lie in it.
    static constexpr int ClientWidth = 625;
    static constexpr int ClientHeight = 400;
    static constexpr QRect SceneArea{20, 20, 585, 290};
    static constexpr QRect PanelArea{0, 330, 625, 70};

    // `projectName` is the caption; `player` plays sounds (null: the system's player).
    tRunWindow(const QString& projectName, const language::tProgram& program, world::tBankTable& banks,
               runtime::tRunOptions options, std::unique_ptr<platform::tSoundPlayer> player = nullptr,
               QWidget* parent = nullptr);
    ~tRunWindow() override;

    tQtRunHost& Host() { return mHost; }
    runtime::tRunEngine& Engine() { return *mEngine; }
    tSceneView* View() { return mView; }
    QToolButton* PauseButton() { return mPauseButton; }
    QToolButton* EndButton() { return mEndButton; }
    bool Finished() const { return mFinished; }
    tDebugPanel* DebugPanel() { return mDebug; }
    // The variable display's settings, kept by the caller across runs (the window keeps its
    // own until then), and the colours of integer, real and string variables.
    void SetDebugView(runtime::tDebugView& view);
    void SetDebugColours(const std::array<QColor, 3>& colours);

    // Shows the window and starts the run.
    void Start();
    // After a normal end the final scene stays on show until a key, a click or the end
    // button; the run is reported then.
    void SetHoldAtEnd(bool hold) { mHoldAtEnd = hold; }
    bool Holding() const { return mHolding; }

Q_SIGNALS:
    // The run is over and the window closed; any message has been shown already.
    // Receivers must not delete the window at once (deleteLater is fine).
    void RunFinished(const kortie::runtime::tRunOutcome& outcome);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Tab and Backtab are keys for the program, not moves of the focus.
    bool focusNextPrevChild(bool next) override;

private:
    tQtRunHost mHost;
    std::unique_ptr<runtime::tRunEngine> mEngine;
    tSceneView* mView;
    QToolButton* mPauseButton;
    QToolButton* mEndButton;
    QTimer mTick;   // the steady 50 ms slice
    QTimer mDue;    // aimed at the next due moment
    QTimer mBurst;  // the next slice at once, while the schedule is due
    bool mInSlice = false;
    bool mFinished = false;
    bool mHoldAtEnd = false;
    bool mHolding = false;
    QWidget* mPanel = nullptr;
    runtime::tDebugView mOwnDebugView;
    tDebugPanel* mDebug = nullptr;

    void BuildPanel();
    // One slice, then the end of the run or the timer for the next one.
    void Drive();
    // A slice as soon as the event loop comes round (after a key, a button, the start).
    void Kick();
    void ScheduleNext();
    void SyncPauseButton();
    void PauseToggled(bool paused);
    // A key pressed or released, passed to the run.
    void PassKey(QKeyEvent* event, bool pressed);
    // After a key or button reached the run: a waiting statement wakes, the pause button
    // shows the run's state, and the run ends or goes on at once.
    void AfterInput();
    // A mouse button pressed or released over the scene or its margins, passed to the run.
    void PassMouseButton(QMouseEvent* event, bool pressed);
    // Stops the timers and reports the outcome; closes the window unless it is closing
    // or holds the final scene.
    void FinishRun(bool closing);
    // Ends the hold of the final scene: the window closes and the run is reported.
    void EndHold();
};

}  // namespace kortie::ui
