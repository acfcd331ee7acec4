#include "socketreader.h"

#include <utility>

SocketReader::SocketReader(std::unique_ptr<QTcpSocket> socket, int timeOut, qsizetype textLimit, std::stop_token stop)
    : socket(std::move(socket)), waiter(std::move(stop), this->socket.get()), timeOut(timeOut), textLeft(textLimit) {}

QByteArray SocketReader::readLine() {
    qsizetype length = 0;
    const auto settled = [&] {
        length = unread.indexOf('\n') + 1;
        if (length == 0) {
            unread += socket->readAll();
            length = unread.indexOf('\n') + 1;
        }
        return length > 0 || unread.size() >= maxLineLength || !isConnected();
    };
    if (!waiter.until(settled, timeOut) || length == 0 || length > maxLineLength)
        return {};

    // Keeping a line takes memory however short it is, so a flood of empty ones must not get far.
    constexpr qsizetype leastCostOfLine = 16;
    textLeft -= std::max(length, leastCostOfLine);
    if (textLeft < 0)
        return {};

    QByteArray line = unread.first(length);
    unread.remove(0, length);
    return line;
}

QByteArray SocketReader::unfinishedLine() const {
    return isConnected() || unread.contains('\n') || unread.size() >= maxLineLength ? QByteArray() : unread;
}

bool SocketReader::skipHeaderBlock() {
    for (QByteArray line = readLine(); !line.isEmpty(); line = readLine()) {
        if (line.trimmed().isEmpty())
            return true;
    }
    return false;
}

QByteArray SocketReader::readBytes() {
    if (!unread.isEmpty())
        return std::exchange(unread, {});
    waiter.until([this] { return socket->bytesAvailable() > 0 || !isConnected(); }, timeOut);
    return socket->readAll();
}

bool startsProxyBlock(const QByteArray& line, const char* casterStatus) {
    return line.contains("200 OK") && !line.contains(casterStatus);
}
