// Runs the event loop of a test until a condition holds or a time is up, so that queued
// word from another thread (a player's "played to the end") can arrive.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace kortie::test {

// Whether `done` held within `ms` milliseconds.
template <typename F>
bool RunEvents(int ms, F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

}  // namespace kortie::test
