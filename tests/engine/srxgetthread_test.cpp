/*
 * Runs srxGetThread against casters simulated on the loopback interface and checks its messages,
 * its observations and the files it leaves. The StreamThread fixture stores the entries as
 * settings, creates an srxCaster and adds one thread per entry; the threads' signals are collected
 * in the test's own thread while it waits or processes events. Handlers decide what each
 * connection receives, and inTurn gives successive connections different answers, which is how
 * reconnections are played through. The Stop tests bring a thread into one particular wait and
 * then destroy the srxCaster, which must end it promptly.
 */
#include "fixtures.h"
#include "readers.h"
#include "settings.h"
#include "sourcetable.h"
#include "srxcaster.h"
#include "srxgetthread.h"
#include "streamentry.h"
#include "timing.h"

#include <dlfcn.h>
#include <netdb.h>

#include <fstream>
#include <set>
#include <sstream>

using sim::icy;
using testing::ElementsAre;

namespace {

std::atomic<bool> lookUpHangs = false;

} // namespace

/// Stands in for the C library's, to give the tests a name server that does not answer.
extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* req, addrinfo** pai) {
    // RTLD_NEXT finds the definition behind this one, so every other name is looked up as usual.
    if (std::string_view(name) != "silent.invalid")
        return reinterpret_cast<decltype(&getaddrinfo)>(dlsym(RTLD_NEXT, "getaddrinfo"))(name, service, req, pai);
    // Tells the test that the look-up has begun, then blocks for as long as the flag is true. The
    // test must clear it and notify to let this thread go.
    lookUpHangs = true;
    lookUpHangs.wait(true);
    return EAI_AGAIN;
}

namespace {

class StreamThread : public ScratchTest {
protected:
    void start(const QStringList& entries) {
        settings::store({{settings::mountPoints, entries}});
        sync.emplace("", 0);
        QObject::connect(&*sync, &srxCaster::newMessage, report);
        for (int i = 0; i < entries.size(); ++i) {
            auto& thread =
                sync->addGetThread(std::make_unique<srxGetThread>(StreamEntry::parse(entries[i]).value(), i));
            // Having receiver as context makes these calls queued into the test's thread, so the
            // fields they fill need no lock. They are connected before the thread starts, so no
            // signal is missed.
            QObject::connect(&thread, &srxGetThread::newMessage, &receiver, report);
            QObject::connect(&thread, &srxGetThread::newBytes, &receiver,
                             [this](auto, double count) { bytes += count; });
            QObject::connect(&thread, &srxGetThread::newObs, &receiver,
                             [this](auto, bool first, const Observation& obs) {
                                 observations.push_back(obs);
                                 firstFlags += first ? '1' : '0';
                             });
            thread.start();
        }
    }

    void start(const sim::Handler& handler, const QString& format = "RTCM_3") {
        caster.serve("/ABCD0", handler);
        start({entryFor(caster, "ABCD0", format)});
    }

    /// Waits for that many log texts, stops the run and takes them.
    QByteArrayList finish(qsizetype count) {
        EXPECT_TRUE(eventually([&] { return log.size() >= count; }));
        // Destroying srxCaster stops the threads. Signals they emitted before that may still be
        // queued, so events are processed once more before the log is taken; it is left empty for
        // the next start.
        sync.reset();
        QCoreApplication::processEvents();
        return std::exchange(log, {});
    }

    FrozenClock clock{"2024-03-17T00:01:40"}; // second 100 of week 2306
    sim::LoopbackCaster caster;
    sim::Station station{sim::Format::Rtcm3};
    QObject receiver;
    std::vector<Observation> observations;
    std::string firstFlags;
    double bytes = 0;
    // Declared last and so destroyed first: the threads are gone before the receiver, the
    // collected data and the simulated caster.
    std::optional<srxCaster> sync;

