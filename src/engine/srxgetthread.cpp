/*
 * Each stream runs in its own thread: a first attempt connects, checks the caster's answer and
 * picks the decoder, then reads are decoded one after the other until a stop is requested. The
 * observations of a read are compared with the clock, passed to the RINEX writer if there is one,
 * and emitted. A timeout, a lost connection or a decoder's exception leads to tryReconnect, which
 * repeats the attempt with growing pauses. One stop source serves the request, the reads, the
 * pauses and the writer alike.
 */
#include "srxgetthread.h"

#include "RTCM2Decoder.h"
#include "RTCM3Decoder.h"
#include "RTIGSDecoder.h"
#include "ntriprequest.h"
#include "socketreader.h"
#include "sourcetable.h"
#include "srxrinex.h"
#include "srxutils.h"
#include "srxzerodecoder.h"
#include "stationnames.h"
#include "streamentry.h"
#include "timing.h"

#include <QRandomGenerator>

namespace {

constexpr char acceptedStatus[] = "ICY 200 OK";
constexpr qsizetype maxResponseSize = 1 << 20;

bool isNearClock(const Observation& obs) {
    constexpr double tolerance = 600; // s
    int week = 0;
    double second = 0;
    currentGPSWeeks(week, second);
    // The week difference is turned into seconds, so a change of week does no harm: week 2300, 5 s
    // against week 2299, 604795 s gives 604800 - 604790 = 10 s.
    return std::abs(static_cast<double>(obs.GPSWeek - week) * gnss::secondsPerWeek + (obs.GPSWeeks - second)) <=
           tolerance;
}

} // namespace

// The random part is added after the cap: 1 becomes 2 to 7, and 200 becomes 256 to 261, the
// longest there is.
int longerPause(int pause) {
    constexpr int longest = 256, mostAdded = 5;
    return std::min(2 * pause, longest) + QRandomGenerator::global()->bounded(mostAdded + 1);
}

srxGetThread::srxGetThread(const QUrl& mountPoint, const QByteArray& format, const QByteArray& latitude,
                           const QByteArray& longitude, const QByteArray& nmea, int iMount, const QStringList& entries)
    : mountPoint(mountPoint), staIDOrig(mountpointOf(mountPoint)),
      stationID(stationIdentifier(staIDOrig, iMount, entries)), format(format), latitude(latitude),
      longitude(longitude), nmea(nmea), directoryAtStart(settings::rinexDirectory()), timeOut(timing.streamTimeOut),
      samplingRate(settings::integer(settings::rnxSampl)) {
    if (!settings::text(settings::rnxPath).isEmpty()) {
        rnx = std::make_unique<srxRinex>(stationID, rinexStationName(stationID, entries), mountPoint, format, latitude,
                                         longitude, nmea, stationReporter(), stopSource.get_token());
    }
    msleep(timing.startPause);
}

srxGetThread::srxGetThread(const StreamEntry& entry, int iMount, const QStringList& entries)
    : srxGetThread(entry.url(), entry.format.toLatin1(), entry.latitude.toLatin1(), entry.longitude.toLatin1(),
                   entry.nmea.toLatin1(), iMount, entries) {}

// run() uses the members, so it must have ended before they go.
srxGetThread::~srxGetThread() {
    requestStop();
    wait();
}

std::unique_ptr<QTcpSocket> srxGetThread::request(const QUrl& url, const QByteArray& latitude,
                                                  const QByteArray& longitude, const QByteArray& nmea, int timeOut,
                                                  QString& msg, const std::stop_token& stop) {
    return ntrip::request(url, latitude, longitude, nmea, timeOut, msg, stop);
}

void srxGetThread::run() {
    const Attempt first = initRun();
    if (first == Attempt::Failed)
        tryReconnect(": initRun failed, reconnecting");

    // Unless a stop was requested, tryReconnect returns with a socket, so readStream can rely on
    // one. A hopeless first attempt ends the thread with an error instead.
    if (first != Attempt::Hopeless) {
        while (!stopSource.stop_requested())
            readStream();
    } else if (!stopSource.stop_requested()) {
        emit error(stationID);
    }
    socket.reset(); // it belongs to this thread
}

srxGetThread::Attempt srxGetThread::initRun() {
    QString msg;
    auto connection = request(mountPoint, latitude, longitude, nmea, timeOut, msg, stopSource.get_token());
    if (!connection)
        return Attempt::Failed;
    socket = std::make_unique<SocketReader>(std::move(connection), timeOut, maxResponseSize, stopSource.get_token());

    const Attempt response = checkResponse();
    // A reconnection keeps the decoder it has; one is chosen when the first request has been
    // accepted.
    return response != Attempt::Succeeded || decoder ? response : chooseDecoder();
}

