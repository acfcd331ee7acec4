#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <stop_token>

class QAbstractSocket;

/// Puts its thread to sleep until a socket has news, a deadline passes or a stop is requested from any thread.
///
/// The thread's events are processed meanwhile, except for user input.
class Waiter {
public:
    explicit Waiter(std::stop_token stop, const QAbstractSocket* socket = nullptr);

    /// Returns true as soon as `done` does, false after `timeOut` milliseconds or a stop request.
    bool until(const std::function<bool()>& done, int timeOut);

    /// Returns false when a stop request has cut the pause short.
    bool pause(int milliseconds);

private:
    std::stop_token stop;
    QEventLoop loop;
    QTimer deadline;
    std::stop_callback<std::function<void()>> wakeOnStop;
};
