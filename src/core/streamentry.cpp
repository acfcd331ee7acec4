/*
 * Converts a stream's entry between its stored line of text and its parts. Parsing splits the line
 * at single blanks and the location at the "@"; writing joins the parts again and replaces blanks
 * inside them, so that the field count survives a round trip. Account and address are
 * percent-encoded when they are made from user input, and stay encoded until a URL is built from
 * them.
 */
#include "streamentry.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

QString percentEncoded(const QString& text, const QByteArray& keep = {}) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

QString withoutBlanks(QString field) {
    std::replace_if(
        field.begin(), field.end(), [](QChar c) { return c.isSpace(); }, QChar('_'));
    return field;
}

} // namespace

std::optional<StreamEntry> StreamEntry::parse(const QString& text, int requiredFields) {
    // Empty parts are kept, so two adjacent blanks stand for an empty field and the later fields
    // hold their places.
    const QStringList fields = text.split(' ');
    if (fields.size() < requiredFields)
        return std::nullopt;

    const QString location = fields[0].contains("//") ? fields[0].section("//", 1) : fields[0];
    // A password typed into the file may hold a bare "/" or "@". Taking the last "@" before the mountpoint keeps all
    // of it out of the address, which is shown and logged.
    const qsizetype at = location.lastIndexOf('@', location.lastIndexOf('/'));
    // For "u:p@h:80/M" the "@" is at 3, giving account "u:p" and address "h:80/M". Without one,
    // `at` is -1: the account is empty and the address is the whole location.
    return StreamEntry{.account = location.first(std::max<qsizetype>(at, 0)),
                       .address = location.sliced(at + 1),
                       .format = fields.value(1),
                       .latitude = fields.value(2),
                       .longitude = fields.value(3),
                       .nmea = fields.value(4)};
}

QString StreamEntry::makeAccount(const QString& user, const QString& password) {
    return password.isEmpty() ? percentEncoded(user) : percentEncoded(user) + ':' + percentEncoded(password);
}

QString StreamEntry::makeAddress(const QString& host, int port, const QString& mountpoint) {
    QString address = percentEncoded(host.trimmed().toLower(), ":[]");
    // A bare "::1" becomes "[::1]", since its colons could not be told from the one before the
    // port.
    if (address.contains(':') && !address.startsWith('['))
        address = '[' + address + ']'; // IPv6
    // A port outside 0 to 65535, such as -1, is left out of the address.
    if (port >= 0 && port <= std::numeric_limits<quint16>::max())
        address += ':' + QString::number(port);
    return address + '/' + percentEncoded(mountpoint, "!$&'()*+,;=:");
}

QString StreamEntry::toString() const {
    QString location = "//" + (account.isEmpty() ? address : account + '@' + address);
    return QStringList{location.replace(' ', "%20"), withoutBlanks(format), withoutBlanks(latitude.trimmed()),
                       withoutBlanks(longitude.trimmed()), withoutBlanks(nmea)}
        .join(' ');
}

QUrl StreamEntry::url() const {
    QUrl url("//" + address);
    if (url.isValid() && !account.isEmpty())
        url.setUserInfo(account);
    return url;
}

QString mountpointOf(const QUrl& url) {
    return url.path().mid(1);
}
