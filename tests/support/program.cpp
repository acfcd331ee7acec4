/*
 * Runs the program as a child process and reads back what it prints, logs and stores. The
 * constructor prepares options and environment, start() adds the mountpoints and launches, and the
 * waiting methods poll with eventually(). TearDown() stops the child before it looks for output
 * left over.
 */
#include "program.h"

#include "readers.h"
#include "settings.h"

#include <QRegularExpression>

Child::~Child() {
    stop();
}

void Child::launch(const QStringList& command) {
    setProcessChannelMode(MergedChannels);
    // The kernel kills the child when its parent dies, which covers a crash of the test, where no
    // destructor runs.
    start("setpriv", QStringList{"--pdeathsig", "KILL"} + command);
    EXPECT_TRUE(waitForStarted());
}

void Child::stop() {
    kill();
    waitForFinished();
}

const QString ProgramTest::executable = SRX_PROGRAM;

ProgramTest::ProgramTest() {
    settings::store({{settings::logFile, "log"},
                     {settings::rnxPath, "${SCRATCH}"},
                     {settings::rnxIntr, "1 day"},
                     {settings::rnxSkel, "SKL"}});
    // Neither the zone nor the locale may show in any output.
    program.setEnvironment({"XDG_CONFIG_HOME=" + path("config"), "XDG_CONFIG_DIRS=" + path("config"),
                            "SCRATCH=" + path(), "PATH=" + qEnvironmentVariable("PATH"), "USER=operator",
                            "TZ=XXX-11:30", "LC_ALL=de_DE.ISO-8859-1"});
    program.setWorkingDirectory(path());
}

void ProgramTest::TearDown() {
    program.stop();
    EXPECT_EQ(program.readAll(), "");
}

void ProgramTest::start(const QStringList& mountPoints, const QStringList& launcher) {
    settings::store({{settings::mountPoints, mountPoints}});
    program.launch(launcher + QStringList{executable, "ignored", "-nw"});
}

int ProgramTest::exitCode() {
    EXPECT_TRUE(eventually([this] { return program.state() == QProcess::NotRunning; }));
    // A crash gives -1, which no normal exit can give.
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

std::string ProgramTest::logTexts() const {
    // The newline put in front lets the first entry match like the others. Entries "a" and "b"
    // become "|a|b|", and mid(1) leaves "a|b|". An empty log gives an empty text.
    const QRegularExpression stamp(R"(\n\d\d-\d\d-\d\d \d\d:\d\d:\d\d |\n$)");
    return QString::fromStdString('\n' + read("log")).replace(stamp, "|").mid(1).toStdString();
}

bool ProgramTest::logged(const std::string& text) const {
    return eventually([&] { return logTexts().find(text) != std::string::npos; });
}

std::vector<sim::Record> ProgramTest::rinex(const QString& station) const {
    std::vector<sim::Record> records;
    for (const QString& name : files(station + "*.??O"))
        std::ranges::move(sim::readRinex(read(name)), std::back_inserter(records));
    return records;
}

QString ProgramTest::procFile(const QString& name) const {
    QFile file(QString("/proc/%1/%2").arg(program.processId()).arg(name));
    return file.open(QFile::ReadOnly) ? file.readAll() : QString();
}

std::vector<sim::Record> ProgramTest::awaitRinex(const QString& station, std::size_t count) const {
    // Polls by parsing all the files anew; the log is shown if the time runs out.
    EXPECT_TRUE(eventually([&] {
        try {
            return rinex(station).size() >= count;
        } catch (const std::runtime_error&) {
            return false; // a reader can catch a write half done
        }
    })) << logTexts();
    return rinex(station);
}
