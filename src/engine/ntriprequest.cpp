/*
 * Opens a connection to a caster, directly or through the configured proxy, and sends it an HTTP
 * GET request with Basic authorization. `request` picks the host to connect to, lets `connectTo`
 * wait for the connection, sends what `requestText` has composed and returns the socket with the
 * reply still unread. A null result means failure, with the reason appended to `msg`. The caller
 * owns the socket.
 */
#include "ntriprequest.h"

#include "settings.h"
#include "timing.h"
#include "version.h"
#include "waiter.h"
#include "wallclock.h"

#include <QNetworkProxy>

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <numeric>
#include <utility>

namespace ntrip {
namespace {

// Bounds what Qt holds for a slow reader; once it is full, TCP flow control holds the sender back.
constexpr qint64 socketBufferSize = 64 << 10;

/// The number at the start of the text, whatever the locale; 0 when there is none.
double toDegrees(const QByteArray& text) {
    // `from_chars` accepts a minus sign but no plus sign.
    const QByteArray number = text.startsWith('+') ? text.sliced(1) : text;
    double value = 0;
    std::from_chars(number.begin(), number.end(), value);
    // `from_chars` also accepts "inf" and "nan", which must not reach the sentence.
    return std::isfinite(value) ? value : 0;
}

// The sign is dropped, so the caller has to add the hemisphere letter. With two degree digits,
// 48.5 becomes 29100000 steps and then "4830.0000".
std::string degreesAndMinutes(double angle, int degreeDigits) {
    // Rounding comes first, so that 59.99999 minutes carry into the degrees.
    constexpr double stepsPerMinute = 10000, stepsPerDegree = 60 * stepsPerMinute;
    const double steps = std::round(std::abs(angle) * stepsPerDegree);
    return fmt::format("{:0{}.0f}{:07.4f}", std::floor(steps / stepsPerDegree), degreeDigits,
                       std::fmod(steps, stepsPerDegree) / stepsPerMinute);
}

QByteArray ggaSentence(double latitude, double longitude) {
    // Folds the 0 to 360 convention into -180 to 180: 350 becomes -10 and is sent as 10 degrees
    // west. One turn at most is taken off.
    if (longitude > 180)
        longitude -= 360;
    else if (longitude < -180)
        longitude += 360;

    const std::string fields =
        fmt::format("GPGGA,{},{},{},{},{},1,05,1.00,+00100,M,10.000,M,,",
                    wallclock::localNow().toUTC().toString("hhmmss").toStdString(), degreesAndMinutes(latitude, 2),
                    latitude < 0 ? 'S' : 'N', degreesAndMinutes(longitude, 3), longitude < 0 ? 'W' : 'E');
    // The checksum is the XOR of the characters between `$` and `*`, which is why `fields`
    // contains neither.
    const int checksum = std::accumulate(fields.begin(), fields.end(), 0, std::bit_xor());
    return QByteArray::fromStdString(fmt::format("${}*{:02x}\r\n", fields, checksum));
}

/// The path as Latin-1 text. What would break the request line, or is not Latin-1, is percent-encoded.
QByteArray directTarget(const QString& path) {
    if (!path.startsWith('/'))
        return "/";
    QByteArray target;
    for (const char32_t c : path.toUcs4()) {
        // Line breaks and spaces would end the target early. U+00E9 stays the single byte E9,
        // while U+20AC becomes %E2%82%AC.
        const bool plain = c <= 0xFF && QChar::isPrint(c) && !QChar::isSpace(c);
        target += plain ? QByteArray(1, static_cast<char>(c)) : QUrl::toPercentEncoding(QString::fromUcs4(&c, 1));
    }
    return target;
}

// A proxy needs the absolute URL to know where to forward. The user information is left out
// because it travels in the Authorization header.
QByteArray proxyTarget(QUrl url) {
    url.setScheme("http");
    return url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// The fully encoded form is pure ASCII, so `toLatin1` loses nothing; decoding it then gives the
// UTF-8 bytes of name and password.
QByteArray credentials(const QUrl& url) {
    const QString encoded = url.userName(QUrl::FullyEncoded) + ':' + url.password(QUrl::FullyEncoded);
    return QByteArray::fromPercentEncoding(encoded.toLatin1());
}

std::unique_ptr<QTcpSocket> connectTo(const QString& host, int port, int timeOut, const std::stop_token& stop) {
    // A port outside 0 to 65535 is refused here, as the cast below would turn 70000 into 4464.
    if (stop.stop_requested() || !std::in_range<quint16>(port))
        return nullptr;
    auto socket = std::make_unique<QTcpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy); // the system's proxy settings have no say
    socket->setReadBufferSize(socketBufferSize);
    socket->connectToHost(host, static_cast<quint16>(port));

    const auto connected = [&] { return socket->state() == QAbstractSocket::ConnectedState; };
    // Failure counts as settled too, so a refused connection does not use up the whole timeout;
    // `connected` then tells the two outcomes apart.
    const auto settled = [&] { return connected() || socket->state() == QAbstractSocket::UnconnectedState; };
    const bool success = Waiter(stop, socket.get()).until(settled, timeOut) && connected();
    return success ? std::move(socket) : nullptr;
}

} // namespace

quint16 portOf(const QUrl& url) {
    return static_cast<quint16>(url.port(80));
}

QByteArray requestText(const QUrl& url, bool viaProxy, const QByteArray& latitude, const QByteArray& longitude,
                       const QByteArray& nmea) {
    const QString path = url.path();
    const bool isSkeleton = path.contains(".skl");

    QByteArray text = "GET " + (viaProxy ? proxyTarget(url) : directTarget(path)) + " HTTP/1.0\r\n";
    text += "User-Agent: NTRIP " + QByteArray(programVersion) + "\r\n";
    text += "Authorization: Basic " + credentials(url).toBase64() + "\r\n";
    if (isSkeleton)
        text += "Host: " + url.host(QUrl::FullyEncoded).toLatin1() + "\r\n";
    text += "\r\n";
    // The position follows the blank line that ends the header. It is sent only for a path with at
    // least two characters after the slash.
    if (nmea == "yes" && path.size() > 2 && !isSkeleton)
        text += ggaSentence(toDegrees(latitude), toDegrees(longitude));
    return text;
}

// `timeOut` applies to connecting and to writing separately, so the call can take about twice as
// long.
std::unique_ptr<QTcpSocket> request(const QUrl& url, const QByteArray& latitude, const QByteArray& longitude,
                                    const QByteArray& nmea, int timeOut, QString& msg, const std::stop_token& stop) {
    const QString proxyHost = settings::text(settings::proxyHost);
    const bool viaProxy = !proxyHost.isEmpty();

    std::unique_ptr<QTcpSocket> socket;
    // An unusable URL leaves `socket` null and is reported like a failed connection.
    if (url.isValid() && !url.host().isEmpty()) {
        socket = viaProxy ? connectTo(proxyHost, settings::integer(settings::proxyPort), timeOut, stop)
                          : connectTo(url.host(), portOf(url), timeOut, stop);
    }
    if (!socket) {
        msg += "Connect timeout\n";
        return nullptr;
    }

    const QByteArray text = requestText(url, viaProxy, latitude, longitude, nmea);
    msg += QString::fromLatin1(text);
    socket->write(text);
    // `write` only queues the text. Zero bytes left means that the system has taken them, not that
    // the caster has answered.
    if (!Waiter(stop, socket.get()).until([&] { return socket->bytesToWrite() == 0; }, timeOut)) {
        msg += "Write timeout\n";
        return nullptr;
    }
    return socket;
}

// With `nmea` empty no position is sent, so the coordinates are not used; the messages are
// dropped.
std::unique_ptr<QTcpSocket> requestDownload(const QUrl& url, const std::stop_token& stop) {
    QString msg;
    return request(url, {}, {}, {}, timing.downloadTimeOut, msg, stop);
}

} // namespace ntrip
