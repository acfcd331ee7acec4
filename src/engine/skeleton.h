#pragma once

#include <QByteArrayList>
#include <QUrl>

#include <optional>
#include <stop_token>

class SocketReader;

/// RINEX header skeletons: the station records that a stream does not carry, as lines without their line feed.
namespace skeleton {

/// The lines of a personal skeleton, through "END OF HEADER". Nothing when the file cannot be opened.
std::optional<QByteArrayList> readFile(const QString& path);

struct Download {
    bool answered = false;
    QByteArrayList lines; ///< empty when the answer was no skeleton
};

/// Fetches a stream's public skeleton from the address that the caster's source-table names for its network.
/// Nothing when there is no such address, the request fails, or the skeleton breaks off.
std::optional<Download> download(const QUrl& stream, const std::stop_token& stop);

/// The reading half of `download`.
std::optional<Download> readAnswer(SocketReader& reader);

} // namespace skeleton
