/*
 * Carries out a program run's requests on Qt: media, waits, input, questions and messages. Media
 * channel 0 is wave, 1 MIDI, 2 CD and 3 video; any other number is ignored. The first three
 * players are made only on first use, and stopping or pausing never creates them. Each wait or
 * dialog runs a nested event loop inside a tNestedScope. Waits and the video probe store their
 * loop in mLoop, so Wake can end the current turn. In evaluation mode questions and messages are
 * written to the result file instead of being shown.
 */
#include "ui/qt_run_host.h"

#include "formats/midi_file.h"
#include "formats/wave_file.h"
#include "platform/media_probe.h"
#include "ui/video_panel.h"

#include <QCursor>
#include <QFileInfo>

#include "base/safe_save.h"
#include "base/text.h"
#include "gfx/text_font.h"
#include "runtime/run_codes.h"
#include "runtime/run_engine.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace kortie::ui {

namespace {

// A wait looks at the run's state at least this often, so that a run ended by anything
// other than a wake (a message box's answer, an error in a nested slice) is noticed.
constexpr int64_t LongestWaitTurnMs = 50;

// Returns whether the save worked; the error text is copied only when the caller passes somewhere
// to put it.
bool SaveResult(const QString& path, const QString& text, QString* error)
{
    // The exact name the caller gave: a marking script reads back the file it named.
    const tSaveResult saved = SaveFileAtomically(path, text.toUtf8(), tSaveName::Exact);
    if (!saved.ok && error)
        *error = saved.error;
    return saved.ok;
}

}  // namespace

tQtRunHost::tQtRunHost(std::unique_ptr<platform::tSoundPlayer> player)
    : mPlayer(player ? std::move(player) : platform::CreateSoundPlayer())
{
}

tQtRunHost::~tQtRunHost() = default;

platform::tWaveRangePlayer& tQtRunHost::WavePlayer()
{
    if (!mWave)
        mWave = std::make_unique<platform::tWaveRangePlayer>();
    return *mWave;
}

platform::tMidiPlayer& tQtRunHost::MidiPlayer()
{
    if (!mMidi)
        mMidi = std::make_unique<platform::tMidiPlayer>();
    return *mMidi;
}

platform::tCdDrive& tQtRunHost::CdDrive()
{
    if (!mCd)
        mCd = std::make_unique<platform::tCdDrive>();
    return *mCd;
}

std::optional<int64_t> tQtRunHost::VideoLengthMs(const QString& file)
{
    const QFileInfo info(file);
    // Path, size and modification time together form the key, so a replaced file whose size or
    // time changed is probed again.
    const QString key = info.absoluteFilePath() + u'\n' + QString::number(info.size()) + u'\n' +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
    if (const auto known = mVideoLengths.constFind(key); known != mVideoLengths.constEnd())
        return *known;
    platform::tMediaProbe probe(file);
    const int64_t until = mClock.NowMs() + VideoProbeLimitMs;
    // A wake (a key, the pause button) does not end the probe: only the run's end does.
    while (!probe.Done() && (!mEngine || mEngine->Running())) {
        const int64_t left = until - mClock.NowMs();
        if (left <= 0)
            break;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&probe, &platform::tMediaProbe::Finished, &loop, &QEventLoop::quit);
        // Each turn ends after at most 50 ms or as soon as the probe finishes, so the run's end is
        // noticed within one turn.
        timer.start(int(std::min(left, LongestWaitTurnMs)));
        // The probe's loop becomes mLoop for this turn, so a wake quits the turn; the while test
        // still keeps probing.
        QEventLoop* outer = std::exchange(mLoop, &loop);
        const tNestedScope nested(mNested);
        loop.exec();
        mLoop = outer;
    }
    if (mEngine && !mEngine->Running())
        throw tError(tErrorKind::Stop, 0);
    if (probe.Done())
        mVideoLengths.insert(key, probe.LengthMs());
    return probe.LengthMs();
}

platform::tSampleRange WaveSampleRange(const formats::tWaveInfo& info, int64_t fromMs, int64_t toMs)
{
    platform::tSampleRange range;
    range.sample = platform::tSampleRange::tSample(int(info.sample));
    range.channels = info.channels;
    range.sampleRate = info.sampleRate;
    range.bytesPerFrame = info.bytesPerFrame;
    const int64_t first = info.FrameAt(fromMs);
    // The start byte is the data offset plus whole frames: frame 44100 at 4 bytes per frame lies
    // 176400 bytes into the data.
    range.offset = info.dataOffset + first * info.bytesPerFrame;
    // An end at or before the start gives zero frames rather than a negative count.
    range.frames = std::max<int64_t>(0, info.FrameAt(toMs) - first);
    return range;
}

