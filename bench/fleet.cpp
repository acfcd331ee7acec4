// fleet [STREAMS]: what the real program costs with that many live stations (200 by default) of 20 satellites at 1 Hz,
// with RINEX files, the ASCII file and a binary client.

#include "loopback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <ctime>
#include <iostream>

namespace {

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
    options.setValue("outFile", scratch.filePath("sync"));
    options.setValue("outPort", port.port());
    options.setValue("waitTime", 2);
    options.sync();

    QProcess program;
    qputenv("XDG_CONFIG_HOME", scratch.path().toLocal8Bit());
    program.start(QCoreApplication::applicationDirPath() + "/srx", {"-nw"});
    program.waitForFinished(3000);

    // A client is served once all streams have been started. The measurement begins between two seconds.
    const auto client = sim::Socket::connectTo(port.port());
    std::string bytes;
    while (bytes.size() < 5 * 20 * 121 * static_cast<std::size_t>(count) && client.receive(bytes, 100)) {
        if (program.waitForFinished(0))
            return 1;
    }
    while (!bytes.empty()) {
        bytes.clear();
        client.receive(bytes, 200);
    }

    double received = 0;
    const double cpuBefore = cpuSeconds(program);
    QElapsedTimer timer;
    for (timer.start(); timer.elapsed() < 20'000 && client.receive(bytes, 10); bytes.clear())
        received += static_cast<double>(bytes.size());

    const double seconds = static_cast<double>(timer.elapsed()) / 1000;
    std::cout << QString::asprintf("%d streams: %.0f observations/s at the client, %.1f %% of one core, %d MiB\n",
                                   count, received / 121 / seconds, 100 * (cpuSeconds(program) - cpuBefore) / seconds,
                                   peakMiB(program))
                     .toStdString();
    program.kill();
    program.waitForFinished();
}
