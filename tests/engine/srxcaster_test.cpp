/*
 * Feeds observations to srxCaster and checks what it puts in its output file, sends to its TCP
 * clients and reports as messages. The Synchroniser fixture creates the object in start, which has
 * to come before feed, and feed passes in one observation at a time. A second is written when a
 * later observation moves time on far enough, so the tests feed beyond the seconds they expect to
 * see. File tests mostly compare the short form that written gives, while client tests count the
 * server's sockets and the bytes received.
 */
#include "fixtures.h"
#include "settings.h"
#include "srxcaster.h"

#include <QTcpSocket>

using testing::ElementsAre;

namespace {

class Synchroniser : public ScratchTest {
protected:
    void start(const QString& file, int port = 0) {
        // Replaces any earlier instance, so one test can start several times.
        sync.emplace(file, port);
        QObject::connect(&*sync, &srxCaster::newMessage, report);
    }

    void feed(double second, int satNum = 1, bool first = true, int week = 1420) {
        sync->newObs("ABCD0", first, {.satNum = satNum, .GPSWeek = week, .GPSWeeks = second});
    }

    /// Such as "A G02@100 G01@100 C".
    std::string written() const {
        QStringList items;
        for (const QString& line : QString::fromStdString(read("out")).split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
            // A line of one field marks the beginning or end of a block and is kept as it is. Ten
            // significant digits preserve 604799.6 and drop trailing zeros.
            items += fields.size() == 1 ? line : fields[1] + '@' + QString::number(fields[3].toDouble(), 'g', 10);
        }
        return items.join(' ').toStdString();
    }

    /// The server's end of each connection.
    qsizetype clientCount() const { return sync->findChildren<QTcpSocket*>().size(); }

