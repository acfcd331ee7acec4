#include "sourcetable.h"

#include "ntriprequest.h"
#include "socketreader.h"
#include "timing.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace sourcetable {
namespace {

constexpr char statusLine[] = "SOURCETABLE 200 OK";
constexpr qsizetype maxTableSize = 16 << 20;

/// What is known of one caster host.
struct Host {
    std::optional<QStringList> table; ///< of the last download
    bool downloading = false;
    unsigned failures = 0;
};

/// Nothing when no request could be made, or a stop has cut the table short: that must not serve the next run.
std::optional<QStringList> download(const QString& casterHost, int casterPort, const std::stop_token& stop) {
    const QDeadlineTimer end(timing.tableTimeLimit);
    QUrl url;
    url.setHost(casterHost.trimmed());
    url.setPort(casterPort);
    auto socket = url.port() < 0 ? nullptr : ntrip::requestDownload(url, stop);
    if (!socket)
        return std::nullopt;
    SocketReader reader(std::move(socket), timing.downloadTimeOut, maxTableSize, stop, end);
    const QStringList lines = readAnswer(reader);
    return stop.stop_requested() ? std::nullopt : std::optional(lines);
}

std::optional<QStringView> fieldOf(QStringView record, int position) {
    for (const QStringView field : record.tokenize(u';')) {
        if (position-- == 0)
            return field;
    }
    return std::nullopt;
}

/// A field of the first record of that kind and name that has it.
std::optional<QStringView> lookUp(const QStringList& lines, QStringView kind, QStringView name, int position) {
    static_assert(int{Mountpoint} == int{Identifier});
    for (const QString& line : lines) {
        if (line.startsWith(kind) && fieldOf(line, Identifier) == name) {
            if (const auto field = fieldOf(line, position))
                return field;
        }
    }
    return std::nullopt;
}

} // namespace

int getFullTable(const QString& casterHost, int casterPort, QStringList& allLines, bool alwaysRead,
                 const std::stop_token& stop) {
    static std::mutex mutex; // not held during a download
    static std::condition_variable_any downloadEnded;
    static std::map<QString, Host> allTables;

    allLines.clear();
    std::unique_lock lock(mutex);
    Host& host = allTables[casterHost];

    // Those who wait for a download share its failure too, or each in turn would sit out the same time-out.
    const auto served = [&, failuresBefore = host.failures] {
        return !alwaysRead && (host.table || host.failures != failuresBefore);
    };
    if (!downloadEnded.wait(lock, stop, [&] { return served() || !host.downloading; }))
        return -1;

    std::optional<QStringList> table = host.table;
    if (!served()) {
        host.downloading = true;
        lock.unlock();
        table = download(casterHost, casterPort, stop);
        lock.lock();
        host.downloading = false;
        if (table)
            host.table = table;
        else
            ++host.failures;
        downloadEnded.notify_all();
    }
    allLines = table.value_or(QStringList());
    return table ? 0 : -1;
}

QStringList readAnswer(SocketReader& reader) {
    QByteArray line = reader.readLine();
    while (startsProxyBlock(line, statusLine))
        line = reader.skipHeaderBlock() ? reader.readLine() : QByteArray();

    QStringList lines;
    const bool isTable = line.startsWith(statusLine);
    for (; !line.isEmpty(); line = reader.readLine()) {
        lines += QString::fromLatin1(line);
        if (!isTable || line.startsWith("ENDSOURCETABLE"))
            break;
    }
    return lines;
}

bool isStream(const QString& line) {
    return line.startsWith(u"STR");
}

QString networkField(const QStringList& lines, const QString& mountpoint, NetworkField field) {
    const auto network = lookUp(lines, u"STR", mountpoint, Network);
    return network ? lookUp(lines, u"NET", *network, field).value_or(QStringView()).toString() : QString();
}

} // namespace sourcetable
