#pragma once

#include <QStringList>

// The names that tell the streams of a run apart. `entries` is the "mountPoints" option that the run began with: names
// that follow from different lists can collide. Any thread may ask for them.

/// The identifier of the stream at position `iMount`: its mountpoint, whose last character is replaced by a number if
/// earlier entries have the same one. No two streams get the same identifier.
QByteArray stationIdentifier(const QString& mountpoint, int iMount, const QStringList& entries);

/// The two parts of a RINEX file name that stand for the station.
struct RinexStationName {
    QString id4;    ///< the first four characters of the identifier
    QString suffix; ///< "_" and the rest of the identifier, where `id4` alone might be ambiguous
};

RinexStationName rinexStationName(const QByteArray& staID, const QStringList& entries);
