/*
 * Checks how srxRinex names, starts, continues and completes its files, and where it takes their
 * headers from. The RinexWriter fixture creates the writer in startWriter, and feed hands it an
 * observation and then asks it to write what is due, as that needs a later time. Most tests change
 * settings or files between calls of newFile and look at the file that results. Public skeletons
 * come from a simulated caster, whose source table leads to them and whose request count shows how
 * often they were fetched.
 */
#include "fixtures.h"
#include "readers.h"
#include "settings.h"
#include "srxrinex.h"
#include "timing.h"

#include <QDir>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class RinexWriter : public ScratchTest {
protected:
    RinexWriter() {
        settings::store({{settings::rnxPath, path()}, {settings::rnxIntr, "1 min"}, {settings::rnxSkel, "SKL"}});
    }

    void startWriter() {
        const QUrl url(QString::fromStdString("//" + caster.authority() + "/ABCD0"));
        writer.emplace("ABCD0", RinexStationName{"ABCD", ""}, url, "RTCM_3.0", "50", "8", "no", report);
    }

    /// Seconds count from 2007-02-01 10:00.
    void feed(double second, int satNum = 1, Observation obs = {}) {
        obs.satNum = satNum;
        obs.GPSWeek = 1412;
        obs.GPSWeeks = 381600 + second;
        writer->deepCopy(obs);
        // Writes the epochs before this time, not the one just stored, so more satellites of the
        // same time can still join it.
        writer->dumpEpoch(obs.time());
    }

    /// The epoch lines of a file, from the minute on.
    QStringList epochs(const QString& name) const {
        QStringList lines = QString::fromStdString(read(name)).split('\n').filter(" 07 02 01 10 ");
        return lines.replaceInStrings(" 07 02 01 10 ", "");
    }

    /// Starts the file of that minute and gives its text.
    std::string newFile(int minute) {
        feed(60 * minute);
        // Completes the epoch at the full minute, and only that creates the file. In its name 032
        // is the day of the year, K the hour 10 and the last two digits the minute, so minute 2
        // gives ABCD032K02.07O.
        feed(60 * minute + 1);
        return read(QString::asprintf("ABCD032K%02d.07O", minute));
    }

    void offerSkeleton(const sim::Handler& handler) {
        caster.serve("/", sim::sourceTable("STR;ABCD0;;;;;;NET1;\r\nNET;NET1;;;;; http://" + caster.authority() +
                                           "/skl ;;\r\n"));
        caster.serve("/skl/abcd.skl", handler);
    }

    std::size_t downloads() const { return caster.requests("/skl/abcd.skl").size(); }

    static std::string publicSkeleton(const std::string& marker) {
        // The end label has to stand behind 60 columns, as in any RINEX header. No line end
        // follows it, so callers choose how the text ends.
        return "HTTP/1.0 200 OK\r\n\r\nother RINEX VERSION\r\n" + marker + "\r\n" + std::string(60, ' ') +
               "END OF HEADER";
    }

    sim::LoopbackCaster caster;
    std::optional<srxRinex> writer;
    const QString firstFile = "ABCD032K00.07O";
};

TEST_F(RinexWriter, WritesEachDistinctTimeOnceItIsComplete) {
    startWriter();
    // 0.6 and 0.65 must not be merged. 1.0 is still waiting when the writer is destroyed and does
    // not appear in the file.
    for (const double second : {0.4, 0.6, 0.65, 1.0}) {
        feed(second, 1);
        feed(second, 2);
    }
    writer.reset();
    EXPECT_THAT(epochs(firstFile),
                ElementsAre("00  0.4000000  0  2G 1G 2", "00  0.6000000  0  2G 1G 2", "00  0.6500000  0  2G 1G 2"));
    EXPECT_THAT(read(firstFile), HasSubstr("    10    00   00.4000000 "));
}

TEST_F(RinexWriter, WhatIsSentTwiceIsWrittenOnce) {
    startWriter();
    feed(0, 1, {.C1 = 1, .P2 = 2});
    // Merged with the first while second 0 is pending: C1 becomes 3, and P2 stays 2 because it is
    // zero here. Once second 0 has been written, the repetition further down is ignored.
    feed(0, 1, {.C1 = 3});
    feed(1);
    feed(0);
    feed(1);
    feed(2);
    EXPECT_THAT(epochs(firstFile), ElementsAre("00  0.0000000  0  1G 1", "00  1.0000000  0  1G 1"));
    const sim::Record merged = sim::readRinex(read(firstFile)).at(0);
    EXPECT_EQ(std::pair(merged.C1, merged.P2), std::pair(3.0, 2.0));
}

