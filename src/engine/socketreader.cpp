#include "socketreader.h"

#include <utility>

SocketReader::SocketReader(std::unique_ptr<QTcpSocket> socket, int timeOut, qsizetype textLimit, std::stop_token stop,
                           QDeadlineTimer textEnd)
    : socket(std::move(socket)), waiter(std::move(stop), this->socket.get()), timeOut(timeOut), textLeft(textLimit),
      textEnd(textEnd) {}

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
    const auto wait = static_cast<int>(std::min(QDeadlineTimer(timeOut), textEnd).remainingTime());
    if (textEnd.hasExpired() || !waiter.until(settled, wait) || length == 0 || length > maxLineLength)
        return {};

    // Keeping a line takes memory however short it is, so a flood of empty ones must not get far.
    constexpr qsizetype leastCostOfLine = 16;
    textLeft -= std::max(length, leastCostOfLine);
    return textLeft < 0 ? QByteArray() : take(length);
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
    // Whatever handles the bytes grows to the size of the largest piece. After a backlog that would add up to a
    // megabyte for every stream.
    constexpr qsizetype largestPiece = 4 << 10;
    if (unread.isEmpty()) {
        waiter.until([this] { return socket->bytesAvailable() > 0 || !isConnected(); }, timeOut);
        unread = socket->readAll();
    }
    return take(std::min(unread.size(), largestPiece));
}

QByteArray SocketReader::take(qsizetype count) {
    if (count == unread.size())
        return std::exchange(unread, {});
    QByteArray piece = unread.first(count);
    unread.remove(0, count);
    return piece;
}

bool startsProxyBlock(const QByteArray& line, const char* casterStatus) {
    return line.contains("200 OK") && !line.contains(casterStatus);
}
