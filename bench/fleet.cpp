// fleet [STREAMS]: what the real program costs with that many live stations (200 by default) of 20 satellites at 1 Hz,
// with RINEX files, the ASCII file and a binary client; and what is missing around a file boundary with a script set.

#include "loopback.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>
#include <ctime>
#include <iostream>

namespace {

constexpr int satellites = 20, waitTime = 2;

double cpuSeconds(const QProcess& program) {
    clockid_t clock{};
    timespec time{};
    clock_getcpuclockid(static_cast<pid_t>(program.processId()), &clock);
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

int peakMiB(const QProcess& program) {
    QFile status(QString("/proc/%1/status").arg(program.processId()));
    status.open(QFile::ReadOnly);
    return QRegularExpression(R"(VmHWM:\s*(\d+))").match(status.readAll()).captured(1).toInt() / 1024;
}

qsizetype lineCount(const QString& path) {
    QFile file(path);
    file.open(QFile::ReadOnly);
    return file.readAll().count('\n');
}

/// Counts the observations at the binary port. Times are seconds since the GPS epoch.
struct Feed {
    /// Until the clock is in the middle of that second, when the program is at rest.
    void readUntil(std::int64_t second) {
        using namespace std::chrono;
        const auto now = [] {
            return sim::gpsMsAt(0) + floor<milliseconds>(system_clock::now().time_since_epoch()).count();
        };
        while (now() < second * 1000 + 500 && client.receive(bytes, 10))
            takeRecords();
    }

    void takeRecords() {
        std::size_t at = 0;
        for (; (at = bytes.find('B', at)) != std::string::npos && at + 121 <= bytes.size(); at += 121) {
            std::int32_t week = 0;
            double second = 0;
            std::memcpy(&week, &bytes[at + 1 + 36], sizeof week);
            std::memcpy(&second, &bytes[at + 1 + 40], sizeof second);
            ++observations[week * 604800LL + static_cast<int>(second)];
        }
        bytes.erase(0, at);
    }

    int count(std::int64_t from, std::int64_t to) {
        int sum = 0;
        for (; from < to; ++from)
            sum += observations[from];
        return sum;
    }

    const sim::Socket& client;
    std::string bytes;
    std::map<std::int64_t, int> observations;
};

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    const int count = QCoreApplication::arguments().value(1, "200").toInt();
    const QTemporaryDir scratch;
    const auto port = sim::Socket::reservePort();

    sim::LoopbackCaster caster;
    QStringList entries;
    for (int site = 0; site < count; ++site) {
        const std::string path = QString::asprintf("/S%03XA", site).toStdString();
        caster.serve(path, sim::live(sim::Format::Rtcm3, site));
        entries += QString::fromStdString("//" + caster.authority() + path + " RTCM_3 0 0 no");
    }
    QSettings options(scratch.filePath("HVL/HVL_NTRIP_Client.conf"), QSettings::IniFormat);
    options.setValue("mountPoints", entries);
    options.setValue("rnxPath", scratch.path());
    options.setValue("rnxIntr", "1 min");
    options.setValue("rnxScript", "/bin/echo");
    options.setValue("outFile", scratch.filePath("sync"));
    options.setValue("outPort", port.port());
    options.setValue("waitTime", waitTime);
    options.sync();

    const QString scriptOutput = scratch.filePath("scripts");
    QProcess program;
    program.setStandardOutputFile(scriptOutput, QFile::Append);
    qputenv("XDG_CONFIG_HOME", scratch.path().toLocal8Bit());
    program.start(QCoreApplication::applicationDirPath() + "/srx", {"-nw"});
    program.waitForFinished(3000);

    // A client is served once all streams have been started.
    const auto client = sim::Socket::connectTo(port.port());
    std::string bytes;
    while (bytes.size() < 5 * satellites * 121 * static_cast<std::size_t>(count) && client.receive(bytes, 100)) {
        if (program.waitForFinished(0))
            return 1;
    }

    // Two spans of 20 s: one for the usual cost, and the next with a file boundary in its middle.
    const std::int64_t boundary = (sim::gpsMsNow() / 1000 + 35) / 60 * 60 + 60;
    Feed feed{client, std::move(bytes), {}};
    feed.readUntil(boundary - 30);
    const double cpuAtStart = cpuSeconds(program);
    feed.readUntil(boundary - 10);
    const double cpuBefore = cpuSeconds(program);
    const qsizetype scriptsBefore = lineCount(scriptOutput);
    feed.readUntil(boundary + 10);
    const double cpuAfter = cpuSeconds(program);
    const int peak = peakMiB(program);
    feed.readUntil(boundary + 10 + waitTime + 1);

    const int sent = 20 * count * satellites;
    std::cout << QString::asprintf(
                     "%d streams: %d observations/s at the client, %.1f %% of one core, %d MiB\n"
                     "file boundary: %d of %d observations missing, %lld of %d scripts run, "
                     "%.2f s of CPU more\n",
                     count, feed.count(boundary - 30, boundary - 10) / 20, 100 * (cpuBefore - cpuAtStart) / 20, peak,
                     sent - feed.count(boundary - 10, boundary + 10), sent, lineCount(scriptOutput) - scriptsBefore,
                     count, (cpuAfter - cpuBefore) - (cpuBefore - cpuAtStart))
                     .toStdString();
    program.kill();
    program.waitForFinished();
}