    const QByteArray gotData = "Get Data: ABCD0 in RTCM 3.0 format";
    const QByteArray firstFailed = "ABCD0: initRun failed, reconnecting";
    const QByteArray closed = "ABCD0: Socket not connected, reconnecting";
    const std::string unauthorized = "HTTP/1.0 401 Unauthorized\r\n";
};

TEST_F(StreamThread, ChoosesTheDecoderByTheFormat) {
    settings::store({{settings::rnxPath, path()}});
    // RTCM_2 is looked for before RTCM_3, wherever it stands in the text, and a version suffix
    // such as .1 does not matter.
    const std::pair<QString, QByteArray> cases[] = {{"RTCM_3+RTCM_2", "RTCM 2.x"},
                                                    {"RTCM_3.1", "RTCM 3.0"},
                                                    {"RTIGS", "RTIGS"},
                                                    {"SP3", "original"},
                                                    {"ZERO", "original"}};
    for (const auto& [format, name] : cases) {
        start(sim::sendAndHold(icy), format);
        EXPECT_THAT(finish(1), ElementsAre("Get Data: ABCD0 in " + name + " format"));
    }
    // The comparison is case-sensitive. A thread without a decoder ends by itself, and as it was
    // the last, the whole run is reported as over.
    start(sim::sendAndHold(icy), "rtcm_3");
    EXPECT_THAT(finish(3), ElementsAre("ABCD0: Unknown data format rtcm_3", "Mountpoint size 0",
                                       "srxCaster:: last get thread terminated"));
}

TEST_F(StreamThread, RetriesAfterEveryBadAnswerButAFirstUnauthorized) {
    // The six connections give, in turn, a response line cut short, 64 KiB without a line end, an
    // error, a 401, a proxy header with nothing behind it, and one followed by the caster's real
    // answer. The 401 does not end the thread here because it is not the first answer; only the
    // first failure adds the initRun text.
    start(sim::inTurn({sim::sendAndClose("ICY 200"), sim::sendAndHold(std::string(64 << 10, 'x')),
                       sim::sendAndHold("ERROR - Bad Mountpoint\r\n"), sim::sendAndHold(unauthorized),
                       sim::sendAndClose("HTTP/1.0 200 OK\r\nVia: proxy\r\n"),
                       sim::sendAndHold("HTTP/1.0 200 OK\r\nVia: proxy\r\n\r\n" + icy)}));
    EXPECT_THAT(finish(7), ElementsAre("ABCD0: Response Timeout", firstFailed, "ABCD0: Response Timeout",
                                       "ABCD0: Wrong Caster Response:\nERROR - Bad Mountpoint\r\n",
                                       "ABCD0: Caster Response: HTTP/1.0 401 Unauthorized\r\n"
                                       "          Adjust User-ID and Password Register, see\n          ",
                                       "ABCD0: Wrong Caster Response:\nHTTP/1.0 200 OK\r\n", gotData));
}

TEST(Reconnection, PausesDoubleUpToALimitAndAreSpread) {
    // The pause doubles, with 0 to 5 added: 1 gives 2 to 7 and 100 gives 200 to 205. Doubling
    // stops at 256, so 261 is the longest pause and leads to 256 to 261 again.
    for (const auto& [pause, least] : {std::pair{1, 2}, {100, 200}, {261, 256}}) {
        std::set<int> extras;
        for (int i = 0; i < 1000; ++i)
            extras.insert(longerPause(pause) - least);
        EXPECT_THAT(extras, ElementsAre(0, 1, 2, 3, 4, 5)) << pause;
    }
}

TEST_F(StreamThread, ASilentCasterTimesOut) {
    timing.streamTimeOut = 500;
    // The first connection stalls within the response line, the second after it, so both time-outs
    // occur. The thread then goes on reconnecting, hence the test for a superset.
    start(sim::inTurn({sim::sendAndHold("ICY"), sim::sendAndHold(icy)}));
    ASSERT_TRUE(eventually([&] { return log.contains("ABCD0: Data Timeout, reconnecting"); }));
    EXPECT_THAT(log, testing::IsSupersetOf<QByteArray>({"ABCD0: Response Timeout", firstFailed, gotData}));
}

TEST_F(StreamThread, LosesNoByteAroundTheResponseLineOrAReconnection) {
    const std::string data = station.epochs(clock.gpsMs(), 400);
    const std::size_t cut = data.size() - 100;
    // Splits the response line and sends its end together with the first data, so bytes read along
    // with the line must reach the decoder. The cut, 100 bytes before the end, leaves the rest to
    // the next connection, and the decoder has to keep its state across it.
    const auto inPieces = [=](const sim::Request& request) {
        request.socket.send("ICY 2");
        request.socket.pause(20);
        request.socket.send("00 OK\r\n" + data.substr(0, cut));
    };
    start(sim::inTurn({inPieces, sim::sendAndHold(icy + data.substr(cut))}));
    EXPECT_TRUE(eventually([&] { return observations.size() >= 400 * 20; }));
    EXPECT_THAT(finish(2), ElementsAre(gotData, closed));
    EXPECT_EQ(toRecords(observations), station.records(clock.gpsMs(), 400));
    EXPECT_EQ(bytes, 400 * 20 * 120);
}

TEST_F(StreamThread, DoesNotCompleteAnUnprotectedMessageWithTheBytesOfANewConnection) {
    for (const sim::Format format : {sim::Format::Rtcm2, sim::Format::Rtigs}) {
        // Each connection breaks off ten bytes, or two RTCM 2 words, before the end of its second epoch.
        std::vector<sim::Handler> connections;
        // Connection i brings the seconds 2i and 2i+1, the latter incomplete. Its remainder must
        // be discarded, not filled up from the next connection, so just the 20 even seconds are
        // expected.
        for (int i = 0; i < 20; ++i) {
            const std::string bytes = sim::Station(format).epochs(clock.gpsMs() + 2000 * i, 2);
            connections.push_back(sim::sendAndClose(icy + bytes.substr(0, bytes.size() - 10)));
        }
        connections.push_back(sim::sendAndHold(icy));
        observations.clear();
        sim::LoopbackCaster breaking;
        breaking.serve("/ABCD0", sim::inTurn(connections));
        start({entryFor(breaking, "ABCD0", sim::formatName(format).c_str())});
        finish(1 + 20);
        EXPECT_EQ(toRecords(observations), sim::Station(format).records(clock.gpsMs(), 20, 2000));
    }
}

TEST_F(StreamThread, RejectsEpochsFarFromTheClockAndSamplesOnlyRinex) {
    settings::store({{settings::rnxPath, path()}, {settings::rnxSampl, 5}});
    std::string data = icy;
    // The clock stands at 100 and 600 seconds either way are accepted: -500 and 700 pass, -501 and
    // 701 do not. -604700 is the same second of the week before, so it shows that the week is
    // compared too.
    for (const int second : {-604700, -501, -500, 100, 102, 105, 700, 701})
        data += sim::rtigsRecord(2306 * 604800LL + second, {{}});
    start(sim::sendAndHold(data), "RTIGS");

    const QByteArray wrong = "Wrong observation epoch";
    EXPECT_THAT(finish(4), ElementsAre("Get Data: ABCD0 in RTIGS format", wrong, wrong, wrong));
    EXPECT_EQ(summary(observations), "G01@604300 G01@100 G01@102 G01@105 G01@700");
    EXPECT_EQ(firstFlags, "00000") << "the first of the read was rejected";
    EXPECT_EQ(sim::readRinex(read("ABCD0760.24O")).size(), 1);
    // Of the seconds of this day, 102 is no multiple of 5, and 700 is still held because no later
    // epoch was accepted. That leaves 100 and 105.
    EXPECT_EQ(sim::readRinex(read("ABCD0770.24O")).size(), 2);

    firstFlags.clear();
    start(sim::sendAndHold(icy + sim::rtigsRecord(clock.gpsMs() / 1000, {{}, {}, {}})), "RTIGS");
    EXPECT_TRUE(eventually([&] { return firstFlags == "100"; }));
}

TEST_F(StreamThread, ARawStreamThatConnectsLateKeepsTheDirectoryOfItsStart) {
    settings::store({{settings::rnxPath, path()}});
    start(sim::sendAndClose(""), "ZERO");
    // The first connection brought no data, so the raw file is created after the setting has been
    // emptied.
    settings::store({{settings::rnxPath, ""}});
    caster.serve("/ABCD0", sim::sendAndHold(icy + "raw"));
    EXPECT_TRUE(eventually([&] { return read(files("ABCD0_*").value(0)) == "raw"; }));
}

TEST_F(StreamThread, OneThatGivesUpRemovesOnlyItself) {
    caster.serve("/ABCD0", sim::protect("dXNlcjo=", sim::sendAndHold(icy)));
    caster.serve("/ABCD1", sim::sendAndHold(icy));
    // The second entry lacks the user and is refused at its first answer, which ends it. Sharing
    // its mountpoint with the first entry, it is reported as ABCD2.
    start({entryFor(caster, "ABCD0", "RTCM_3", "user@"), entryFor(caster, "ABCD0"), entryFor(caster, "ABCD1")});
    ASSERT_TRUE(eventually([&] { return log.contains("Mountpoint size 2"); }));
    EXPECT_EQ(sync->numStations(), 2);
    EXPECT_THAT(log.join('|').toStdString(), testing::HasSubstr("ABCD2: Caster Response"));
}

/// Every time-out is an hour, so these tests end only if the stop request gets through.
class Stop : public StreamThread {
protected:
    Stop() { timing.reconnectUnit = never; }

