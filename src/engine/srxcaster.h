#pragma once

#include "observation.h"
#include "outputfile.h"

#include <QTcpServer>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class srxGetThread;

/// The epoch synchroniser: merges the observations of all streams second by second and writes them to the ASCII file
/// and to the clients of the binary port. A second is written when data of "waitTime" seconds later arrives.
///
/// It lives in the main thread and owns the stream threads of a run, so deleting it stops the run. A receiver of its
/// signals must not delete it directly.
class srxCaster : public QObject {
    Q_OBJECT

public:
    /// An empty file name or port 0 turns that output off.
    srxCaster(const QString& outFileName, int port);

    /// Seconds that are still waiting are discarded.
    ~srxCaster() override;

    /// Takes a thread that has not been started yet, and gives it back for the caller to connect and start.
    srxGetThread& addGetThread(std::unique_ptr<srxGetThread> thread);

    /// The streams that have not given up.
    int numStations() const { return static_cast<int>(staIDs.size()); }

signals:
    /// The last stream has given up.
    void getThreadErrors();
    void newMessage(const QByteArray& msg);

public slots:
    void newObs(const QByteArray& staID, bool firstObs, const Observation& obs);

private slots:
    void slotNewConnection();
    void slotGetThreadError(const QByteArray& staID);

private:
    /// What a stream has accepted of one read.
    struct Batch {
        QByteArray staID;
        std::vector<std::pair<bool, Observation>> observations; ///< each with its `firstObs`
    };

    void listen(int port);
    void connectToInbox(const srxGetThread& thread);
    void putInInbox(Batch batch);
    void emptyInbox();
    void dumpEpochs(std::int64_t lastSecond);
    void sendToClients(const std::string& bytes);
    void reportLater(const QByteArray& text);

    int samplingRate;
    int waitTime;
    std::optional<OutputFile> outFile;
    QList<QTcpSocket*> sockets; ///< owned by `server`
    QTcpServer server{this};
    bool refusalReported = false; ///< since the last client was admitted

    std::map<std::int64_t, std::vector<Observation>> epochs; ///< by second since the GPS epoch, in order of arrival
    std::optional<std::int64_t> lastDumpSec;

    // Observations cross from the stream threads in batches: a queued signal, or even a lock, for each would cost more
    // than all the rest of its way.
    std::mutex mutex;
    std::vector<Batch> inbox;

    QByteArrayList staIDs;
    std::vector<std::unique_ptr<srxGetThread>> threads;
};
