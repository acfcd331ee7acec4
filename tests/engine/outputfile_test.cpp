/*
 * Writes through OutputFile and the raw decoder into a scratch directory, then compares the files
 * and the reported errors. The frozen clock and the time zone decide which day's file a block goes
 * to, so both are set before the decoder is created.
 */
#include "fixtures.h"
#include "outputfile.h"
#include "settings.h"
#include "srxzerodecoder.h"

#include <QDir>

#include <csignal>

#include <sys/resource.h>

using testing::ElementsAre;

namespace {

using Files = ScratchTest;

// The file is opened anew at each write until that succeeds, so creating the directory is enough
// to recover. The second failure adds nothing to the log.
TEST_F(Files, AFileThatCannotBeOpenedIsReportedOnceAndTriedAgain) {
    OutputFile file(report);
    file.open(path("missing/file"), false);
    EXPECT_FALSE(file.write("one"));
    EXPECT_FALSE(file.write("two"));
    QDir().mkdir(path("missing"));
    EXPECT_TRUE(file.write("three"));

    EXPECT_EQ(read("missing/file"), "three");
    EXPECT_THAT(log, ElementsAre("Cannot open " + path("missing/file").toLatin1() + ": No such file or directory"));
}

TEST_F(Files, AFailedWriteLeavesNoHalfBlockAndEachFailureIsReportedOnce) {
    OutputFile file(report);
    file.open(path("file"), false);

    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    const rlimit tight{10, normal.rlim_max};
    // The signal's default action would kill the process; ignored, it lets the write fail with an
    // error.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    // The limit is 10 bytes. After the 6 of the first block, 4 of the next would fit and must be
    // taken back, so that "ok" follows directly. The success in between makes the last failure a
    // new one to report.
    const std::vector results{file.write("whole "), file.write("too long"), file.write("too long"), file.write("ok"),
                              file.write("too long")};
    // The limit holds for the whole process, so it is lifted before anything else is written.
    setrlimit(RLIMIT_FSIZE, &normal);

    EXPECT_THAT(results, ElementsAre(true, false, false, true, false));
    EXPECT_EQ(read("file"), "whole ok");
    const QByteArray text = "Cannot write " + path("file").toLatin1() + ": File too large";
    EXPECT_THAT(log, ElementsAre(text, text));
}

// The zone is two hours ahead of UTC, so local midnight falls at 22:00. The slash and the line
// break in the name become underscores, and the stored path lacks its final slash.
TEST_F(Files, RawFilesFollowTheLocalDayAndStayInTheirDirectory) {
    const ScopedVariable zone("TZ", "XXX-2");
    FrozenClock clock("2024-03-15T21:59:59");
    settings::store({{settings::rnxPath, path().chopped(1)}});

    srxZeroDecoder decoder("../A\nB", report);
    EXPECT_THAT(files("*_24*"), ElementsAre(".._A_B_240315"));
    const std::string bytes("\0\xFF\r\n", 4);
    EXPECT_THAT(decode(decoder, bytes), testing::IsEmpty());
    clock.set("2024-03-15T22:00:01");
    decode(decoder, "next day");

    EXPECT_EQ(read(".._A_B_240315"), bytes);
    EXPECT_EQ(read(".._A_B_240316"), "next day");
}

// A decoder empties a day's file the first time it opens it, which removes the text of the other
// run. Coming back to a day it has already written must append.
TEST_F(Files, AClockThatStepsBackOverMidnightEmptiesNoRawFile) {
    const ScopedVariable zone("TZ", "UTC0");
    FrozenClock clock("2024-03-15T23:59:00");
    settings::store({{settings::rnxPath, path()}});
    write("RAW_240316", "of another run");
    srxZeroDecoder decoder("RAW", report);
    for (const std::string time : {"15T23:59:58", "16T00:00:01", "15T23:59:59", "16T00:00:02"}) {
        clock.set(QString::fromStdString("2024-03-" + time));
        decode(decoder, time.substr(8));
    }
    EXPECT_EQ(read("RAW_240315"), ":58:59");
    EXPECT_EQ(read("RAW_240316"), ":01:02");
}

TEST_F(Files, ARestartContinuesTheRawFileOnlyWhenAppending) {
    const ScopedVariable zone("TZ", "UTC0");
    const FrozenClock clock("2024-03-15T12:00:00");
    for (const auto& [append, expected] : {std::pair{2, "old new"}, {0, "new"}}) {
        write("RAW_240315", "old ");
        settings::store({{settings::rnxPath, path()}, {settings::rnxAppend, append}});
        srxZeroDecoder decoder("RAW", report);
        decode(decoder, "new");
        EXPECT_EQ(read("RAW_240315"), expected);
    }
}

} // namespace