void tQtRunHost::MediaPlay(const runtime::tMediaPlay& play)
{
    // A file the engine has measured but the player cannot open is timed all the same.
    if (play.channel == 1) {
        try {
            // The file is read and converted here, and any tError along the way just stops the
            // MIDI player.
            MidiPlayer().Play(std::make_shared<const platform::tMidiSequence>(
                                  formats::MidiSequence(formats::ReadMidiFile(play.file))),
                              play.fromMs, play.toMs);
        } catch (const tError&) {
            MidiPlayer().Stop();
        }
        return;
    }
    if (play.channel == 2) {
        // A drive that will not play is timed by the engine all the same.
        CdDrive().Play(play.track);
        return;
    }
    if (play.channel == 3) {
        // A repeat of the video plays again in its panel; another video gets a new one.
        if (mVideo && !mVideo->Shows(play.file, play.rect, play.stretch))
            delete mVideo;
        // Without a view there is nowhere to show a panel, and the request is dropped.
        if (!mView)
            return;
        if (!mVideo)
            mVideo = new tVideoPanel(mView, play.rect, play.stretch);
        mVideo->Play(play.file, play.fromMs, play.toMs);
        return;
    }
    if (play.channel != 0)
        return;
    try {
        // A file whose wave header cannot be read stops the wave player instead of raising the
        // error.
        WavePlayer().Play(play.file, WaveSampleRange(formats::ReadWaveInfo(play.file), play.fromMs, play.toMs));
    } catch (const tError&) {
        WavePlayer().Stop();
    }
}

void tQtRunHost::MediaStop(int channel)
{
    if (channel == 0 && mWave)
        mWave->Stop();
    if (channel == 1 && mMidi)
        mMidi->Stop();
    if (channel == 2 && mCd)
        mCd->Stop();
    if (channel == 3)
        delete mVideo;
}

void tQtRunHost::MediaPause(int channel, bool paused)
{
    if (channel == 0 && mWave)
        mWave->SetPaused(paused);
    if (channel == 1 && mMidi)
        mMidi->SetPaused(paused);
    if (channel == 2 && mCd)
        mCd->SetPaused(paused);
    if (channel == 3 && mVideo)
        mVideo->SetPaused(paused);
}

bool tQtRunHost::StartResultFile(const QString& path, QString* error)
{
    // Saving an empty text leaves the result file existing and empty before the run writes to it.
    return SaveResult(path, QString(), error);
}

namespace {

// Ends the input window's loop at Enter or Esc, before the run window could take either
// key for the program.
class tInputKeys final : public QObject {
public:
    // Keeps references, so it must not outlive the loop and flag it is given; ReadInput makes all
    // three in one scope.
    tInputKeys(QEventLoop& loop, bool& cancelled) : mLoop(loop), mCancelled(cancelled) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // Enter ends the input as accepted and Esc as cancelled; returning true keeps the
                // key from the run window.
                mCancelled = key == Qt::Key_Escape;
                mLoop.quit();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& mLoop;
    bool& mCancelled;
};

}  // namespace

runtime::tInputResult tQtRunHost::ReadInput(const runtime::tInputRequest& request)
{
    // Nobody can type in evaluation mode: the window counts as closed with Esc at once.
    if (mEvaluating || !mWindow)
        return {QString(), true};
    QLineEdit edit(mWindow);
    edit.setFrame(false);
    edit.setFont(gfx::tTextFont(u"FixedSys", 10).Font());
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, request.background);
    palette.setColor(QPalette::Text, request.foreground);
    edit.setPalette(palette);
    edit.setMaxLength(request.maxLength);
    if (request.numeric)
        edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-]*")), &edit));
    edit.setText(request.text.left(request.maxLength));
    // A negative caret selects the whole starting text, so typing replaces it.
    if (request.caret < 0)
        edit.selectAll();
    else
        edit.setCursorPosition(request.caret);
    edit.setGeometry(request.box);

    const tNestedScope nested(mNested);
    // mLoop is not set to this loop, so a wake does not end the input.
    QEventLoop loop;
    bool cancelled = false;
    tInputKeys keys(loop, cancelled);
    edit.installEventFilter(&keys);
    // The run may end meanwhile (the end button, the window closed).
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!mWindow || (mEngine && !mEngine->Running())) {
            cancelled = true;
            loop.quit();
        }
    });
    // Checks every 50 ms whether the window is gone or the run has ended, and counts either as a
    // cancel.
    watch.start(50);
    edit.show();
    edit.setFocus(Qt::OtherFocusReason);
    loop.exec();
    // A cancelled numeric input gives empty text, while other cancelled input keeps what was
    // typed.
    const QString text = cancelled && request.numeric ? QString() : edit.text();
    if (mWindow)
        mWindow->setFocus(Qt::OtherFocusReason);
    return {text, cancelled};
}