srxGetThread::Attempt srxGetThread::checkResponse() {
    QByteArray line = socket->readLine();
    if (line.isEmpty()) {
        log(stationID + ": Response Timeout");
        return Attempt::Failed;
    }
    if (startsProxyBlock(line, acceptedStatus) && socket->skipHeaderBlock()) {
        // When nothing follows the proxy's block, the proxy's own line is judged instead.
        if (const QByteArray casterLine = socket->readLine(); !casterLine.isEmpty())
            line = casterLine;
    }

    if (line.contains("Unauthorized")) {
        log(stationID + ": Caster Response: " + line +
            "          Adjust User-ID and Password Register, see\n          " + registrationAddress());
        // Another try with the same user would most likely get the same answer. Other refusals
        // count as Failed and are tried again, as the mountpoint may come back.
        return Attempt::Hopeless;
    }
    if (!line.startsWith(acceptedStatus)) {
        log(stationID + ": Wrong Caster Response:\n" + line);
        return Attempt::Failed;
    }
    return Attempt::Succeeded;
}

QByteArray srxGetThread::registrationAddress() {
    QStringList table;
    // The result is not checked: without a table, networkField finds no record and the message
    // ends in an empty address.
    sourcetable::getFullTable(mountPoint.host(), ntrip::portOf(mountPoint), table, true, stopSource.get_token());
    return sourcetable::networkField(table, staIDOrig, sourcetable::RegistrationAddress).toLatin1();
}

srxGetThread::Attempt srxGetThread::chooseDecoder() {
    const auto use = [this](std::unique_ptr<GPSDecoder> chosen, const char* name) {
        decoder = std::move(chosen);
        log("Get Data: " + stationID + " in " + name + " format");
        return Attempt::Succeeded;
    };
    if (format.contains("RTCM_2"))
        return use(std::make_unique<RTCM2Decoder>(), "RTCM 2.x");
    if (format.contains("RTCM_3"))
        return use(std::make_unique<RTCM3Decoder>(), "RTCM 3.0");
    if (format.contains("RTIGS"))
        return use(std::make_unique<RTIGSDecoder>(), "RTIGS");
    if (format.contains("SP3") || format.contains("ZERO"))
        return use(
            std::make_unique<srxZeroDecoder>(QString::fromLatin1(stationID), stationReporter(), directoryAtStart),
            "original");

    log(stationID + ": Unknown data format " + format);
    return Attempt::Hopeless;
}

/// Logs the station and the reason, and returns with a new connection or when a stop is requested.
void srxGetThread::tryReconnect(const QByteArray& reason) {
    log(stationID + reason);
    if (rnx)
        rnx->setReconnectFlag(true);
    if (decoder)
        decoder->connectionLost();
    for (int nextSleep = 1;; nextSleep = longerPause(nextSleep)) {
        // Closes the lost connection before the pause, and on later rounds one that initRun opened
        // but whose answer was refused. A hopeless answer is retried here like a failed one.
        socket.reset();
        if (!Waiter(stopSource.get_token()).pause(nextSleep * timing.reconnectUnit) || initRun() == Attempt::Succeeded)
            return;
    }
}

void srxGetThread::readStream() {
    const QByteArray bytes = socket->readBytes();
    if (bytes.isEmpty()) {
        tryReconnect(socket->isConnected() ? ": Data Timeout, reconnecting" : ": Socket not connected, reconnecting");
        return;
    }
    try {
        decoder->Decode(bytes.constData(), static_cast<int>(bytes.size()));
        takeObservations();
    } catch (const char* bitReaderText) {
        // A thrown text is treated like a lost connection and becomes the reason in the log.
        tryReconnect(bitReaderText);
    }
}

void srxGetThread::takeObservations() {
    for (const Observation& obs : decoder->obsList) {
        if (!isNearClock(obs)) {
            log("Wrong observation epoch");
            continue;
        }
        if (rnx) {
            if (samplingRate == 0 || obs.roundedSecond() % samplingRate == 0)
                rnx->deepCopy(obs);
            // Called for epochs off the sampling grid too, because they show that the stream has
            // moved on: at 30 s sampling, second 30 is written when 31 arrives, not at 60.
            rnx->dumpEpoch(obs.time());
        }
        emit newBytes(stationID, sizeof obs);
        emit newObs(stationID, &obs == &decoder->obsList.front(), obs);
    }
    decoder->obsList.clear();
    // Must follow the last newObs of the read, as srxCaster hands over its batch on this signal.
    emit readFinished();
}

Reporter srxGetThread::stationReporter() {
    return [this](const QByteArray& text) { log(stationID + ": " + text); };
}

/// A stop makes every wait fail, which is not worth a word.
void srxGetThread::log(const QByteArray& text) {
    if (!stopSource.stop_requested())
        emit newMessage(text);
}
