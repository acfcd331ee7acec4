#pragma once

#include "gpsdecoder.h"
#include "loopback.h"
#include "reporter.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

/// Holds the program's clock at a UTC time such as "2024-03-15T10:07:30.250" for as long as it lives.
class FrozenClock {
public:
    explicit FrozenClock(const QString& utc) { set(utc); }
    ~FrozenClock();

    void set(const QString& utc);

    /// What a receiver's clock shows at that moment, to the second.
    std::int64_t gpsMs() const { return sim::gpsMsAt(unixMs / 1000); }

private:
    qint64 unixMs = 0;
};

/// Sets an environment variable for as long as it lives. "TZ" takes effect at once.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value);
    ~ScopedVariable();

private:
    const char* name;
    std::optional<QByteArray> previous;
};

/// Processes events until `holds` does. Returns false when that has not happened after a generous time.
[[nodiscard]] bool eventually(const std::function<bool()>& holds);

/// Gives a test a folder of its own with an empty settings store in it, and an engine that does not pause for long.
class ScratchTest : public testing::Test {
protected:
    ScratchTest();

    /// A time-out that no test lives to see.
    static constexpr int never = 3600'000;

    /// Collects the texts that are given to `report`.
    QByteArrayList log;
    Reporter report = [this](const QByteArray& text) { log << text; };

    QString path(const QString& name = {}) const { return folder.path() + '/' + name; }

    /// Empty when there is no such file.
    std::string read(const QString& name) const;
    void write(const QString& name, std::string_view content) const;

    /// Writes an executable shell script.
    void writeScript(const QString& name, const std::string& commands) const;

    /// The names in the folder that match a wildcard pattern, sorted.
    QStringList files(const QString& pattern) const;

private:
    QTemporaryDir folder;
};

sim::Record toRecord(const Observation& obs);

/// Feeds the bytes in chunks of at most `chunkSize` and takes what the decoder makes of them.
std::vector<Observation> decode(GPSDecoder& decoder, std::string_view bytes, std::size_t chunkSize = 1 << 30);
std::vector<sim::Record> toRecords(const std::vector<Observation>& observations);

/// Such as "G05@100.2 R12@100.2", with the second of week.
std::string summary(const std::vector<Observation>& observations);

/// A stream entry for a mountpoint of the caster. `account` ends with its "@".
QString entryFor(const sim::LoopbackCaster& caster, const QString& mountpoint, const QString& format = "RTCM_3",
                 const QString& account = {}, const QString& position = "50.09 8.66 no");

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& text, std::ostream* out);