TEST_F(RinexWriter, RotatesAtTheRoundedTimeAndSkipsEmptyIntervals) {
    startWriter();
    // 59.6 rounds to 60 and so opens the file of minute 1, though its epoch line keeps 59.6. 200
    // arrives after 300 but before either is due, so they are written in order; minutes 2 and 4
    // get no file.
    for (const double second : {59.4, 59.6, 300.0, 200.0, 301.0})
        feed(second);
    EXPECT_THAT(files("*O"), ElementsAre(firstFile, "ABCD032K01.07O", "ABCD032K03.07O", "ABCD032K05.07O"));
    EXPECT_THAT(epochs("ABCD032K01.07O"), ElementsAre("00 59.6000000  0  1G 1"));
}

TEST_F(RinexWriter, ContinuesAFileOnlyWhenAppendingOrAfterAReconnection) {
    struct Case {
        int rnxAppend;
        bool reconnected;
        std::string before, start;
    };
    const std::string header = "     2.11  ", continued = "old\n 07 02 01";
    for (const Case& c : {Case{1, false, "old\n", header}, Case{2, false, "old\n", continued},
                          Case{2, false, "", header}, Case{0, true, "old\n", continued}}) {
        write(firstFile, c.before);
        settings::store({{settings::rnxAppend, c.rnxAppend}});
        startWriter();
        // Without appending, a reconnection still continues the existing file, but an empty one
        // gets a header even when appending.
        writer->setReconnectFlag(c.reconnected);
        EXPECT_THAT(newFile(0), testing::StartsWith(c.start));
    }
    write("ABCD032K01.07O", "old\n");
    EXPECT_THAT(newFile(1), testing::StartsWith(header)) << "one reconnection continues one file";
}

TEST_F(RinexWriter, ALengthenedIntervalContinuesTheFileOfItsName) {
    writeScript("script", R"(basename "$1" >> )" + path("started").toStdString());
    settings::store({{settings::rnxScript, path("script")}});
    startWriter();
    newFile(0);
    settings::store({{settings::rnxIntr, "2 min"}});
    newFile(1); // the first file is still open
    newFile(2);
    settings::store({{settings::rnxIntr, "15 min"}});
    newFile(4); // it has been completed
    // Seconds 0, 1, 60 and 61 went into it before it was completed. Second 121 still belongs to
    // the open file of minute 2; 240 then starts a 15-minute interval that begins at minute 0, and
    // so returns to this name.
    EXPECT_EQ(sim::readRinex(read(firstFile)).size(), 2 + 2 + 1);

    const auto started = [&] { return QString::fromStdString(read("started")).split('\n'); };
    ASSERT_TRUE(eventually([&] { return started().contains(firstFile) && started().contains("ABCD032K02.07O"); }));
    EXPECT_EQ(started().count(firstFile), 1);
}

TEST_F(RinexWriter, FollowsANewDirectoryButNotAnEmptiedOne) {
    QDir().mkdir(path("new"));
    startWriter();
    int minute = 0;
    // An empty path keeps the directory in use: first the one from the constructor, later the new
    // one.
    for (const QString& directory : {QString(), path("new"), QString()}) {
        settings::store({{settings::rnxPath, directory}});
        newFile(minute++);
    }
    EXPECT_THAT(files("*O"), ElementsAre(firstFile));
    EXPECT_THAT(QDir(path("new")).entryList(QDir::Files), ElementsAre("ABCD032K01.07O", "ABCD032K02.07O"));
}

TEST_F(RinexWriter, FollowsANewSkeletonExtensionButNotAnEmptiedOne) {
    write("ABCD.SKL", "FIRST SKELETON\n");
    write("ABCD.HDR", "SECOND SKELETON\n");
    startWriter();
    EXPECT_THAT(newFile(0), HasSubstr("FIRST SKELETON"));
    settings::store({{settings::rnxSkel, "HDR"}});
    EXPECT_THAT(newFile(1), HasSubstr("SECOND SKELETON"));

    write("ABCD.HDR", "EDITED SKELETON\n");
    settings::store({{settings::rnxSkel, ""}});
    EXPECT_THAT(newFile(2), HasSubstr("EDITED SKELETON"));
}

