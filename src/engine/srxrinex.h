#pragma once

#include "outputfile.h"
#include "rinexformat.h"
#include "stationnames.h"

#include <QUrl>

#include <bitset>
#include <map>
#include <stop_token>
#include <vector>

/// Writes the observations of one stream to a series of RINEX 2.11 files, one per file interval.
///
/// It is used by its stream's thread, which it blocks while it downloads a skeleton. When it is destroyed it closes
/// its file without starting the script, and drops what is pending.
class srxRinex {
public:
    srxRinex(const QByteArray& staID, RinexStationName stationName, const QUrl& mountPoint, const QByteArray& format,
             const QByteArray& latitude, const QByteArray& longitude, const QByteArray& nmea, Reporter report,
             std::stop_token stop = {});

    /// Adds a copy of the observation to its epoch.
    void deepCopy(const Observation& obs);

    /// Writes the epochs that are complete now that the stream has reached `maxTime`, in seconds since the GPS epoch.
    void dumpEpoch(double maxTime);

    /// After a reconnection, the next file that already exists is continued whatever "rnxAppend" says.
    void setReconnectFlag(bool flag) { reconnectFlag = flag; }

private:
    using Milliseconds = std::int64_t; ///< since the GPS epoch
    using Satellites = std::bitset<128>;

    void writeEpoch(const std::vector<Observation>& epoch);
    void switchFile(const QDateTime& nominalTime);
    QString resolveFileName(const QDateTime& nominalTime, const QString& intervalPart);
    bool writeHeader(const QDateTime& epochTime);
    void closeFile();
    void readSkeleton();
    int downloadSkeleton();

    rinex::StreamInfo stream;
    RinexStationName stationName;
    QUrl mountPoint;
    QString rnxScriptName;
    std::stop_token stop;

    std::map<Milliseconds, std::vector<Observation>> pendingObs;
    std::map<Milliseconds, Satellites> recentlyWritten;

    OutputFile out;
    QString directory;
    QString fName;
    QDateTime nextCloseEpoch; ///< invalid before the first file
    bool headerWritten = false;
    bool epochWritten = false;
    bool reconnectFlag = false;

    QString sklName;
    QByteArrayList headerLines;
    bool skeletonRead = false; ///< for the current file
    QDate skeletonDate;        ///< of the last download that got an answer
};
