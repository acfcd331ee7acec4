#include "srxrinex.h"

#include "rinexinterval.h"
#include "rinexscript.h"
#include "settings.h"
#include "skeleton.h"
#include "srxutils.h"
#include "version.h"
#include "wallclock.h"

namespace {

/// An epoch is complete when the stream has moved on by more than this.
constexpr int completionMarginMs = 50;

/// How many written epochs are remembered, to recognise those that a caster sends again after a reconnection.
constexpr std::size_t rememberedEpochs = 30;

std::int64_t toMilliseconds(double seconds) {
    return std::llround(seconds * 1000);
}

std::size_t satelliteIndex(const Observation& obs) {
    return (obs.satSys == 'R' ? 64 : 0) + static_cast<std::size_t>(obs.satNum) % 64;
}

/// Takes over the measurements that `newer` has.
void merge(Observation& obs, const Observation& newer) {
    const auto take = [&](auto... members) {
        ((obs.*members = newer.*members != 0 ? newer.*members : obs.*members), ...);
    };
    using O = Observation;
    take(&O::C1, &O::C2, &O::P1, &O::P2, &O::L1, &O::L2, &O::S1, &O::S2, &O::SNR1, &O::SNR2);
}

} // namespace

srxRinex::srxRinex(const QByteArray& staID, RinexStationName stationName, const QUrl& mountPoint,
                   const QByteArray& format, const QByteArray& latitude, const QByteArray& longitude,
                   const QByteArray& nmea, Reporter report, std::stop_token stop)
    : stream{.staID = staID,
             .source = format.left(6) + ' ' + (mountPoint.host() + mountPoint.path()).toLatin1(),
             .latitude = latitude,
             .longitude = longitude,
             .nmea = nmea,
             .pgmName = programVersion,
             .userName = qEnvironmentVariable("USER").toLatin1()},
      stationName(std::move(stationName)), mountPoint(mountPoint), rnxScriptName(settings::path(settings::rnxScript)),
      stop(std::move(stop)), out(std::move(report)), directory(settings::rinexDirectory()) {}

void srxRinex::deepCopy(const Observation& obs) {
    const Milliseconds time = toMilliseconds(obs.time());
    const auto written = recentlyWritten.find(time);
    if (written != recentlyWritten.end() && written->second[satelliteIndex(obs)])
        return;

    // A station that sends both 1002 and 1004, say, names each satellite twice.
    std::vector<Observation>& epoch = pendingObs[time];
    const auto twin = std::ranges::find(epoch, satelliteIndex(obs), satelliteIndex);
    if (twin == epoch.end())
        epoch.push_back(obs);
    else
        merge(*twin, obs);
}

void srxRinex::dumpEpoch(double maxTime) {
    while (!pendingObs.empty() && pendingObs.begin()->first < toMilliseconds(maxTime) - completionMarginMs) {
        const auto epoch = pendingObs.extract(pendingObs.begin());
        writeEpoch(epoch.mapped());

        Satellites& written = recentlyWritten[epoch.key()];
        for (const Observation& obs : epoch.mapped())
            written.set(satelliteIndex(obs));
        if (recentlyWritten.size() > rememberedEpochs)
            recentlyWritten.erase(recentlyWritten.begin());
    }
}

void srxRinex::writeEpoch(const std::vector<Observation>& epoch) {
    const Observation& first = epoch.front();
    const QDateTime nominalTime = dateAndTimeFromGPSweek(first.GPSWeek, first.roundedSecond());
    if (!nextCloseEpoch.isValid() || nominalTime >= nextCloseEpoch)
        switchFile(nominalTime);
    if (!headerWritten)
        headerWritten = writeHeader(dateAndTimeFromGPSweek(first.GPSWeek, first.GPSWeeks));
    if (headerWritten && out.write(rinex::formatEpoch(epoch)))
        epochWritten = true;
}

void srxRinex::switchFile(const QDateTime& nominalTime) {
    const RinexInterval interval = rinexInterval(settings::text(settings::rnxIntr), nominalTime);
    // An interval that was lengthened during the run reaches back, and its name can be that of an earlier file.
    const bool reachesBack = nextCloseEpoch.isValid() && interval.start < nextCloseEpoch;
    nextCloseEpoch = interval.end;

    const QString name = resolveFileName(nominalTime, interval.namePart);
    if (name == fName)
        return; // not complete after all, and the script might take it away
    closeFile();
    fName = name;
    out.open(fName, reachesBack || reconnectFlag || settings::appendFiles());
    if (!out.isEmpty())
        reconnectFlag = false;
    skeletonRead = headerWritten = epochWritten = false;
}

QString srxRinex::resolveFileName(const QDateTime& nominalTime, const QString& intervalPart) {
    directory = settings::rinexDirectory(directory);
    const auto& [id4, suffix] = stationName;
    const QString stem = directory + id4;
    if (const QString extension = settings::text(settings::rnxSkel); !extension.isEmpty())
        sklName = stem + suffix + '.' + extension;
    const QString dayOfYear = QString::asprintf("%03d", nominalTime.date().dayOfYear());
    return stem + dayOfYear + intervalPart + suffix + nominalTime.toString(".yy") + 'O';
}

/// Returns whether the file now has a header. One that is continued has it already.
bool srxRinex::writeHeader(const QDateTime& epochTime) {
    if (!out.ensureOpen())
        return false;
    if (!out.isEmpty())
        return true;
    // On a full disk every epoch comes here, and must not cost a download.
    if (!std::exchange(skeletonRead, true))
        readSkeleton();
    return out.write(rinex::formatHeader(stream, headerLines, epochTime));
}

void srxRinex::closeFile() {
    out.close();
    if (epochWritten && !rnxScriptName.isEmpty())
        rinexscript::start(rnxScriptName, fName);
}

void srxRinex::readSkeleton() {
    const QDate today = wallclock::localNow().date();
    if (auto personal = skeleton::readFile(sklName))
        headerLines = std::move(*personal);
    else if (skeletonDate != today && downloadSkeleton() == 0)
        skeletonDate = today;
}

/// Returns 0 when the download got an answer, else -1.
int srxRinex::downloadSkeleton() {
    auto download = skeleton::download(mountPoint, stop);
    if (!download)
        return -1;
    headerLines = std::move(download->lines);
    return download->answered ? 0 : -1;
}
