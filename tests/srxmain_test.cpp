// The real program against the loopback caster, with its real clock and time-outs.

#include "program.h"
#include "readers.h"
#include "settings.h"

#include <QDir>

#include <csignal>

#include <unistd.h>

using sim::Format;
using sim::icy;
using testing::HasSubstr;
using testing::Not;

namespace {

// Gives each test a caster that offers one RTCM 3 station. In these tests an epoch is expected in
// RINEX only after a later one has arrived, so n epochs sent make n - 1 written, with 20 records
// each.
class Headless : public ProgramTest {
protected:
    /// Offers ABCD0 with three epochs, of which RINEX gets two, in a network with these addresses.
    void offerStream(const std::string& skeletons, const std::string& response = icy) {
        // The NET line carries the address of the skeletons and that of the registration page,
        // which the program quotes when it is refused.
        caster.serve(
            "/", sim::sourceTable("STR;ABCD0;;;;;;N;\r\nNET;N;;;;;" + skeletons + ";https://register.example;\r\n"));
        // These credentials must correspond to the account in entry(): whoever changes one has to
        // change the other.
        caster.serve("/ABCD0", sim::protect("dXNlcjpzZSBjcmV0", sim::sendAndHold(response + station.epochs(now, 3))));
        caster.serve("/abcd.skl", sim::sendAndClose("HTTP/1.0 200 OK\r\n\r\nRINEX VERSION\nPUBLIC\nEND OF HEADER\n"));
    }

    QString entry(const QString& position = "0 0 no") const {
        return entryFor(caster, "ABCD0", "RTCM_3.0", "user:se%20cret@", position);
    }

    std::string rinexText() const { return read(files("ABCD*O").value(0)); }

