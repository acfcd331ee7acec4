// The real program under a caster and clients that misbehave at random, for SRX_SOAK_SECONDS (600 by default).

#include "program.h"
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <iostream>
#include <random>
#include <set>

using sim::Format;

namespace {

// Read by strikes() while the streams are being served and cleared by the test near its end, hence
// atomic.
std::atomic<bool> faultsOn = true;

/// A station behind a bad line, which remembers what it got through whole.
class FlakyStream {
public:
    // The site number fixes the format, which cycles through the three, and seeds the random
    // numbers, so each site has faults of its own. The members are initialised in the order of
    // their declaration, and station needs format before it.
    explicit FlakyStream(int site)
        : name(QString::asprintf("S%03dA", site)), format(static_cast<Format>(site % 3)), station(format, site),
          random(site) {}

    // Runs once for each connection, while next lives on in the object. Taking the later of next
    // and the present time skips the epochs that fell due while nobody was connected, and never
    // sends a time twice.
    void serve(const sim::Socket& socket) {
        const std::scoped_lock oneConnectionAtATime(mutex);
        socket.send(sim::icy);
        for (next = std::max(next, sim::gpsMsNow()); socket.pause(20);) {
            while (next <= sim::gpsMsNow()) {
                // next moves on even if sendEpoch() fails, so a cut or withheld epoch is not
                // repeated on the next connection.
                if (!sendEpoch(socket, std::exchange(next, next + 1000)))
                    return;
            }
        }
    }

    const QString name;
    const Format format;
    sim::Station station;
    std::mutex mutex;
    // The GPS times of the epochs that went out undamaged. checkFiles() relies on their ascending
    // order to stop at the end time.
    std::set<std::int64_t> whole;

private:
    bool strikes(double perCent) { return faultsOn && std::bernoulli_distribution(perCent / 100)(random); }

    /// Returns false when the connection is over.
    bool sendEpoch(const sim::Socket& socket, std::int64_t time) {
        std::string bytes = station.epoch(time);
        // The cut keeps between 0 and size - 1 bytes, so the epoch is always incomplete and never
        // enters whole.
        if (strikes(2)) {
            socket.send(bytes.substr(0, random() % bytes.size()));
            return false;
        }
        if (strikes(0.2)) {
            socket.waitForClose(); // until the program's time-out
            return false;
        }
        // This fault only delays: the epoch still goes out, and serve() then catches up with those
        // that fell due meanwhile.
        if (strikes(1) && !socket.pause(4000))
            return false;

        if (format != Format::Rtigs && strikes(2)) // RTIGS cannot notice damage inside a record
            bytes[random() % bytes.size()] ^= 0x10;
        else
            whole.insert(time);
        // The noise follows the epoch, which still counts as whole: the program has to find the
        // next message behind up to 1999 random bytes.
        if (strikes(2))
            std::generate_n(std::back_inserter(bytes), random() % 2000, [&] { return static_cast<char>(random()); });

        // The epoch goes out in pieces. Of 400 bytes, a first piece of 37 may be followed by a
        // size of 400, which substr() cuts to the remaining 363; at is then 437 and the loop ends.
        for (std::size_t at = 0, size = 0; at < bytes.size(); at += size) {
            size = strikes(30) ? 1 + random() % 50 : bytes.size();
            socket.send(bytes.substr(at, size));
            socket.pause(1);
        }
        return true;
    }

    std::mt19937 random;
    std::int64_t next = 0;
};

class Soak : public ProgramTest {
protected:
    struct Usage {
        int memoryKiB, descriptors;
    };

    Usage usage() const {
        // The links in this directory that stand for sockets and pipes lead to no real file, and
        // entryList() counts them only with QDir::System.
        const QDir descriptors(QString("/proc/%1/fd").arg(program.processId()));
        return {QRegularExpression(R"(VmRSS:\s*(\d+))").match(procFile("status")).captured(1).toInt(),
                static_cast<int>(descriptors.entryList(QDir::System | QDir::Files).size())};
    }