    [[nodiscard]] bool requested(const std::string& path, std::size_t count = 1) const {
        // A request that has arrived proves that the thread has got as far as waiting for the
        // answer.
        return eventually([&] { return caster.requests(path).size() >= count; });
    }
};

TEST_F(Stop, ReachesANameLookUp) {
    start({"//silent.invalid:2101/ABCD0 RTCM_3 0 0 no"});
    ASSERT_TRUE(eventually([] { return lookUpHangs.load(); }));
    // Has to return while the look-up is still blocked; it is released only afterwards.
    EXPECT_THAT(finish(0), testing::IsEmpty());
    lookUpHangs = false;
    lookUpHangs.notify_all();
}

TEST_F(Stop, ReachesAConnectionAttempt) {
    const auto overloaded = sim::Socket::reservePort();
    overloaded.listen(0);
    // With the backlog full, the system leaves further connection attempts unanswered, so the
    // thread stays in the middle of connecting.
    const auto fillsTheBacklog = sim::Socket::connectTo(overloaded.port());
    start({QString("//127.0.0.1:%1/ABCD0 RTCM_3 0 0 no").arg(overloaded.port())});
    ASSERT_TRUE(eventually([&] {
        std::ostringstream sockets;
        sockets << std::ifstream("/proc/net/tcp").rdbuf();
        // The table lists the remote port in hexadecimal followed by the state, where 02 is
        // SYN_SENT; port 2101 would read ":0835 02 ".
        const QString synSent = QString::asprintf(":%04X 02 ", overloaded.port());
        return QString::fromStdString(sockets.str()).contains(synSent);
    }));
    EXPECT_THAT(finish(0), testing::IsEmpty());
}

TEST_F(Stop, ReachesManyStreamsInTheirWaitsForResponseDataAndReconnection) {
    caster.serve("/MUTE", sim::sendAndHold(""));
    caster.serve("/IDLE", sim::sendAndHold(icy + station.epochs(clock.gpsMs(), 3)));
    caster.serve("/GONE", sim::sendAndClose(icy));
    QStringList entries;
    for (int i = 0; i < 67; ++i)
        entries << entryFor(caster, "MUTE") << entryFor(caster, "IDLE") << entryFor(caster, "GONE");
    start(entries);
    ASSERT_TRUE(requested("/MUTE", 67));
    // A mute stream logs nothing, an idle one its format, and a gone one its format and the lost
    // connection: 67 * (0 + 1 + 2) texts. As the mute ones leave no trace in the log, their
    // requests were awaited above.
    EXPECT_EQ(finish(3 * 67).size(), 3 * 67);
}

TEST_F(Stop, ReachesASourceTableDownloadAndItsLock) {
    caster.serve("/", sim::sendAndHold("SOURCETABLE 200 OK\r\n"));
    start(sim::sendAndHold(unauthorized));
    ASSERT_TRUE(requested("/"));

    // While that stream holds the lock, a stream of another run waits for it.
    caster.serve("/OTHER", [](const sim::Request& request) { request.socket.send("401 Unauthorized\r\n"); });
    auto other = std::make_unique<srxGetThread>(StreamEntry::parse(entryFor(caster, "OTHER")).value(), 1);
    other->start();
    ASSERT_TRUE(requested("/OTHER"));
    // Still running after 100 ms, although its own answer was complete, since it cannot get the
    // lock. Destroying it must work nonetheless.
    EXPECT_FALSE(other->wait(100));
    other.reset();
    EXPECT_THAT(finish(0), testing::IsEmpty());

    caster.serve("/", sim::sourceTable("STR;WHOLE\r\n"));
    QStringList table;
    sourcetable::getFullTable(QString::fromStdString(caster.host()), caster.port(), table, false);
    EXPECT_THAT(table, testing::Contains("STR;WHOLE\r\n")) << "the lock is free, and the cut table was not cached";
}

TEST_F(Stop, ReachesASkeletonDownloadAndLeavesAReadableFile) {
    settings::store({{settings::rnxPath, path()}});
    caster.serve("/", sim::sourceTable("STR;ABCD0;;;;;;N;\r\nNET;N;;;;;http://" + caster.authority() + ";;\r\n"));
    caster.serve("/abcd.skl", sim::sendAndHold("RINEX VERSION\r\n"));
    start(sim::sendAndHold(icy + station.epochs(clock.gpsMs(), 2)));
    // The second epoch makes the first one due, which opens the file and fetches the skeleton in
    // the middle of writing. The stop has to break off the download and still let header and epoch
    // be written.
    ASSERT_TRUE(requested("/abcd.skl"));
    EXPECT_THAT(finish(1), ElementsAre(gotData));
    EXPECT_EQ(sim::readRinex(read("ABCD0770.24O")), station.records(clock.gpsMs()));
}

} // namespace
