/*
 * Stream threads hand over what they have accepted, once per read, through an inbox, and the main
 * thread files it by second in `epochs`. Newer data moves `lastDumpSec` forward, and each filed
 * second up to it goes to the connected clients and the file, after which data for that time is
 * refused. The inbox is shared between the threads under the mutex; the rest of the state is left
 * to the main thread. A thread must be added before it starts, since its connections to the inbox
 * are made then.
 */
#include "srxcaster.h"

#include "settings.h"
#include "srxgetthread.h"
#include "srxutils.h"
#include "syncformat.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace {

// The port is open to anyone, and its clients must not use up the memory or the descriptors that the streams need.
constexpr int maxClients = 64;
// Tested for each client after a second is written: 16 << 20 is 16777216 bytes, so 64 clients can
// leave about 1 GiB unsent in all.
constexpr int maxClientBacklogMiB = 16;

bool hasStoredOutput() {
    return !settings::text(settings::outFile).isEmpty() || !settings::text(settings::outPort).isEmpty();
}

} // namespace

// A wait of 0 would write a second as soon as its first observation came in, and the other
// stations' data for it would then count as old, so the wait is at least 1.
srxCaster::srxCaster(const QString& outFileName, int port)
    : samplingRate(settings::integer(settings::rnxSampl)),
      waitTime(std::max(settings::integer(settings::waitTime), 1)) {
    if (!outFileName.isEmpty()) {
        QString path = outFileName;
        expandEnvVar(path);
        outFile.emplace([this](const QByteArray& text) { reportLater(text); });
        outFile->open(path, settings::appendFiles());
    }
    if (port != 0)
        listen(port);
}

srxCaster::~srxCaster() {
    // All are asked before any is waited for, so that they end side by side.
    for (const auto& thread : threads)
        thread->requestStop();
    // Each thread is waited for here and can still call putInInbox until it ends, so the mutex and
    // the inbox have to exist until then.
    threads.clear();
}

void srxCaster::listen(int port) {
    connect(&server, &QTcpServer::newConnection, this, &srxCaster::slotNewConnection);
    server.setProxy(QNetworkProxy::NoProxy);
    // The check comes before the cast, which would turn 70000 into 4464 and open a wrong port.
    const bool isPort = std::in_range<quint16>(port);
    if (!isPort || !server.listen(QHostAddress::Any, static_cast<quint16>(port))) {
        const QString reason = isPort ? server.errorString() : "No such port number";
        reportLater(QString("Cannot listen on port %1: %2").arg(port).arg(reason).toLatin1());
    }
}

/// Queued, because nothing is connected yet while the constructor runs.
void srxCaster::reportLater(const QByteArray& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { emit newMessage(text); }, Qt::QueuedConnection);
}

srxGetThread& srxCaster::addGetThread(std::unique_ptr<srxGetThread> thread) {
    // Starting hundreds of streams keeps the event loop away for a minute, while the first ones already deliver.
    emptyInbox();

    connectToInbox(*thread);
    connect(thread.get(), &srxGetThread::error, this, &srxCaster::slotGetThreadError);
    staIDs += thread->staID();
    return *threads.emplace_back(std::move(thread));
}

/// Both connections run in the stream's thread.
void srxCaster::connectToInbox(const srxGetThread& thread) {
    const auto gathered = std::make_shared<decltype(Batch::observations)>();
    const auto gather = [gathered](const QByteArray&, bool firstObs, const Observation& obs) {
        gathered->emplace_back(firstObs, obs);
    };
    const auto deliver = [this, gathered, staID = thread.staID()] {
        if (!gathered->empty())
            putInInbox({staID, *gathered});
        gathered->clear();
    };
    // Qt locks the context of a connection for every call, so the streams must not share one.
    connect(&thread, &srxGetThread::newObs, &thread, gather, Qt::DirectConnection);
    connect(&thread, &srxGetThread::readFinished, &thread, deliver, Qt::DirectConnection);
}

