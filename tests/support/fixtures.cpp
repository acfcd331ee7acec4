/*
 * Supplies what the tests share: a controlled clock and environment, a scratch directory with its
 * own settings, and conversions that make decoded observations comparable with simulated ones. The
 * clock and the variables are global to the process, so their classes undo the change when they go
 * out of scope. ScratchTest prepares short pauses and redirected settings before a test body runs,
 * and its file helpers work with names relative to that directory.
 */
#include "fixtures.h"

#include "settings.h"
#include "timing.h"
#include "wallclock.h"

#include <QDir>
#include <QSettings>
#include <QtCore/qtestsupport_core.h>

#include <ctime>

FrozenClock::~FrozenClock() {
    wallclock::freeze(std::nullopt);
}

void FrozenClock::set(const QString& utc) {
    const QDateTime time = QDateTime::fromString(utc + 'Z', Qt::ISODateWithMs);
    EXPECT_TRUE(time.isValid()) << utc.toStdString();
    unixMs = time.toMSecsSinceEpoch();
    wallclock::freeze(wallclock::Time(std::chrono::milliseconds(unixMs)));
}

ScopedVariable::ScopedVariable(const char* name, const QByteArray& value) : name(name) {
    // Remembers whether the variable was set at all, since an empty value and a missing one are
    // restored differently.
    if (qEnvironmentVariableIsSet(name))
        previous = qgetenv(name);
    qputenv(name, value);
    // The C library keeps the time zone it has read, so a change of TZ takes effect for certain
    // only after this call.
    tzset();
}

ScopedVariable::~ScopedVariable() {
    if (previous)
        qputenv(name, *previous);
    else
        qunsetenv(name);
    tzset();
}

bool eventually(const std::function<bool()>& holds) {
    // Keeps handling events while it waits, so timers and sockets in this process go on working.
    // Returns false if the condition has not come true within 60 s.
    return QTest::qWaitFor(holds, 60'000);
}

ScratchTest::ScratchTest() {
    timing = {.streamTimeOut = never,
              .downloadTimeOut = never,
              .tableTimeLimit = never,
              .skeletonTimeLimit = never,
              .reconnectUnit = 1,
              .startPause = 0};
    // Both scopes are redirected, so that a test neither reads nor changes the settings of the
    // user or the system. This has to come before the store is named.
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, path("config"));
    settings::nameStore();
}

std::string ScratchTest::read(const QString& name) const {
    QFile file(path(name));
    // A file that cannot be opened reads as empty, which lets tests poll for files that do not
    // exist yet.
    return file.open(QFile::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void ScratchTest::write(const QString& name, std::string_view content) const {
    QDir().mkpath(QFileInfo(path(name)).path());
    QFile file(path(name));
    ASSERT_TRUE(file.open(QFile::WriteOnly));
    file.write(content.data(), std::ssize(content));
}

void ScratchTest::writeScript(const QString& name, const std::string& commands) const {
    write(name, "#!/bin/sh\n" + commands + '\n');
    // The file is already closed here, as it must be: the system refuses to run a file that is
    // open for writing.
    QFile::setPermissions(path(name), QFile::ReadOwner | QFile::ExeOwner);
}

QStringList ScratchTest::files(const QString& pattern) const {
    // Sorted by name, so value(0) is the same file each time. Without CaseSensitive the pattern
    // would ignore case.
    return QDir(path()).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name);
}

sim::Record toRecord(const Observation& obs) {
    // Week and seconds become milliseconds. Rounding matters, because a fraction of a second may
    // lie just below its exact value and would lose a millisecond if cut.
    return {obs.GPSWeek * 604800'000LL + std::llround(obs.GPSWeeks * 1000),
            QString::asprintf("%c%02d", obs.satSys, obs.satNum).toStdString(),
            obs.C1,
            obs.C2,
            obs.P1,
            obs.P2,
            obs.L1,
            obs.L2,
            obs.S1,
            obs.S2};
}

// Feeds the bytes in pieces of chunkSize, which must not be zero, to show whether the decoder
// copes with messages split anywhere. The list is taken out of the decoder, so the next call
// returns only new observations.
std::vector<Observation> decode(GPSDecoder& decoder, std::string_view bytes, std::size_t chunkSize) {
    for (std::size_t at = 0; at < bytes.size(); at += chunkSize) {
        const std::string_view chunk = bytes.substr(at, chunkSize);
        decoder.Decode(chunk.data(), static_cast<int>(chunk.size()));
    }
    return std::exchange(decoder.obsList, {});
}

std::vector<sim::Record> toRecords(const std::vector<Observation>& observations) {
    std::vector<sim::Record> records;
    std::ranges::transform(observations, std::back_inserter(records), toRecord);
    return records;
}

std::string summary(const std::vector<Observation>& observations) {
    QStringList items;
    for (const Observation& obs : observations)
        items << QString::asprintf("%c%02d@%.10g", obs.satSys, obs.satNum, obs.GPSWeeks);
    return items.join(' ').toStdString();
}

// The account, if there is one, has to bring its own @ at the end.
QString entryFor(const sim::LoopbackCaster& caster, const QString& mountpoint, const QString& format,
                 const QString& account, const QString& position) {
    return "//" + account + QString::fromStdString(caster.authority()) + '/' + mountpoint + ' ' + format + ' ' +
           position;
}

void PrintTo(const QString& text, std::ostream* out) {
    *out << testing::PrintToString(text.toStdString());
}

void PrintTo(const QByteArray& text, std::ostream* out) {
    *out << testing::PrintToString(text.toStdString());
}
