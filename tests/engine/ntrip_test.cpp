/*
 * Checks the text of NTRIP requests byte by byte, then the download, caching and reading of source
 * tables. The downloads run against a caster on the loopback interface whose handlers answer,
 * stall or send without end. Time limits in the shared timing object are set before a call to
 * decide which of them can end it. Calls that have to overlap run in threads of their own.
 */
#include "fixtures.h"
#include "ntriprequest.h"
#include "sourcetable.h"
#include "srxgetthread.h"
#include "streamentry.h"
#include "timing.h"

#include <QEventLoop>

namespace {

QUrl urlOf(const QString& location) {
    return StreamEntry::parse(location, 1).value().url();
}

// Og== is the Base64 form of a lone colon, an empty user and password. Escapes in the credentials
// are decoded once, so %2541 becomes %41 and not A. In the path, line breaks and spaces stay
// escaped, since they would otherwise split the request line. A position goes out with AB, but not
// with the one-letter name or the .skl file. Its time is UTC, whatever the zone, and drops the
// fraction of the second.
TEST(Request, HasExactlyTheseBytes) {
    const FrozenClock clock("2024-03-15T09:05:07.900");
    const ScopedVariable zone("TZ", "XXX-2");
    const QByteArray agent = " HTTP/1.0\r\nUser-Agent: NTRIP SRX 1.4\r\nAuthorization: Basic ";
    struct Case {
        QString location;
        bool viaProxy;
        QByteArray nmea, expected;
    };
    const Case cases[] = {
        {"//host:2101", false, "", "GET /" + agent + "Og==\r\n\r\n"},
        {"//host:2101", true, "", "GET http://host:2101" + agent + "Og==\r\n\r\n"},
        {"//u%20s%40%C3%BC:p%3A%2541@host:2101/AB", true, "no",
         "GET http://host:2101/AB" + agent + "dSBzQMO8OnA6JTQx\r\n\r\n"},
        {"//host:80/abcd.skl", false, "yes", "GET /abcd.skl" + agent + "Og==\r\nHost: host\r\n\r\n"},
        {"//host:80/A", false, "yes", "GET /A" + agent + "Og==\r\n\r\n"},
        {"//host:80/AB", false, "yes",
         "GET /AB" + agent + "Og==\r\n\r\n$GPGGA,090507,3330.0000,S,07015.0000,W,1,05,1.00,+00100,M,10.000,M,,*47\r\n"},
        {"//host:80/A%0D%0AX:%20y%7C%C3%A9", false, "no", "GET /A%0D%0AX:%20y|\xE9" + agent + "Og==\r\n\r\n"},
        {"//host:80/A%0D%0AX:%20y", true, "no", "GET http://host:80/A%0D%0AX:%20y" + agent + "Og==\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ntrip::requestText(urlOf(c.location), c.viaProxy, "-33.5", "-70.25", c.nmea), c.expected);
}

// Text after the number is ignored, and text without a number counts as 0. Rounding must carry:
// 49.9999999 has 59.999994 minutes, which become 5000.0000 and not 4960.0000. Longitudes beyond
// 180 wrap, so 190 is 170 west, while 180 and -180 keep their own sides.
TEST(Request, PositionsBecomeDegreesAndMinutes) {
    const std::array<QByteArray, 3> cases[] = {
        {"+5.125", "8.66deg", ",0507.5000,N,00839.6000,E,"},
        {"49.9999999", "-7.9999999", ",5000.0000,N,00800.0000,W,"},
        {"north", "nan", ",0000.0000,N,00000.0000,E,"},
        {"1", "190", ",17000.0000,W,"},
        {"1", "-190", ",17000.0000,E,"},
        {"1", "180", ",18000.0000,E,"},
        {"1", "-180", ",18000.0000,W,"},
    };
    for (const auto& [latitude, longitude, expected] : cases) {
        EXPECT_THAT(ntrip::requestText(urlOf("//host/AB"), false, latitude, longitude, "yes").toStdString(),
                    testing::HasSubstr(expected.toStdString()));
    }
}

class SourceTable : public ScratchTest {
protected:
    QStringList download(bool alwaysRead = true) {
        // The old entry shows whether the call clears the list, even when nothing is received.
        QStringList lines{"stale"};
        EXPECT_EQ(sourcetable::getFullTable(host, caster.port(), lines, alwaysRead), 0);
        return lines;
    }

    /// The call is stopped when the thread is destroyed.
    std::jthread callInThread(int port, bool alwaysRead, int expected) const {
        return std::jthread([=, this](const std::stop_token& stop) {
            // Qt creates no dispatcher by itself in a thread started by the standard library;
            // constructing the loop does it.
            const QEventLoop givesTheThreadItsDispatcher;
            QStringList lines;
            EXPECT_EQ(sourcetable::getFullTable(host, port, lines, alwaysRead, stop), expected);
        });
    }

    // Must be declared before host, which is initialised from it.
    sim::LoopbackCaster caster;
    const QString host = QString::fromStdString(caster.host());
    const std::string status = "SOURCETABLE 200 OK\r\n";
};

TEST_F(SourceTable, AnAnswerGivesItsLines) {
    const std::string table = status + "\r\nSTR;200 OK;\xE9\r\n\r\nENDSOURCETABLE\r\n";
    // Most of these connections stay open after the answer, so the end must be found in the text.
    // A table ends with ENDSOURCETABLE, an HTTP header before it is skipped, and a refusal leaves
    // its status line alone. A last line without its line break is dropped, and a line of 64 KiB
    // ends the reading.
    const std::pair<sim::Handler, std::string> cases[] = {
        {sim::sendAndHold(table + "more\r\n"), table},
        {sim::sendAndHold("HTTP/1.0 200 OK\r\nVia: proxy\r\n \r\n" + table), table},
        {sim::sendAndHold("HTTP/1.0 401 Unauthorized\r\nServer: x\r\n"), "HTTP/1.0 401 Unauthorized\r\n"},
        {sim::sendAndClose("ICY 200 OK\r\ndata"), ""},
        {sim::sendAndClose(status + "STR;A\r\nSTR;cut"), status + "STR;A\r\n"},
        {sim::sendAndHold(status + std::string(64 << 10, 'x') + "\r\nSTR;A\r\n"), status},
    };
    for (const auto& [handler, expected] : cases) {
        caster.serve("/", handler);
        EXPECT_EQ(download().join("").toLatin1().toStdString(), expected);
    }
}

TEST_F(SourceTable, ADownloadEndsWhenTheCasterFallsSilentOrNeverStops) {
    caster.serve("/", [status = status](const sim::Request& request) {
        request.socket.send(status);
        // Runs until the client hangs up and sending fails.
        while (request.socket.send(std::string(1023, 'x') + '\n')) {
        }
    });
    // The status line and 16383 lines of 1024 bytes stay just below 16 MiB.
    EXPECT_EQ(download().size(), 16 << 10);

    timing.tableTimeLimit = 300;
    // The dripping caster is never silent for long, so it takes the limit on the whole download to
    // stop it.
    for (const sim::Handler& handler : {sim::sendAndDrip(sim::icy), sim::sendAndHold("")}) {
        caster.serve("/", handler);
        EXPECT_THAT(download(), testing::IsEmpty());
    }

    // With the overall limit out of the way, the silence after half a word has to end the
    // download.
    timing.tableTimeLimit = never;
    timing.downloadTimeOut = 500;
    caster.serve("/", sim::sendAndHold("SOURCETA"));
    EXPECT_THAT(download(), testing::IsEmpty());
}

TEST_F(SourceTable, IsCachedByHostAndSurvivesAFailedRequest) {
    caster.serve("/", sim::inTurn({sim::sourceTable("STR;FIRST\r\n"), sim::sourceTable("STR;SECOND\r\n")}));
    EXPECT_THAT(download(false), testing::Contains("STR;FIRST\r\n"));
    EXPECT_THAT(download(true), testing::Contains("STR;SECOND\r\n"));

    const auto refusing = sim::Socket::reservePort();
    QStringList lines{"stale"};
    // Nothing listens on the reserved port. The failed call empties the list but leaves the cache
    // alone, and the next call finds the table although the port differs, because the host is the
    // same.
    EXPECT_EQ(sourcetable::getFullTable(host, refusing.port(), lines, true), -1);
    EXPECT_THAT(lines, testing::IsEmpty());
    EXPECT_EQ(sourcetable::getFullTable(host, refusing.port(), lines, false), 0);
    EXPECT_THAT(lines, testing::Contains("STR;SECOND\r\n"));

    QString msg = "kept ";
    EXPECT_FALSE(
        srxGetThread::request(urlOf(QString("//%1:%2/A").arg(host).arg(refusing.port())), {}, {}, {}, never, msg));
    // The error is appended to the text that msg already holds.
    EXPECT_EQ(msg, "kept Connect timeout\n");
}

TEST_F(SourceTable, ADownloadHoldsUpNeitherAnotherHostNorTheCachedTable) {
    caster.serve("/", sim::inTurn({sim::sourceTable("STR;CACHED\r\n"), sim::sendAndDrip(sim::icy)}));
    download();
    const std::jthread endless = callInThread(caster.port(), true, -1);
    // Waits until the second request has reached the caster, so that the endless download is
    // surely running during the calls below.
    ASSERT_TRUE(eventually([&] { return caster.requests("/").size() == 2; }));

    EXPECT_THAT(download(false), testing::Contains("STR;CACHED\r\n"));
    const sim::LoopbackCaster other;
    QStringList lines;
    EXPECT_EQ(sourcetable::getFullTable(QString::fromStdString(other.host()), other.port(), lines, true), 0);
}

TEST_F(SourceTable, CallersOfOneHostShareADownloadAndItsFailure) {
    const auto callAtOnce = [&](int port, int expected) {
        std::vector<std::jthread> callers(400);
        for (std::jthread& caller : callers)
            caller = callInThread(port, false, expected);
        // Joined before the vector goes, because destroying a jthread requests a stop and would
        // cut the call short.
        for (std::jthread& caller : callers)
            caller.join();
    };
    // One after the other, their connection attempts would outlast the test's limit.
    timing.downloadTimeOut = 500;
    const auto overloaded = sim::Socket::reservePort();
    // With the backlog filled by one connection, further attempts hang until they time out.
    overloaded.listen(0);
    const auto fillsTheBacklog = sim::Socket::connectTo(overloaded.port());
    callAtOnce(overloaded.port(), -1);

    timing.downloadTimeOut = never;
    // The pause keeps the first download running while the other callers arrive.
    caster.serve("/", [](const sim::Request& request) { request.socket.pause(300); });
    callAtOnce(caster.port(), 0);
    EXPECT_EQ(caster.requests("/").size(), 1);
}

// The first ABCD0 record is too short to name a network and ABCD01 is another station, so the
// third leads to NET1. Its first record wins over the later one. Names are compared with their
// case.
TEST_F(SourceTable, TheFirstRecordThatHasTheFieldCounts) {
    const QStringList lines{"STR;ABCD0;short\r\n",    "STR;ABCD01;;;;;;OTHER;\r\n",  "STR;ABCD0;;;;;;NET1;\r\n",
                            "NET;OTHER;;;;;o;o;\r\n", "NET;NET1;;;;;skeletons;\r\n", "NET;NET1;;;;;late;late;\r\n"};
    EXPECT_EQ(sourcetable::networkField(lines, "ABCD0", sourcetable::SkeletonAddress), "skeletons");
    EXPECT_EQ(sourcetable::networkField(lines, "abcd0", sourcetable::SkeletonAddress), "");
}

} // namespace