    /// The start of a minute, so that the epochs of a test do not straddle two files by chance.
    const std::int64_t now = sim::gpsMsNow() / 60'000 * 60'000;
    sim::Station station{Format::Rtcm3};
    const std::string banner = "============ Start SRX ============|";
};

TEST_F(Headless, EveryFormatReachesEveryOutput) {
    const auto port = sim::Socket::reservePort();
    // The wait time decides which epochs the outputs release: with 30 s, the epoch at now + 34 s
    // lets go of those up to now + 4 s, which are the five expected.
    settings::store(
        {{settings::outFile, "${SCRATCH}/sync"}, {settings::outPort, port.port()}, {settings::waitTime, 30}});

    // The streams send five epochs once the client is there, and the one that releases them once those have arrived.
    const auto phase = std::make_shared<std::atomic<int>>(0);
    const std::map<std::string, Format> formats{
        {"TWO_0", Format::Rtcm2}, {"THREE", Format::Rtcm3}, {"RTIG0", Format::Rtigs}};
    // The first entry is malformed and must not keep the others from starting.
    QStringList entries{"too short", entryFor(caster, "RAW_0", "ZERO")};
    for (const auto& [name, format] : formats) {
        caster.serve('/' + name,
                     [phase, now = now, station = sim::Station(format)](const sim::Request& request) mutable {
                         request.socket.send(icy);
                         for (const int due : {1, 2}) {
                             while (*phase < due && request.socket.pause(5)) {
                             }
                             // Six epochs go out first because RINEX holds back the last, which
                             // leaves five for the comparison.
                             request.socket.send(due == 1 ? station.epochs(now, 6) : station.epoch(now + 34'000));
                         }
                         request.socket.waitForClose();
                     });
        entries += entryFor(caster, name.c_str(), sim::formatName(format).c_str());
    }
    caster.serve("/RAW_0", sim::sendAndHold(icy + "raw\r\n\xD3"));
    start(entries);

    ASSERT_TRUE(logged(banner));
    const auto client = sim::Socket::connectTo(port.port());
    // Connections are taken in the order they were made. When the program closes this second one,
    // it must have accepted the first before it.
    const auto later = sim::Socket::connectTo(port.port());
    later.finishSending();
    later.waitForClose(); // so the program has accepted both
    *phase = 1;
    for (const auto& [name, format] : formats) {
        const auto expected = sim::Station(format).records(now, 5);
        EXPECT_EQ(awaitRinex(name.substr(0, 4).c_str(), expected.size()), expected);
    }
    *phase = 2;
    std::string binary;
    ASSERT_TRUE(eventually([&] {
        client.receive(binary, 0);
        // These sizes, 26,630 bytes and 230 lines, only tell when five epochs have arrived; the
        // loop below compares the contents.
        return binary.size() >= 5 * (2 + 44 * 121) && std::ranges::count(read("sync"), '\n') >= 5 * (2 + 44);
    }));
    for (const auto& [name, format] : formats) {
        EXPECT_EQ(sim::readAscii(read("sync"), name), sim::Station(format).records(now, 5));
        EXPECT_EQ(sim::readBinary(binary, name), sim::Station(format).records(now, 5));
    }
    // The raw file must hold the stream byte for byte, even the lone preamble at its end.
    EXPECT_TRUE(eventually([&] { return read(files("RAW_0_*").value(0)) == "raw\r\n\xD3"; }));
}

TEST_F(Headless, StartsTheScriptOnEachFileItCompletes) {
    // The script notes the number of its arguments, the file and two environment variables. The
    // empty brackets expected below show that neither variable reaches it with a value. The space
    // in its name must not split the command.
    writeScript("my script", R"(echo "$# $1 [$QT_QPA_PLATFORM$QT_NO_GLIB]" > started)");
    settings::store({{settings::rnxIntr, "1 min"}, {settings::rnxScript, "${SCRATCH}/my script"}});
    // now is the start of a minute, so the five epochs lie on both sides of a file change: two
    // before it, three from it on. Four get written, and the first two make up the completed file.
    caster.serve("/ABCD0", sim::sendAndHold(icy + station.epochs(now - 2000, 5)));
    start({entry()});

    EXPECT_EQ(awaitRinex("ABCD", 4 * 20), station.records(now - 2000, 4));
    ASSERT_TRUE(eventually([&] { return !read("started").empty(); }));
    const QString closed = files("ABCD*O").value(0);
    EXPECT_EQ(read("started"), "1 " + path(closed).toStdString() + " []\n");
    EXPECT_EQ(sim::readRinex(read(closed)), station.records(now - 2000, 2));
}

TEST_F(Headless, TheScriptIsDetachedAndLeavesNoZombie) {
    // The shell writes its own process number, and exec keeps that number for sleep, so the pid
    // file names the process examined below.
    writeScript("script", "echo $$ > pid; exec sleep 100");
    settings::store({{settings::rnxIntr, "1 min"}, {settings::rnxScript, path("script")}});
    caster.serve("/ABCD0", sim::sendAndHold(icy + station.epochs(now - 1000, 3)));
    // The wrapper leaves descriptor 7 open in the program. It must not show up in the script,
    // where only 0, 1 and 2 are expected.
    start({entry()}, {"sh", "-c", R"(exec "$@" 7</dev/null)", "sh"});

    ASSERT_TRUE(eventually([&] { return !read("pid").empty(); }));
    const pid_t script = std::stoi(read("pid"));
    const QString proc = QString("/proc/%1/").arg(script);
    const QStringList descriptors{"0", "1", "2"};
    // Polled because the shell has the script file open as well until it gives way to sleep.
    EXPECT_TRUE(eventually([&] { return QDir(proc + "fd").entryList(QDir::System | QDir::Files) == descriptors; }));
    // A process whose session bears its own number leads that session, so it is cut off from the
    // program's.
    EXPECT_EQ(getsid(script), script);
    QFile status(proc + "status");
    status.open(QFile::ReadOnly);
    // No signal may be blocked, and the lowest bit of the ignored ones stands for signal 1,
    // SIGHUP.
    EXPECT_THAT(status.readAll().toStdString(), testing::ContainsRegex("SigBlk:\t0+\nSigIgn:\t0+1\n")) << "SIGHUP only";

    kill(script, SIGKILL);
    // A dead process keeps its directory in /proc until its parent has collected it, so the
    // directory vanishes only if no zombie is left.
    EXPECT_TRUE(eventually([&] { return !QFile::exists(proc); }));
}

TEST_F(Headless, ASignalEndsItOnlyAfterTheDueScriptsAreStarted) {
    // The streams complete their files far faster than scripts can be started.
    constexpr int streams = 10, filesEach = 16;
    settings::store({{settings::rnxIntr, "1 min"}, {settings::rnxScript, path("script")}});
    writeScript("script", R"(basename "$1" >> started)");
    const auto go = std::make_shared<std::atomic<bool>>(false);
    // Epochs a minute apart each open a file. Of the 18 sent, 17 get written, which makes 16
    // completed files and one still open.
    caster.serve("/ABCD0", sim::sendInTwoSteps(icy, go, station.epochs(now - 480'000, filesEach + 2, 60'000)));
    start(QStringList(streams, entry()));
    // The ten entries are alike, and the program numbers the streams itself. Waiting for the last
    // one before go is set lets them all start sending together.
    ASSERT_TRUE(logged("Get Data: ABCD9"));
    *go = true;
    ASSERT_TRUE(eventually([&] { return files("ABCD*O").size() == streams * (filesEach + 1); }));
    program.terminate();

    EXPECT_EQ(exitCode(), -1) << "the signal ends the program";
    const auto started = [&] { return QString::fromStdString(read("started")).split('\n', Qt::SkipEmptyParts); };
    // Scripts run on after the program has gone, so their notes may still be coming in. Each file
    // may appear there only once.
    EXPECT_TRUE(eventually([&] { return started().size() >= streams * filesEach; }));
    EXPECT_EQ(started().removeDuplicates(), 0);
}

TEST_F(Headless, EditingTheListOfStreamsChangesNoFileName) {
    // The list is emptied while the streams are still being started, and so before their second files.
    constexpr int streams = 5;
    settings::store({{settings::rnxIntr, "1 min"}});
    const auto edited = std::make_shared<std::atomic<bool>>(false);
    QStringList entries;
    for (int site = 0; site < streams; ++site) {
        const std::string name = "ABCD" + std::to_string(site);
        sim::Station sender(Format::Rtcm3, site);
        // The first two epochs belong to the minute before now, the other two to the next file.
        // These are held back until the list has been emptied.
        caster.serve('/' + name,
                     sim::sendInTwoSteps(icy + sender.epochs(now - 2000, 2), edited, sender.epochs(now, 2)));
        entries += entryFor(caster, name.c_str());
    }
    start(entries);
    awaitRinex("ABCD", 1);
    // The settings must be stored before edited is set, or the second files could be opened while
    // the list is still complete.
    settings::store({{settings::mountPoints, QStringList()}});
    *edited = true;

    for (int site = 0; site < streams; ++site)
        ASSERT_EQ(awaitRinex(QString("ABCD*_%1").arg(site), 60),
                  sim::Station(Format::Rtcm3, site).records(now - 2000, 3));
}

TEST_F(Headless, ARestartContinuesOrReplacesTheFiles) {
    // The middle run appends to what the first one left, and the last run replaces it all.
    for (const auto& [run, rnxAppend] : {std::pair{0, 0}, {1, 2}, {2, 0}}) {
        settings::store({{settings::rnxAppend, rnxAppend}});
        caster.serve("/ABCD0", sim::sendAndHold(icy + station.epochs(now + 2000 * run, 3)));
        start({entry()});

        const int runsKept = rnxAppend == 2 ? 2 : 1;
        // Run 1 keeps two runs and so expects four epochs from now on; run 2 keeps only itself and
        // expects two from now + 4000 ms. The log is held to the same rule.
        const auto expected = station.records(now + 2000 * (run + 1 - runsKept), 2 * runsKept);
        const std::string oneRun = banner + "Get Data: ABCD0 in RTCM 3.0 format|";
        EXPECT_TRUE(eventually([&] {
            return logTexts() == (runsKept == 2 ? oneRun + oneRun : oneRun) && awaitRinex("ABCD", 1) == expected;
        })) << run;
        program.stop();
    }
}

TEST_F(Headless, TakesTheHeaderFromThePersonalThePublicOrNoSkeleton) {
    const std::string address = "http://" + caster.authority();
    // The personal skeleton has to come last, because the file written for it stays in place, and
    // it must win although the public one is on offer too.
    const std::array<std::string, 3> cases[] = {
        {"none", "", "MARKER NAME"}, {address, "", "\nPUBLIC\n"}, {address, "PERSONAL\n", "\nPERSONAL\n"}};
    for (const auto& [skeletons, personal, expected] : cases) {
        // Removes the file of the previous case, whose header and records would otherwise satisfy
        // the checks.
        QFile::remove(path(files("ABCD*O").value(0)));
        if (!personal.empty())
            write("ABCD.SKL", personal);
        offerStream(skeletons);
        start({entry()});
        EXPECT_EQ(awaitRinex("ABCD", 40), station.records(now, 2));
        EXPECT_THAT(rinexText(), HasSubstr(expected));
        EXPECT_THAT(rinexText(),
                    testing::ContainsRegex("\nSRX 1.4 {13}operator {12}[0-9]{2}-[A-Z][a-z]{2}-20[0-9]{2} "));
        // This part of the password reads the same with or without percent encoding, so neither
        // form may have got into the header.
        EXPECT_THAT(rinexText(), Not(HasSubstr("cret")));
        program.stop();
    }
}

TEST_F(Headless, ReconnectsAndSendsItsPositionEachTime) {
    // The second connection carries on where the first broke off. Its first epoch also releases
    // the last one of the old connection, so three of the four are written.
    caster.serve("/ABCD0", sim::inTurn({sim::sendAndClose(icy + station.epochs(now, 2)),
                                        sim::sendAndHold(icy + station.epochs(now + 2000, 2))}));
    start({entry("-33.5 190 yes")});

    EXPECT_EQ(awaitRinex("ABCD", 60), station.records(now, 3));
    EXPECT_TRUE(logged("format|ABCD0: Socket not connected, reconnecting|"));
    // The position is turned into degrees and minutes with a hemisphere: -33.5 becomes 3330.0000,S
    // and 190 degrees east becomes 360 - 190 = 170 degrees west, 17000.0000,W.
    const auto request = testing::MatchesRegex(
        "GET /ABCD0 HTTP/1.0\r\nUser-Agent: NTRIP SRX 1.4\r\nAuthorization: Basic dXNlcjpzZSBjcmV0\r\n\r\n"
        "\\$GPGGA,[0-9]{6},3330.0000,S,17000.0000,W,1,05,1.00,\\+00100,M,10.000,M,,\\*[0-9a-f]{2}\r\n");
    EXPECT_THAT(caster.requests("/ABCD0"), testing::ElementsAre(request, request));
}

TEST_F(Headless, EndsWithAnErrorWhenEveryStreamHasGivenUp) {
    offerStream("none");
    start({entryFor(caster, "ABCD0", "RTCM_3", "user:wrong@")});
    EXPECT_EQ(exitCode(), 1);
    // The comparison is exact, so it also fixes the order of the messages, and that the refused
    // stream is not tried again.
    EXPECT_EQ(logTexts(), banner + "ABCD0: Caster Response: HTTP/1.0 401 Unauthorized\r\n"
                                   "          Adjust User-ID and Password Register, see\n"
                                   "          https://register.example|"
                                   "Mountpoint size 0|srxCaster:: last get thread terminated|");
}

TEST_F(Headless, SaysWhereTheSettingsAreWhenThereIsNothingToDo) {
    const QByteArray hint =
        "No usable stream in \"mountPoints\" of " + path("config/HVL/HVL_NTRIP_Client.conf\n").toUtf8();
    // This entry ends before its last field, the yes or no, and is therefore not usable. Having
    // nothing to do is no error, hence the exit code 0.
    start({"//host:1/A RTCM_3 0 0"});
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(logTexts(), banner);
    EXPECT_EQ(program.readAll(), hint);

    // A log that cannot be opened is reported on the output ahead of the hint and does not change
    // the exit code.
    settings::store({{settings::logFile, "missing/log"}});
    start({});
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(program.readAll(), "Cannot open missing/log: No such file or directory\n" + hint);
}

TEST_F(Headless, RaisesItsLimitOnOpenFiles) {
    offerStream("none");
    // Starts the program with a soft limit of 64 and a hard one of 512; it has to raise the first
    // to the second by itself.
    start({entry()}, {"prlimit", "--nofile=64:512"});
    ASSERT_TRUE(logged(banner));
    EXPECT_THAT(procFile("limits").toStdString(), testing::ContainsRegex("Max open files +512 +512 "));
}

TEST_F(Headless, IsChosenOnlyByTheExactArgument) {
    // With the settings gone, the default interval can only reappear once the program has started
    // and stored it.
    QFile::remove(settings::fileName());
    program.launch({"env", "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + path(), executable, "-NW", "-nwx"});
    EXPECT_TRUE(eventually([] { return settings::text(settings::rnxIntr) == "15 min"; }));
    // The platform plug-in among the mapped files shows that the graphical program came up, since
    // neither argument is the exact one.
    EXPECT_TRUE(procFile("maps").contains("offscreen"));
    program.stop();
    program.readAll(); // that platform's remarks
}

TEST_F(Headless, WorksThroughAnHttpProxy) {
    const auto port = sim::Socket::reservePort();
    write("proxy.conf", "Listen 127.0.0.1\nPort " + std::to_string(port.port()) + "\nTimeout 600\nLogLevel Critical\n");
    Child proxy;
    proxy.launch({"tinyproxy", "-d", "-c", path("proxy.conf")});
    // The proxy needs a moment before it listens, and the program must not be started earlier.
    ASSERT_TRUE(eventually([&] { return sim::Socket::connectTo(port.port()).isOpen(); })) << proxy.readAll().data();

    settings::store({{settings::proxyHost, "localhost"}, {settings::proxyPort, port.port()}});
    offerStream("http://" + caster.authority(), icy + "\r\n"); // the proxy waits for the end of a header block
    start({entry()});

    EXPECT_EQ(awaitRinex("ABCD", 40), station.records(now, 2));
    EXPECT_THAT(rinexText(), HasSubstr("\nPUBLIC\n"));
    // The stream, the source table and the skeleton are each requested once, and the Via line,
    // which a proxy adds, shows that none of them went around it.
    for (const char* target : {"/ABCD0", "/", "/abcd.skl"})
        EXPECT_THAT(caster.requests(target), testing::ElementsAre(HasSubstr("\r\nVia: ")));
}

} // namespace
