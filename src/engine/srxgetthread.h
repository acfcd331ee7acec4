#pragma once

#include "observation.h"
#include "reporter.h"
#include "settings.h"

#include <QThread>
#include <QUrl>

#include <memory>
#include <stop_token>

class GPSDecoder;
class QTcpSocket;
class SocketReader;
class srxRinex;
struct StreamEntry;

/// The pause, in seconds, after one more failed attempt. Its random part keeps the streams of a caster that comes back
/// from calling all at once.
int longerPause(int pause);

/// Pulls one stream: connects, decodes, checks each observation's time against the clock, writes the RINEX files, and
/// reconnects for as long as it takes.
///
/// The object is created, stopped and deleted by the main thread. It owns the socket, the decoder and the RINEX
/// writer, which only its own thread uses, and it speaks through its signals alone.
class srxGetThread : public QThread {
    Q_OBJECT

public:
    /// `iMount` is the stream's position in `entries`, which must be the same for all streams of a run. Pauses the
    /// caller for a moment.
    srxGetThread(const QUrl& mountPoint, const QByteArray& format, const QByteArray& latitude,
                 const QByteArray& longitude, const QByteArray& nmea, int iMount,
                 const QStringList& entries = settings::list(settings::mountPoints));
    srxGetThread(const StreamEntry& entry, int iMount,
                 const QStringList& entries = settings::list(settings::mountPoints));

    /// Stops the thread and waits for it.
    ~srxGetThread() override;

    QByteArray staID() const { return stationID; }

    /// Makes the thread leave whatever it is waiting for and end. Returns at once.
    void requestStop() { stopSource.request_stop(); }

    /// See `ntrip::request`.
    static std::unique_ptr<QTcpSocket> request(const QUrl& url, const QByteArray& latitude, const QByteArray& longitude,
                                               const QByteArray& nmea, int timeOut, QString& msg,
                                               const std::stop_token& stop = {});

signals:
    /// For each accepted observation, with the size of its record.
    void newBytes(const QByteArray& staID, double nbyte);

    /// `firstObs` marks the first observation of one read from the socket.
    void newObs(const QByteArray& staID, bool firstObs, const Observation& obs);

    /// All observations of one read have been emitted.
    void readFinished();

    /// The thread has given up, which it does only at its first attempt.
    void error(const QByteArray& staID);

    void newMessage(const QByteArray& msg);

protected:
    void run() override;

private:
    enum class Attempt { Failed = -1, Succeeded = 0, Hopeless = 1 };

    Attempt initRun();
    Attempt checkResponse();
    Attempt chooseDecoder();
    QByteArray registrationAddress();
    void tryReconnect(const QByteArray& reason);
    void readStream();
    void takeObservations();
    Reporter stationReporter();
    void log(const QByteArray& text);

    std::stop_source stopSource;
    QUrl mountPoint;
    QString staIDOrig; ///< the mountpoint's name
    QByteArray stationID;
    QByteArray format, latitude, longitude, nmea;
    QString directoryAtStart;
    int timeOut;      ///< ms
    int samplingRate; ///< s; 0 for every epoch

    std::unique_ptr<SocketReader> socket;
    std::unique_ptr<GPSDecoder> decoder; ///< from the first accepted request on
    std::unique_ptr<srxRinex> rnx;       ///< null without a RINEX directory
};
