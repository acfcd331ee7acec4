#pragma once

#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <stop_token>

/// The client side of NTRIP version 1. Any thread may use it.
namespace ntrip {

/// Connects to the caster, or to the configured proxy, and sends the request for `url`. Blocks for up to `timeOut`
/// milliseconds each for the connection and the write, and returns null when either fails.
///
/// The request text or the reason of a failure is appended to `msg`, which thus holds the password: never log it.
std::unique_ptr<QTcpSocket> request(const QUrl& url, const QByteArray& latitude, const QByteArray& longitude,
                                    const QByteArray& nmea, int timeOut, QString& msg, const std::stop_token& stop);

/// The request for a source-table or a skeleton file.
std::unique_ptr<QTcpSocket> requestDownload(const QUrl& url, const std::stop_token& stop);

/// With `nmea` "yes", the request for a stream is followed by a GGA sentence for the position and the current time.
QByteArray requestText(const QUrl& url, bool viaProxy, const QByteArray& latitude, const QByteArray& longitude,
                       const QByteArray& nmea);

/// The URL's port, or else that of HTTP.
quint16 portOf(const QUrl& url);

} // namespace ntrip