// A filled inbox has a call of emptyInbox on its way, so only the batch that finds it empty posts
// one: three batches in a row cost one event.
void srxCaster::putInInbox(Batch batch) {
    std::unique_lock lock(mutex);
    const bool wasEmpty = inbox.empty();
    inbox.push_back(std::move(batch));
    lock.unlock();
    if (wasEmpty)
        QMetaObject::invokeMethod(this, &srxCaster::emptyInbox, Qt::QueuedConnection);
}

void srxCaster::emptyInbox() {
    std::unique_lock lock(mutex);
    // Taken out whole, so that no stream waits for the lock while the main thread writes.
    const std::vector<Batch> batches = std::exchange(inbox, {});
    lock.unlock();
    for (const Batch& batch : batches) {
        for (const auto& [firstObs, obs] : batch.observations)
            newObs(batch.staID, firstObs, obs);
    }
}

// With a wait of 5 s, a first observation at second 1000 sets lastDumpSec to 999; one at 1005 then
// raises it to 1000 and writes that second, and later arrivals for 1000 are dropped.
void srxCaster::newObs(const QByteArray& staID, bool firstObs, const Observation& obs) {
    const std::int64_t second = gnss::secondsSinceEpoch(obs.GPSWeek, obs.roundedSecond());
    if (!lastDumpSec)
        lastDumpSec = second - 1;

    if (second <= *lastDumpSec) {
        if (firstObs && hasStoredOutput())
            emit newMessage("Station " + staID + ": old epoch " + QByteArray::number(obs.roundedSecond()) +
                            " thrown away");
        return;
    }

    // Seconds off the sampling grid are not filed, but they still move the time on below.
    if (samplingRate == 0 || second % samplingRate == 0) {
        Observation& filed = epochs[second].emplace_back(obs);
        qstrncpy(filed.StatID, staID.constData(), sizeof filed.StatID);
    }
    if (second - waitTime > *lastDumpSec) {
        lastDumpSec = second - waitTime;
        dumpEpochs(*lastDumpSec);
    }
}

void srxCaster::dumpEpochs(std::int64_t lastSecond) {
    while (!epochs.empty() && epochs.begin()->first <= lastSecond) {
        std::vector<Observation> second = std::move(epochs.extract(epochs.begin()).mapped());
        std::ranges::reverse(second);
        if (!sockets.isEmpty())
            sendToClients(syncformat::binary(second));
        if (outFile)
            outFile->write(syncformat::ascii(second));
    }
}

void srxCaster::sendToClients(const std::string& bytes) {
    // A client that turns out to be gone leaves the list at once, hence the copy.
    for (QTcpSocket* client : QList(sockets)) {
        client->write(bytes.data(), std::ssize(bytes));
        client->flush();
        if (client->bytesToWrite() > maxClientBacklogMiB << 20) {
            emit newMessage(QString("Binary output: client %1 port %2 dropped, more than %3 MiB behind")
                                .arg(client->peerAddress().toString())
                                .arg(client->peerPort())
                                .arg(maxClientBacklogMiB)
                                .toLatin1());
            // abort() emits disconnected, whose handler takes the client off the list; deleteLater
            // keeps the object valid until this loop is done.
            client->abort();
        }
    }
}

void srxCaster::slotNewConnection() {
    while (QTcpSocket* client = server.nextPendingConnection()) {
        if (sockets.size() >= maxClients) {
            delete client;
            if (!std::exchange(refusalReported, true))
                emit newMessage("Binary output: " + QByteArray::number(maxClients) +
                                " clients connected, refusing further ones");
            continue;
        }
        refusalReported = false;
        sockets += client;
        // Whatever a client sends is discarded, or it would pile up in the socket's read buffer.
        connect(client, &QTcpSocket::readyRead, this, [client] { client->skip(client->bytesAvailable()); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            sockets.removeOne(client);
            client->deleteLater();
        });
    }
}

void srxCaster::slotGetThreadError(const QByteArray& staID) {
    staIDs.removeOne(staID);
    emit newMessage("Mountpoint size " + QByteArray::number(staIDs.size()));
    if (staIDs.isEmpty()) {
        emit newMessage("srxCaster:: last get thread terminated");
        emit getThreadErrors();
    }
}
