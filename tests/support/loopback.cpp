/*
 * Puts blocking IPv4 sockets under a small threaded server whose replies are functions that can be
 * wrapped in one another. An acceptor thread gives each connection a worker, which reads the
 * request header, files it under its path and runs the handler for that path. The mutex guards the
 * handlers and the filed requests. The list of workers belongs to the acceptor thread until the
 * destructor has joined it.
 */
#include "loopback.h"

#include <chrono>
#include <system_error>
#include <utility>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {
namespace {

void check(int result) {
    if (result < 0)
        throw std::system_error(errno, std::generic_category());
}

int newSocket() {
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    check(descriptor);
    return descriptor;
}

void enable(int descriptor, int level, int option) {
    const int on = 1;
    ::setsockopt(descriptor, level, option, &on, sizeof on);
}

// Takes a dotted address only, since no name is looked up. Port 0 leaves the choice to the kernel
// when binding.
sockaddr_in addressOf(const std::string& host, int port) {
    return {AF_INET, htons(static_cast<std::uint16_t>(port)), {inet_addr(host.c_str())}, {}};
}

// A limit of -1 waits for good. A signal restarts the wait with the full time. poll() reports
// errors and hang-ups unasked, so these count as ready too.
bool waitFor(int descriptor, short events, int milliseconds) {
    pollfd watched{descriptor, events, 0};
    int ready = 0;
    while ((ready = ::poll(&watched, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

std::string nextAddress() {
    static std::atomic<int> count;
    return "127.0.0." + std::to_string(1 + count++ % 250);
}

} // namespace

// The source is left with -1, so that its destructor does not close the descriptor a second time.
Socket::Socket(Socket&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}

Socket::~Socket() {
    if (isOpen())
        ::close(descriptor);
}

Socket Socket::reservePort(const std::string& host) {
    Socket socket(newSocket());
    const sockaddr_in address = addressOf(host, 0);
    check(::bind(socket.descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    // Set only after the bind, so that the kernel picks a port without sharing one. From here on
    // another socket with this option can bind the same port while this one does not listen.
    enable(socket.descriptor, SOL_SOCKET, SO_REUSEADDR);
    return socket;
}

Socket Socket::connectTo(int port, const std::string& host) {
    Socket socket(newSocket());
    const sockaddr_in address = addressOf(host, port);
    if (::connect(socket.descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Socket(-1);
    return socket;
}

int Socket::port() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    check(::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size));
    return ntohs(address.sin_port);
}

void Socket::listen(int backlog) const {
    check(::listen(descriptor, backlog));
}

// A failure is not thrown but gives a socket that is not open, which is how acceptAll() learns
// that it should end.
Socket Socket::accept() const {
    Socket socket(::accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC));
    enable(socket.descriptor, IPPROTO_TCP, TCP_NODELAY);
    return socket;
}

bool Socket::send(std::string_view bytes) const {
    while (!bytes.empty()) {
        // The kernel may take only a part, hence the loop. MSG_NOSIGNAL turns a vanished peer into
        // an error return, where SIGPIPE would end the whole test process.
        const ssize_t count = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count < 0)
            return false;
        bytes.remove_prefix(count);
    }
    return true;
}

// A time-out also returns true, with nothing appended. An error counts as a closed connection.
bool Socket::receive(std::string& bytes, int milliseconds) const {
    if (!waitFor(descriptor, POLLIN, milliseconds))
        return true;
    char chunk[1 << 16];
    const ssize_t count = ::recv(descriptor, chunk, sizeof chunk, 0);
    if (count > 0)
        bytes.append(chunk, count);
    return count > 0;
}

bool Socket::pause(int milliseconds) const {
    // Waits for the hang-up alone, so unread input does not cut the sleep short. A peer that has
    // only finished sending counts as closed.
    return !waitFor(descriptor, POLLRDHUP, milliseconds);
}

void Socket::finishSending() const {
    ::shutdown(descriptor, SHUT_WR);
}

void Socket::shutDown() const {
    ::shutdown(descriptor, SHUT_RDWR);
}

Handler sendAndClose(std::string bytes) {
    return [bytes = std::move(bytes)](const Request& request) { request.socket.send(bytes); };
}

Handler sendAndHold(std::string bytes) {
    return [bytes = std::move(bytes)](const Request& request) {
        request.socket.send(bytes);
        request.socket.waitForClose();
    };
}

Handler sendAndDrip(std::string bytes) {
    return [bytes = std::move(bytes)](const Request& request) {
        request.socket.send(bytes);
        while (request.socket.pause(20))
            request.socket.send("drip\r\n");
    };
}

Handler sendInTwoSteps(std::string first, std::shared_ptr<std::atomic<bool>> go, std::string second) {
    return [first = std::move(first), go = std::move(go), second = std::move(second)](const Request& request) {
        request.socket.send(first);
        // Looks at the flag every 5 ms. A peer that leaves first ends the loop as well, so that
        // the worker can be joined.
        while (!*go && request.socket.pause(5)) {
        }
        request.socket.send(second);
        request.socket.waitForClose();
    };
}

Handler sourceTable(const std::string& records) {
    return sendAndClose("SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n" + records + "ENDSOURCETABLE\r\n");
}

Handler live(Format format, int site) {
    return [=](const Request& request) {
        Station station(format, site);
        request.socket.send(icy);
        // Sends every second that has become due, even if a sleep took too long: with `next` at
        // 5000 and the clock at 7000, the epochs 5000, 6000 and 7000 go out together.
        for (std::int64_t next = gpsMsNow(); request.socket.pause(20);) {
            for (; next <= gpsMsNow(); next += 1000)
                request.socket.send(station.epoch(next));
        }
    };
}

Handler protect(const std::string& credentials, Handler handler) {
    return [credentials, handler = std::move(handler)](const Request& request) {
        if (request.text.find("\r\nAuthorization: Basic " + credentials + "\r\n") != std::string::npos)
            handler(request);
        else
            request.socket.send("HTTP/1.0 401 Unauthorized\r\n\r\n");
    };
}

Handler inTurn(std::vector<Handler> handlers) {
    // A std::function must be copyable and answer() copies it per request, so the counter is
    // shared by pointer. Two handlers are chosen as 0, 1, 1, 1. The list must not be empty, or
    // size() - 1 wraps around.
    return [handlers = std::move(handlers), turn = std::make_shared<std::atomic<std::size_t>>()](
               const Request& request) { handlers[std::min((*turn)++, handlers.size() - 1)](request); };
}

LoopbackCaster::LoopbackCaster() : address(nextAddress()), listener(Socket::reservePort(address)) {
    serve("/", sourceTable(""));
    listener.listen(SOMAXCONN);
    // Comes last, because the thread uses the other members at once.
    acceptor = std::thread(&LoopbackCaster::acceptAll, this);
}

LoopbackCaster::~LoopbackCaster() {
    // Wakes the blocked accept(), which then fails and ends the acceptor. Only after the join may
    // this thread walk the list.
    listener.shutDown();
    acceptor.join();
    for (const Worker& worker : workers)
        worker.socket.shutDown();
    // Joins the workers, whose waits have ended with the shutdown of their sockets. The thread is
    // the last member of Worker and so goes first, before the socket it uses.
    workers.clear();
}

void LoopbackCaster::serve(const std::string& path, Handler handler) {
    const std::scoped_lock lock(mutex);
    handlers[path] = std::move(handler);
}

std::vector<std::string> LoopbackCaster::requests(const std::string& path) const {
    const std::scoped_lock lock(mutex);
    return received.contains(path) ? received.at(path) : std::vector<std::string>();
}

void LoopbackCaster::acceptAll() {
    while (true) {
        Socket socket = listener.accept();
        if (!socket.isOpen())
            return;
        // Finished workers are cleared away when the next connection arrives. The list keeps the
        // other elements in place, so the references held by running threads stay valid.
        workers.remove_if([](const Worker& worker) { return worker.done.load(); });
        Worker& worker = workers.emplace_back(std::move(socket));
        worker.thread = std::jthread([this, &worker] {
            answer(worker.socket);
            // The descriptor stays open until the worker is removed, so the peer has to be told of
            // the end here.
            worker.socket.shutDown();
            worker.done = true;
        });
    }
}

// Reads up to the blank line and does not wait for a body. A peer that leaves earlier is not
// recorded. "GET /A HTTP/1.0" gives the path "/A".
void LoopbackCaster::answer(const Socket& socket) {
    Request request{socket, {}};
    while (request.text.find("\r\n\r\n") == std::string::npos) {
        if (!socket.receive(request.text, -1))
            return;
    }
    const std::size_t start = request.text.find(' ') + 1;
    const std::string path = request.text.substr(start, request.text.find(' ', start) - start);

    std::unique_lock lock(mutex);
    received[path].push_back(request.text);
    // Copied under the lock but run without it, since a handler may last as long as its connection
    // and would block serve(), requests() and other workers.
    const Handler handler = handlers.contains(path) ? handlers[path] : sendAndClose("HTTP/1.0 404 Not Found\r\n\r\n");
    lock.unlock();
    handler(request);
}

} // namespace sim
