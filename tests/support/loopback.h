#pragma once

#include "station.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

/// Peers of the program, on real sockets of the loopback interface.
namespace sim {

/// A blocking TCP socket.
class Socket {
public:
    explicit Socket(int descriptor) : descriptor(descriptor) {}
    Socket(Socket&& other) noexcept;
    ~Socket();

    /// Bound to a free port, which nobody else is given meanwhile. Until something listens there, connections are
    /// refused; the program can listen there while this socket lives.
    static Socket reservePort(const std::string& host = "0.0.0.0");

    /// Not `isOpen` when the connection is refused.
    static Socket connectTo(int port, const std::string& host = "127.0.0.1");

    bool isOpen() const { return descriptor >= 0; }
    int port() const;
    void listen(int backlog) const;
    Socket accept() const;

    /// Returns false when the peer is gone.
    bool send(std::string_view bytes) const;

    /// Appends what arrives within that time (-1: no limit). Returns false when the peer has closed the connection.
    bool receive(std::string& bytes, int milliseconds) const;

    /// Sleeps. Returns false, at once, when the peer has closed the connection.
    bool pause(int milliseconds) const;

    void waitForClose() const { pause(-1); }
    void finishSending() const;
    void shutDown() const;

private:
    int descriptor;
};

struct Request {
    const Socket& socket;
    std::string text;
};

/// Answers a request in a thread of its own. The connection is closed when it returns.
using Handler = std::function<void(const Request&)>;

inline const std::string icy = "ICY 200 OK\r\n";

Handler sendAndClose(std::string bytes);
Handler sendAndHold(std::string bytes);

/// Sends the bytes, and then a short line every few milliseconds, without end.
Handler sendAndDrip(std::string bytes);

/// Sends `first`, then `second` as soon as `go` is set, and holds the connection.
Handler sendInTwoSteps(std::string first, std::shared_ptr<std::atomic<bool>> go, std::string second);

Handler sourceTable(const std::string& records);

/// A station that sends the current epoch every second.
Handler live(Format format, int site = 0);

/// Answers "401 Unauthorized" unless the request has these Base64 credentials.
Handler protect(const std::string& credentials, Handler handler);

/// The first request goes to the first handler, and so on; the last one takes all the rest.
Handler inTurn(std::vector<Handler> handlers);

/// A caster and web server. Each has an address of its own, since the program caches source-tables by host.
class LoopbackCaster {
public:
    /// Has an empty source-table, and answers every other path with "404 Not Found".
    LoopbackCaster();
    ~LoopbackCaster();

    void serve(const std::string& path, Handler handler);

    const std::string& host() const { return address; }
    int port() const { return listener.port(); }
    std::string authority() const { return address + ':' + std::to_string(port()); }

    /// The texts of the requests for a path so far.
    std::vector<std::string> requests(const std::string& path) const;

private:
    struct Worker {
        explicit Worker(Socket socket) : socket(std::move(socket)) {}

        Socket socket;
        std::atomic<bool> done = false;
        std::jthread thread;
    };

    void acceptAll();
    void answer(const Socket& socket);

    std::string address;
    Socket listener;
    mutable std::mutex mutex;
    std::map<std::string, Handler> handlers;
    std::map<std::string, std::vector<std::string>> received;
    std::list<Worker> workers;
    std::thread acceptor;
};

} // namespace sim