void tQtRunHost::Wake()
{
    // The counter records a wake even when no loop is running, so WaitUntil still sees it on its
    // next check.
    ++mWakes;
    if (mLoop)
        mLoop->quit();
}

QDateTime tQtRunHost::CurrentDateTime() const
{
    return QDateTime::currentDateTime();
}

// Returns at dueMs, after any wake since the call, or when the run ends. A wait of 120 ms runs
// turns of 50, 50 and 20 ms.
void tQtRunHost::WaitUntil(int64_t dueMs)
{
    const uint64_t wakes = mWakes;
    while (mWakes == wakes && (!mEngine || mEngine->Running())) {
        const int64_t left = dueMs - mClock.NowMs();
        if (left <= 0)
            break;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // A precise timer keeps each turn close to its requested length.
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(std::min(left, LongestWaitTurnMs)));
        QEventLoop* outer = std::exchange(mLoop, &loop);
        const tNestedScope nested(mNested);
        loop.exec();
        mLoop = outer;
    }
}

namespace {

// A question with the system's "Tak" and "Nie", answered by Enter with `defaultButton` and by
// Esc with "Nie".
QMessageBox* NewYesNoBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent,
                         QMessageBox::StandardButton defaultButton)
{
    auto* box = new QMessageBox(icon, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box->button(QMessageBox::Yes)->setText(Text(TextYesButton));
    box->button(QMessageBox::No)->setText(Text(TextNoButton));
    box->setDefaultButton(defaultButton);
    // Esc, or closing the box, answers "Nie" whatever the default button is.
    box->setEscapeButton(QMessageBox::No);
    return box;
}

}  // namespace

bool tQtRunHost::AskStop(const QString& caption, const QString& text)
{
    // In evaluation the question goes to the result file and is answered no.
    if (Evaluating()) {
        WriteResult(text);
        return false;
    }
    // Enter answers yes here, while Confirm makes no the default.
    return RunBox(NewYesNoBox(QMessageBox::Question, caption, text, mWindow, QMessageBox::Yes)) == QMessageBox::Yes;
}

QMessageBox* NewAllowStartBox(QWidget* parent, const QString& commandLine)
{
    return NewYesNoBox(QMessageBox::Warning, Text(TextAllowStartCaption), Text(TextAllowStart).arg(commandLine), parent,
                       QMessageBox::No);
}

bool tQtRunHost::Confirm(const QString& caption, const QString& text)
{
    if (Evaluating()) {
        WriteResult(text);
        return false;
    }
    return RunBox(NewYesNoBox(QMessageBox::Question, caption, text, mWindow, QMessageBox::No)) == QMessageBox::Yes;
}

bool tQtRunHost::AllowStart(const QString& commandLine)
{
    if (Evaluating()) {
        // In evaluation the answer is mAllowStart, and the request is written to the result file
        // only when it is refused.
        if (!mAllowStart)
            WriteResult(Text(TextAllowStart).arg(commandLine));
        return mAllowStart;
    }
    return RunBox(NewAllowStartBox(mWindow, commandLine)) == QMessageBox::Yes;
}

int tQtRunHost::RunBox(QMessageBox* box)
{
    // The guard means the box is deleted only if it still exists once exec returns.
    const QPointer<QMessageBox> guard(box);
    const tNestedScope nested(mNested);
    const int answer = box->exec();
    delete guard.data();
    return answer;
}

void tQtRunHost::ShowMessage(const QString& caption, const QString& text)
{
    if (Evaluating()) {
        WriteResult(text);
        return;
    }
    // When mMessagesToCaller is set, nothing is written or shown.
    if (mMessagesToCaller)
        return;
    // The message ends the run: the window goes first, so the message stands alone.
    if (mWindow)
        mWindow->hide();
    // The stopped caption gets the information icon; any other caption is shown as an error.
    const bool stopped = caption == Text(TextStoppedCaption);
    RunBox(new QMessageBox(stopped ? QMessageBox::Information : QMessageBox::Critical, caption, text,
                           QMessageBox::Ok, mWindow));
}

void tQtRunHost::Beep(int)
{
    QApplication::beep();
}

void tQtRunHost::WriteResult(const QString& text)
{
    if (mResultFile.isEmpty())
        return;
    QString error;
    if (!SaveResult(mResultFile, text, &error))
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
}

void tQtRunHost::MovePointer(QPointF scenePoint)
{
    // The scene lies 20 pixels inside the run window; in evaluation mode nothing moves.
    if (!mWindow || mEvaluating)
        return;
    // Scene point (0, 0) lands at (20, 20) in the window before it is mapped to screen
    // coordinates.
    QCursor::setPos(mWindow->mapToGlobal((scenePoint + QPointF(20, 20)).toPoint()));
}

}  // namespace kortie::ui