TEST_F(RinexWriter, ReportsAFileItCannotWriteAndRunsNoScriptForIt) {
    writeScript("script", "echo \"$1\" >> " + path("started").toStdString());
    settings::store({{settings::rnxPath, path("later")}, {settings::rnxScript, path("script")}});
    startWriter();
    for (const int second : {0, 1, 2, 60, 61})
        feed(second);
    // Second 61 becomes due after this, so the file of minute 1 is tried again and gets 61 and 62;
    // second 60 is lost. Minute 2 opens but cannot be written, as its name leads to a full device.
    QDir().mkdir(path("later"));
    QFile::link("/dev/full", path("later/ABCD032K02.07O"));
    for (const int second : {62, 120, 121, 180, 240, 241})
        feed(second);

    const QByteArray stem = path("later/ABCD032K0").toLatin1();
    EXPECT_THAT(log, ElementsAre("Cannot open " + stem + "0.07O: No such file or directory",
                                 "Cannot open " + stem + "1.07O: No such file or directory",
                                 "Cannot write " + stem + "2.07O: No space left on device"));
    EXPECT_EQ(sim::readRinex(read("later/ABCD032K01.07O")).size(), 2);
    const auto started = [&] { return QByteArray::fromStdString(read("started")).split('\n'); };
    ASSERT_TRUE(eventually([&] { return started().contains(stem + "3.07O") && started().contains(stem + "1.07O"); }));
    // Minutes 0 and 2 failed, and minute 4 is not complete yet. The last, empty element follows
    // the final line end.
    EXPECT_THAT(started(), testing::UnorderedElementsAre(stem + "1.07O", stem + "3.07O", ""));
}

TEST_F(RinexWriter, APersonalSkeletonGoesBeforeThePublicOne) {
    offerSkeleton(sim::sendAndClose(publicSkeleton("PUBLIC")));
    write("ABCD.SKL", "PERSONAL\r\nEND OF HEADER\nbehind the end\n");
    startWriter();
    EXPECT_THAT(newFile(0), testing::AllOf(HasSubstr("\nPERSONAL\n"), Not(HasSubstr("behind"))));
    // Even an empty personal file counts: the header is then the writer's own, and nothing is
    // downloaded.
    write("ABCD.SKL", "");
    EXPECT_THAT(newFile(1), HasSubstr("MARKER NAME"));
    EXPECT_EQ(downloads(), 0);

    QFile::remove(path("ABCD.SKL"));
    EXPECT_THAT(newFile(2),
                testing::ContainsRegex("^     2.11 [^\n]*\nSRX 1.4 [^\n]*\nPUBLIC\r\n[^\n]*OBSERV\n"
                                       "[^\n]*L1/2\n[^\n]*FIRST OBS\nRTCM_3 127[.0-9]*/ABCD0 +COMMENT\n +END"));
}

TEST_F(RinexWriter, ThePublicSkeletonIsFetchedUntilThereIsAnAnswerAndThenOnceADay) {
    const std::string whole = publicSkeleton("WHOLE");
    // No data, a text broken off within its end label and one of more than 1 MiB are not accepted,
    // so each next file tries again. The fourth is complete and taken although its connection
    // stays open; the fifth file reuses it.
    offerSkeleton(sim::inTurn({sim::sendAndClose(""), sim::sendAndClose(whole.substr(0, whole.size() - 5)),
                               sim::sendAndHold(publicSkeleton(std::string(1 << 20, '\n')) + '\n'),
                               sim::sendAndHold(whole + "\r\n"), sim::sendAndClose("HTTP/1.0 404 Not Found\r\n")}));
    FrozenClock clock("2024-03-15T12:00:00");
    startWriter();
    int minute = 0;
    for (const char* expected : {"MARKER NAME", "MARKER NAME", "MARKER NAME", "WHOLE", "WHOLE"})
        EXPECT_THAT(newFile(minute++), HasSubstr(expected));
    EXPECT_EQ(downloads(), 4);

    // The day is that of the clock, not of the observations, which stay in 2007.
    clock.set("2024-03-16T12:00:00");
    EXPECT_THAT(newFile(minute++), HasSubstr("MARKER NAME")) << "an error page is an answer";
    newFile(minute);
    EXPECT_EQ(downloads(), 5);
    EXPECT_EQ(caster.requests("/").size(), 1);
}

TEST_F(RinexWriter, ASkeletonThatNeverEndsIsGivenUp) {
    timing.skeletonTimeLimit = 300;
    // Data keeps coming, so a time-out on silence would not end this; the limit on the whole
    // download does.
    offerSkeleton(sim::sendAndDrip("RINEX VERSION\r\n"));
    startWriter();
    EXPECT_THAT(newFile(0), HasSubstr("MARKER NAME"));
    EXPECT_THAT(epochs(firstFile), ElementsAre("00  0.0000000  0  1G 1"));
}

} // namespace
