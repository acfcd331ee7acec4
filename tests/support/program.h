#pragma once

#include "fixtures.h"

#include <QProcess>

/// A child process that does not outlive the test, not even a crashed one.
class Child : public QProcess {
public:
    ~Child() override;

    void launch(const QStringList& command);
    void stop();
};

/// Runs the built program in the scratch folder, without a display and with next to no environment.
class ProgramTest : public ScratchTest {
protected:
    /// The options name a log file "log" and daily RINEX files, both in the scratch folder.
    ProgramTest();

    /// Expects that the program has printed nothing which the test has not taken.
    void TearDown() override;

    void start(const QStringList& mountPoints, const QStringList& launcher = {});
    int exitCode();

    /// The entries of the log file without their time stamps, each ended by "|".
    std::string logTexts() const;
    [[nodiscard]] bool logged(const std::string& text) const;

    /// The records in the RINEX files whose names begin so, in the order of the names.
    std::vector<sim::Record> rinex(const QString& station) const;

    /// A file of the running program in /proc.
    QString procFile(const QString& name) const;

    /// Waits until these files hold that many records, and gives all that they hold.
    std::vector<sim::Record> awaitRinex(const QString& station, std::size_t count) const;

    static const QString executable;
    sim::LoopbackCaster caster;
    Child program;
};
