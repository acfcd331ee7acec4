#pragma once

#include <QString>
#include <QUrl>

#include <optional>

/// One element of the "mountPoints" option: "//user:password@host:port/mountpoint format latitude longitude nmea".
///
/// The texts are kept as they were stored, because QUrl does not give them back character for character.
struct StreamEntry {
    static constexpr int fieldCount = 5;

    QString account; ///< percent-encoded "user:password" or "user"; may be empty
    QString address; ///< "host:port/mountpoint"; the port may be missing
    QString format;
    QString latitude;  ///< decimal degrees north
    QString longitude; ///< decimal degrees east
    QString nmea;      ///< "yes" when the caster wants the client's position

    /// Nothing when the text has fewer than `requiredFields` fields.
    static std::optional<StreamEntry> parse(const QString& text, int requiredFields = fieldCount);

    static QString makeAccount(const QString& user, const QString& password);
    static QString makeAddress(const QString& host, int port, const QString& mountpoint);

    /// The stored form. It has five fields whatever the members hold.
    QString toString() const;

    QUrl url() const;
};

/// The mountpoint that a stream's URL names.
QString mountpointOf(const QUrl& url);
