#pragma once

#include <QStringList>

#include <stop_token>

class SocketReader;

/// A caster's list of its streams (STR records) and networks (NET records). Any thread may use it.
namespace sourcetable {

// Positions of the fields that are read. They are separated by ";", and field 0 is the kind of record.
enum StreamField { Mountpoint = 1, Format = 3, Network = 7, Latitude = 9, Longitude = 10, Nmea = 11 };
enum NetworkField { Identifier = 1, SkeletonAddress = 6, RegistrationAddress = 7 };

/// Gives the lines of a caster's table, with their line ends. Unless `alwaysRead` is set, the last download from that
/// host will do, or else the outcome of the one under way. There is one download at a time for each host.
///
/// Returns -1 when no request could be made or a stop was requested, else 0, whatever the answer was.
int getFullTable(const QString& casterHost, int casterPort, QStringList& allLines, bool alwaysRead,
                 const std::stop_token& stop = {});

/// The lines of an answer. One that is no source-table gives its status line only.
QStringList readAnswer(SocketReader& reader);

bool isStream(const QString& line);

/// A field of the NET record of the network that a mountpoint belongs to; empty when the table has none.
QString networkField(const QStringList& lines, const QString& mountpoint, NetworkField field);

} // namespace sourcetable
