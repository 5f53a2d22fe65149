#include "ui/qt_run_host.h"

#include <QCursor>

#include "base/text.h"
#include "runtime/run_codes.h"
#include "runtime/run_engine.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace kortie::ui {

namespace {

enum : int {
    TextYesButton = 9709,
    TextNoButton = 9710,
};


// A wait looks at the run's state at least this often, so that a run ended by anything
// other than a wake (a message box's answer, an error in a nested slice) is noticed.
constexpr int64_t LongestWaitTurnMs = 50;

bool SaveResult(const QString& path, const QString& text, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = Text(TextCannotSave).arg(path, file.errorString());
    return false;
}

}  // namespace

tQtRunHost::tQtRunHost(std::unique_ptr<platform::tSoundPlayer> player)
    : mPlayer(player ? std::move(player) : platform::CreateSoundPlayer())
{
}

tQtRunHost::~tQtRunHost() = default;

bool tQtRunHost::StartResultFile(const QString& path, QString* error)
{
    return SaveResult(path, QString(), error);
}

void tQtRunHost::Wake()
{
    ++mWakes;
    if (mLoop)
        mLoop->quit();
}

QDateTime tQtRunHost::CurrentDateTime() const
{
    return QDateTime::currentDateTime();
}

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
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(std::min(left, LongestWaitTurnMs)));
        QEventLoop* outer = std::exchange(mLoop, &loop);
        loop.exec();
        mLoop = outer;
    }
}

bool tQtRunHost::AskStop(const QString& caption, const QString& text)
{
    if (Evaluating()) {
        WriteResult(text);
        return false;
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, mWindow);
    box.button(QMessageBox::Yes)->setText(Text(TextYesButton));
    box.button(QMessageBox::No)->setText(Text(TextNoButton));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void tQtRunHost::ShowMessage(const QString& caption, const QString& text)
{
    if (Evaluating()) {
        WriteResult(text);
        return;
    }
    // The message ends the run: the window goes first, so the message stands alone.
    if (mWindow)
        mWindow->hide();
    const bool stopped = caption == Text(runtime::TextStoppedCaption);
    QMessageBox box(stopped ? QMessageBox::Information : QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    mWindow);
    box.exec();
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
    QCursor::setPos(mWindow->mapToGlobal((scenePoint + QPointF(20, 20)).toPoint()));
}

}  // namespace kortie::ui
