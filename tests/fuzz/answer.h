#pragma once

#include "fuzzing.h"
#include "socketreader.h"

#include <QCoreApplication>

#include <sys/socket.h>
#include <unistd.h>

/// A reader on a real socket whose peer has sent these bytes and closed the connection.
inline SocketReader answerOf(std::string_view bytes) {
    static int argc = 0;
    static char* argv[] = {nullptr};
    static const QCoreApplication app(argc, argv);

    int ends[2];
    require(socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0);
    send(ends[0], bytes.data(), bytes.size(), MSG_DONTWAIT);
    close(ends[0]);
    auto socket = std::make_unique<QTcpSocket>();
    require(socket->setSocketDescriptor(ends[1]));

    constexpr int timeOut = 60'000, smallLimit = 3000;
    return SocketReader(std::move(socket), timeOut, smallLimit, {});
}
