/*
 * Gets header skeletons from a local file or from the network. `download` looks up the address in
 * the caster's source-table, requests the file and passes the connection to `readAnswer`. That
 * function swaps the version record for the standard one and adds bare labels as marks, at which
 * `rinex::formatHeader` later puts the full records.
 */
#include "skeleton.h"

#include "ntriprequest.h"
#include "rinexformat.h"
#include "socketreader.h"
#include "sourcetable.h"
#include "srxutils.h"
#include "streamentry.h"
#include "timing.h"

#include <QFile>

namespace skeleton {
namespace {

constexpr qsizetype maxSkeletonSize = 1 << 20;

std::optional<QUrl> publicUrl(const QUrl& stream, const std::stop_token& stop) {
    const QString mountpoint = mountpointOf(stream);
    QStringList table;
    sourcetable::getFullTable(stream.host(), ntrip::portOf(stream), table, false, stop);
    const QString address = sourcetable::networkField(table, mountpoint, sourcetable::SkeletonAddress).trimmed();
    if (address.isEmpty() || address == "none")
        return std::nullopt;

    // The file is named after the first four characters of the mountpoint in lower case, so
    // mountpoints that share these also share a skeleton.
    const QByteArray name = QUrl::toPercentEncoding(safeFileName(mountpoint.left(4).toLower()));
    QUrl url(address + '/' + QString::fromLatin1(name) + ".skl");
    if (!url.isValid())
        return std::nullopt;
    url.setPort(ntrip::portOf(url));
    return url;
}

} // namespace

std::optional<QByteArrayList> readFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QFile::ReadOnly | QFile::Text))
        return std::nullopt;
    QByteArrayList lines;
    // The label is tested on the previous line before another is read, so the end record is kept
    // and nothing behind it. A blank line still has its line feed here; an empty result means the
    // end of the file.
    for (QByteArray line; !line.contains(rinex::endLabel) && !(line = file.readLine()).isEmpty();)
        lines += line.endsWith('\n') ? line.chopped(1) : line;
    return lines;
}

std::optional<Download> download(const QUrl& stream, const std::stop_token& stop) {
    const auto url = publicUrl(stream, stop);
    // The clock starts after the table has been fetched, so a slow table takes no time from the
    // skeleton, but the request does.
    const QDeadlineTimer end(timing.skeletonTimeLimit);
    auto socket = url ? ntrip::requestDownload(*url, stop) : nullptr;
    if (!socket)
        return std::nullopt;
    SocketReader reader(std::move(socket), timing.downloadTimeOut, maxSkeletonSize, stop, end);
    return readAnswer(reader);
}

std::optional<Download> readAnswer(SocketReader& reader) {
    QByteArray line = reader.readLine();
    const bool answered = !line.isEmpty();
    while (!line.isEmpty() && !line.contains(rinex::versionLabel))
        line = reader.readLine();
    // Without a version line there is no skeleton, but `answered` still tells a peer that sent
    // something else from one that sent no line.
    if (line.isEmpty())
        return Download{answered, {}};

    QByteArrayList lines{rinex::versionRecord, rinex::programLabel};
    for (line = reader.readLine(); !line.isEmpty() && !line.contains(rinex::endLabel); line = reader.readLine())
        lines += line.chopped(1);

    // A file whose last line merely lacks its line feed is complete.
    const QByteArray last = line.isEmpty() ? reader.unfinishedLine() : line.chopped(1);
    if (!last.contains(rinex::endLabel))
        return std::nullopt;
    return Download{answered,
                    lines + QByteArrayList{rinex::typesLabel, rinex::wavelengthRecord, rinex::firstObsLabel, last}};
}

} // namespace skeleton