    const sim::Socket port = sim::Socket::reservePort();
    std::optional<srxCaster> sync;
};

TEST_F(Synchroniser, WritesTheseLines) {
    start(path("out"));
    sync->newObs("ABCD0", true, {.satSys = 'R', .satNum = 12, .GPSWeek = 1420, .GPSWeeks = 86399.5});
    // Blanks and line breaks in the name become underscores, and it is cut to 20 characters.
    // 86399.5 rounds to 86400, so both observations share a block, the latest first.
    sync->newObs("A B\n567890123456789012345", true,
                 {.satNum = 5,
                  .GPSWeek = 1420,
                  .GPSWeeks = 86400,
                  .C1 = 1.0006,
                  .C2 = 2,
                  .P1 = 3,
                  .P2 = 4,
                  .L1 = -5,
                  .L2 = 123456789012,
                  .S1 = 7,
                  .S2 = 8,
                  .SNR1 = 39,
                  .SNR2 = 1});
    feed(86401);
    EXPECT_EQ(read("out"), "A\n"
                           "A_B_5678901234567890 G05 1420  86400.0000000          1.001          2.000          3.000"
                           "          4.000         -5.000 123456789012.000          7.000          8.000 39 1\n"
                           "ABCD0 R12 1420  86399.5000000          0.000          0.000          0.000          0.000"
                           "          0.000          0.000          0.000          0.000 0 0\n"
                           "C\n");
}

TEST_F(Synchroniser, HoldsASecondForTheWaitTimeAndDropsWhatComesLater) {
    settings::store({{settings::waitTime, 2}, {settings::outPort, "no number"}});
    start(path("out"));
    feed(604799, 1);
    feed(604799.6, 2);
    feed(604799, 3);
    feed(0, 4, true, 1421);
    EXPECT_EQ(written(), "");
    // Second 1 of week 1421 is 604801 counted from week 1420; less the wait of 2 this releases
    // 604799. The 604799.6 rounds to 604800 and stays held with satellite 4.
    feed(1, 5, true, 1421);
    EXPECT_EQ(written(), "A G03@604799 G01@604799 C");
    feed(2, 6, true, 1421);

    // That second has been written, so all three are dropped, but one is reported: satellite 8 is
    // not flagged as first, and outPort is empty by the time of satellite 9.
    feed(604799.6, 7);
    feed(604799.6, 8, false);
    settings::store({{settings::outPort, ""}});
    feed(604799.6, 9);
    sync.reset();
    EXPECT_EQ(written(), "A G03@604799 G01@604799 C A G04@0 G02@604799.6 C");
    EXPECT_THAT(log, ElementsAre("Station ABCD0: old epoch 604800 thrown away"));
}

TEST_F(Synchroniser, SamplesBySecondsSinceTheGpsEpochAndAppendsOnRequest) {
    write("out", "earlier\n");
    settings::store({{settings::rnxSampl, 55}, {settings::rnxAppend, 2}});
    start(path("out"));
    for (int second = 0; second <= 95; ++second)
        feed(second); // week 1420 begins 20 s after a multiple of 55
    EXPECT_EQ(written(), "earlier A G01@35 C A G01@90 C");
}

TEST_F(Synchroniser, ReportsOutputsThatFail) {
    port.listen(1);
    for (const int number : {port.port(), 70000}) {
        start(path("missing/out"), number);
        // Several seconds come due, yet each failure is to be reported once per instance.
        for (int second = 0; second < 5; ++second)
            feed(second);
        QCoreApplication::processEvents();
    }
    const QByteArray file = "Cannot open " + path("missing/out").toLatin1() + ": No such file or directory";
    EXPECT_THAT(log, ElementsAre(file,
                                 "Cannot listen on port " + QByteArray::number(port.port()) +
                                     ": The bound address is already in use",
                                 file, "Cannot listen on port 70000: No such port number"));
}

TEST_F(Synchroniser, ClientsThatLeaveTalkOrStallDoNotDisturbTheOthers) {
    start("", port.port());
    const auto reading = sim::Socket::connectTo(port.port());
    const auto stalled = sim::Socket::connectTo(port.port());
    std::optional leaving = sim::Socket::connectTo(port.port());
    ASSERT_TRUE(eventually([&] { return clientCount() == 3; }));

    leaving.reset();
    std::atomic<bool> sent = false;
    // Sent from a thread of its own, because the server's sockets live in this one and must be
    // free to read.
    const std::jthread talker([&] { sent = reading.send(std::string(8 << 20, 'x')); });
    ASSERT_TRUE(eventually([&] { return sent && clientCount() == 2; }));
    for (const auto* client : sync->findChildren<QTcpSocket*>())
        EXPECT_EQ(client->bytesAvailable(), 0);

    // That is 605002 bytes a second, so it takes at least 28 seconds of data to exceed 16 MiB
    // (16777216 bytes).
    constexpr std::size_t perSecond = 5000, secondSize = 2 + 121 * perSecond;
    std::size_t seconds = 0;
    std::string received;
    for (; log.isEmpty() && seconds < 200; ++seconds) {
        received.clear();
        for (std::size_t i = 0; i < perSecond; ++i)
            feed(static_cast<double>(seconds));
        ASSERT_TRUE(eventually([&] {
            // Drains the socket until a pass adds nothing. A second goes out when the next one is
            // fed, so the first round yields no bytes.
            for (std::size_t before = -1; std::exchange(before, received.size()) != received.size();)
                reading.receive(received, 0);
            return received.size() == (seconds > 0 ? secondSize : 0);
        }));
    }
    EXPECT_GT(seconds * secondSize, 16 << 20);
    ASSERT_EQ(log.size(), 1);
    EXPECT_THAT(log[0].toStdString(),
                testing::HasSubstr(std::to_string(stalled.port()) + " dropped, more than 16 MiB behind"));
    EXPECT_TRUE(eventually([&] { return clientCount() == 1; }));
}

TEST_F(Synchroniser, ServesAtMost64Clients) {
    start("", port.port());
    std::vector<sim::Socket> clients;
    for (const int round : {1, 2}) {
        while (clients.size() < 64) {
            clients.push_back(sim::Socket::connectTo(port.port()));
            ASSERT_TRUE(eventually([&] { return clientCount() == std::ssize(clients); }));
        }
        for (int i = 0; i < 3; ++i) {
            const auto refused = sim::Socket::connectTo(port.port());
            ASSERT_TRUE(eventually([&] { return !refused.pause(0); }));
        }
        // Three refusals in a row give one text; it comes again in round 2 because a place had
        // become free in between.
        EXPECT_EQ(log, QByteArrayList(round, "Binary output: 64 clients connected, refusing further ones"));

        feed(round);
        feed(round + 1);
        std::string received;
        EXPECT_TRUE(eventually([&] { return clients.back().receive(received, 0) && !received.empty(); }));
        clients.pop_back();
        ASSERT_TRUE(eventually([&] { return clientCount() == 63; }));
    }
}

} // namespace