    /// Clients that come, read, talk and go, and all the while one that never reads.
    void pester(int port, int seconds) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < seconds * 1000) {
            // Nothing is ever received on this connection, so the program's output for it piles
            // up. Once a send fails, because the program has dropped the client, a new one takes
            // its place.
            if (!stalled || !stalled->send("?"))
                stalled.emplace(sim::Socket::connectTo(port));
            const auto client = sim::Socket::connectTo(port);
            ASSERT_TRUE(client.send("hello"));
            std::string ignored;
            client.receive(ignored, 700);
        }
    }

    // Checks both directions: a record in the files must be one the station makes for that time,
    // and a whole epoch before end must be there with exactly its records. A damaged epoch may be
    // missing, but not wrong.
    void checkFiles(FlakyStream& stream, std::int64_t end) {
        std::map<std::int64_t, std::vector<sim::Record>> epochs;
        for (const sim::Record& record : rinex(stream.name.left(4))) {
            EXPECT_THAT(stream.station.records(record.gpsMs), testing::Contains(record)) << "never sent";
            epochs[record.gpsMs].push_back(record);
        }
        for (const std::int64_t time : stream.whole) {
            if (time >= end)
                break;
            if (epochs[time] == stream.station.records(time))
                ++found;
            else
                ADD_FAILURE() << stream.name.toStdString() << " lost the epoch " << time;
        }
    }

    /// Each file but the one that was open at the end has had its script, once.
    void checkScripts(const QString& station) const {
        const auto started = [&] { return QString::fromStdString(read("started")).split('\n').filter(station); };
        // The file still open at the end has no script yet, hence one less than the files found.
        const qsizetype completed = files(station + "*O").size() - 1;
        EXPECT_TRUE(eventually([&] { return started().size() == completed; })) << station.toStdString();
        EXPECT_EQ(started().removeDuplicates(), 0);
    }

    std::optional<sim::Socket> stalled;
    int found = 0;
};

TEST_F(Soak, NothingWholeIsLostNothingWrongIsWrittenAndNothingGrows) {
    const int seconds = qEnvironmentVariable("SRX_SOAK_SECONDS", "600").toInt();
    const auto port = sim::Socket::reservePort();
    writeScript("script", R"(basename "$1" >> started)");
    settings::store({{settings::rnxIntr, "1 min"},
                     {settings::rnxScript, path("script")},
                     {settings::outFile, "sync"},
                     {settings::outPort, port.port()}});

    // The handlers share ownership of the streams with this list, which the checks read after the
    // program has ended.
    std::vector<std::shared_ptr<FlakyStream>> streams;
    QStringList entries;
    for (int site = 0; site < 50; ++site) {
        const auto stream = streams.emplace_back(std::make_shared<FlakyStream>(site));
        caster.serve(('/' + stream->name).toStdString(), [stream](const sim::Request& r) { stream->serve(r.socket); });
        entries += entryFor(caster, stream->name, sim::formatName(stream->format).c_str());
    }
    start(entries);
    ASSERT_TRUE(logged("Get Data: S049A"));

    // The baseline is taken after the first step, when the streams and the stalled client are
    // already at work, so that starting up does not count as growth.
    std::optional<Usage> first;
    for (int step = 1; step <= 20; ++step) {
        pester(port.port(), seconds / 20);
        const Usage now = usage();
        std::cout << step * seconds / 20 << " s: " << now.memoryKiB << " KiB, " << now.descriptors << " descriptors\n";
        first = first.value_or(now);
        EXPECT_LT(now.memoryKiB, first->memoryKiB + (24 << 10)) << "the stalled client may hold 16 MiB";
        // Allows three descriptors for each of the 50 streams and 20 besides, so under 170.
        EXPECT_LT(now.descriptors, 3 * 50 + 20);
    }

    // Good data flushes out what is still waiting behind a false preamble.
    faultsOn = false;
    const std::int64_t end = sim::gpsMsNow();
    for (const auto& stream : streams) {
        const QString station = stream->name.left(4);
        // Each station sends its epochs in order, so a record from end or later shows that the
        // earlier ones have been dealt with.
        ASSERT_TRUE(eventually([&] { return awaitRinex(station, 1).back().gpsMs >= end; }));
    }
    program.terminate();
    exitCode();
    for (const auto& stream : streams) {
        // serve() holds this mutex for as long as a connection lasts, so whole can no longer
        // change once it is taken.
        const std::scoped_lock connectionHasEnded(stream->mutex);
        checkFiles(*stream, end);
        checkScripts(stream->name.left(4));
    }
    const QString texts = QString::fromStdString(logTexts());
    std::cout << found << " whole epochs are in the files; " << texts.count("reconnecting") << " reconnections; "
              << texts.count("MiB behind") << " clients dropped; " << std::ranges::count(read("started"), '\n')
              << " scripts run\n";
}

} // namespace
