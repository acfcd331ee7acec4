#pragma once

#include "waiter.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <memory>

/// Reads a peer's answer, in the socket's thread. Every wait ends at the time-out or on a stop request, and the peer
/// cannot make it hold more than a bounded amount.
class SocketReader {
public:
    static constexpr qsizetype maxLineLength = 64 << 10;

    /// `textLimit`, in bytes, and `textEnd` are for all lines together.
    SocketReader(std::unique_ptr<QTcpSocket> socket, int timeOut, qsizetype textLimit, std::stop_token stop,
                 QDeadlineTimer textEnd = QDeadlineTimer::Forever);

    /// The next line with its line end. Empty when it does not come whole and in time, or breaks a limit.
    QByteArray readLine();

    /// After `readLine` has failed: what the peer sent behind its last line end before it closed the connection.
    QByteArray unfinishedLine() const;

    /// Reads through the empty line that ends a block of HTTP header lines. Returns false when it does not come.
    bool skipHeaderBlock();

    /// The next bytes that have arrived, also after the connection has closed. Waits if there are none; empty when none
    /// come.
    QByteArray readBytes();

    bool isConnected() const { return socket->state() == QAbstractSocket::ConnectedState; }

private:
    QByteArray take(qsizetype count);

    std::unique_ptr<QTcpSocket> socket;
    Waiter waiter;
    int timeOut;
    qsizetype textLeft;
    QDeadlineTimer textEnd;
    QByteArray unread;
};

/// Whether a line is the status line that an HTTP proxy puts before the answer of a caster, whose own status line is
/// `casterStatus`.
bool startsProxyBlock(const QByteArray& line, const char* casterStatus);
