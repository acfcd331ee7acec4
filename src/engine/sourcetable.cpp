#include "sourcetable.h"

#include "ntriprequest.h"
#include "socketreader.h"
#include "timing.h"

#include <QHash>
#include <QScopeGuard>

#include <condition_variable>
#include <mutex>

namespace sourcetable {
namespace {

constexpr char statusLine[] = "SOURCETABLE 200 OK";
constexpr qsizetype maxTableSize = 16 << 20;

/// A lock that is held across network waits, and so can be given up on while waiting for it.
class InterruptibleMutex {
public:
    bool lock(const std::stop_token& stop) {
        std::unique_lock guard(mutex);
        if (!released.wait(guard, stop, [this] { return !locked; }))
            return false;
        locked = true;
        return true;
    }

    void unlock() {
        const std::scoped_lock guard(mutex);
        locked = false;
        released.notify_one();
    }

private:
    std::mutex mutex;
    std::condition_variable_any released;
    bool locked = false;
};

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
    static InterruptibleMutex mutex;
    static QHash<QString, QStringList> allTables;

    allLines.clear();
    if (!mutex.lock(stop))
        return -1;
    const auto unlock = qScopeGuard([] { mutex.unlock(); });

    if (!alwaysRead && allTables.contains(casterHost)) {
        allLines = allTables.value(casterHost);
        return 0;
    }

    QUrl url;
    url.setHost(casterHost.trimmed());
    url.setPort(casterPort);
    auto socket = url.port() < 0 ? nullptr : ntrip::requestDownload(url, stop);
    if (!socket)
        return -1;
    SocketReader reader(std::move(socket), timing.downloadTimeOut, maxTableSize, stop);
    const QStringList lines = readAnswer(reader);
    if (stop.stop_requested())
        return -1; // a table cut short by a stop must not serve the next run
    allTables[casterHost] = allLines = lines;
    return 0;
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
