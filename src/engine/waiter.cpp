/*
 * Sleeps in a local event loop that socket signals, a single-shot timer and a stop request all
 * quit; after each wake-up the condition is tested again.
 */
#include "waiter.h"

#include <QAbstractSocket>

// A stop callback runs in the thread that requests the stop, so the quit is queued for the thread
// that owns the loop.
Waiter::Waiter(std::stop_token stop, const QAbstractSocket* socket)
    : stop(std::move(stop)),
      wakeOnStop(this->stop, [this] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); }) {
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (socket) {
        QObject::connect(socket, &QAbstractSocket::stateChanged, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QAbstractSocket::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QAbstractSocket::bytesWritten, &loop, &QEventLoop::quit);
    }
}

bool Waiter::until(const std::function<bool()>& done, int timeOut) {
    deadline.start(timeOut);
    // The condition is tested before the timer, so one that is met just as the time runs out still
    // counts as success.
    while (!stop.stop_requested()) {
        if (done())
            return true;
        // The loop refuses to run once the application is quitting.
        if (!deadline.isActive() || loop.exec(QEventLoop::ExcludeUserInputEvents) < 0)
            break;
    }
    return false;
}

bool Waiter::pause(int milliseconds) {
    until([] { return false; }, milliseconds);
    return !stop.stop_requested();
}
