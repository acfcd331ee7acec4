#include "rinexscript.h"

#include <QFile>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rinexscript {
namespace {

// Shared with the signal handler.
std::atomic<int> startsDue = 0;
std::atomic<int> deferredSignal = 0;

void terminateIfSignalledAndIdle() {
    if (deferredSignal != 0 && startsDue == 0)
        kill(getpid(), deferredSignal);
}

struct Command {
    QByteArray script, file;
};

/// Without the variable that `srxApp` sets for the stream threads.
std::vector<char*> scriptEnvironment() {
    std::vector<char*> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (!std::string_view(*variable).starts_with("QT_NO_GLIB="))
            variables.push_back(*variable);
    }
    variables.push_back(nullptr);
    return variables;
}

/// Returns the process, or 0. Unlike `QProcess`, this does not copy the address space, which would hold up every
/// thread.
pid_t spawn(Command& command) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

    sigset_t none, all;
    sigemptyset(&none);
    std::memset(&all, 0xFF, sizeof all); // `sigfillset` leaves out the C library's own two, which would be ignored
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char nohup[] = "nohup";
    char* const arguments[] = {nohup, command.script.data(), command.file.data(), nullptr};
    pid_t process = 0;
    const int error = posix_spawnp(&process, nohup, &files, &attributes, arguments, scriptEnvironment().data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return error == 0 ? process : 0;
}

class Starter {
public:
    void add(Command command) {
        ++startsDue;
        const std::scoped_lock lock(mutex);
        queue.push_back(std::move(command));
        queued.notify_one();
    }

private:
    void run(const std::stop_token& stop) {
        while (true) {
            std::vector<Command> commands = take(stop);
            for (Command& command : commands) {
                if (const pid_t process = spawn(command))
                    running.push_back(process);
                --startsDue;
            }
            terminateIfSignalledAndIdle();
            std::erase_if(running, [](pid_t process) { return waitpid(process, nullptr, WNOHANG) != 0; });
            if (stop.stop_requested() && startsDue == 0)
                return;
        }
    }

    /// Waits for commands, but only briefly while there are scripts whose end must be collected. To sleep until they
    /// end would take a descriptor for each.
    std::vector<Command> take(const std::stop_token& stop) {
        constexpr std::chrono::milliseconds collectingInterval{200};
        const auto hasWork = [this] { return !queue.empty(); };
        std::unique_lock lock(mutex);
        if (running.empty())
            queued.wait(lock, stop, hasWork);
        else
            queued.wait_for(lock, stop, collectingInterval, hasWork);
        return std::exchange(queue, {});
    }

    std::mutex mutex;
    std::condition_variable_any queued;
    std::vector<Command> queue;
    std::vector<pid_t> running; ///< used by `thread` alone
    std::jthread thread{[this](const std::stop_token& stop) { run(stop); }};
};

Starter& starter() {
    static Starter instance;
    return instance;
}

} // namespace

void start(const QString& script, const QString& file) {
    starter().add({QFile::encodeName(script), QFile::encodeName(file)});
}

void prepare() {
    starter(); // now, because the streams may use up the threads that the system allows

    struct sigaction deferring = {};
    deferring.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
    deferring.sa_handler = [](int signal) {
        deferredSignal = signal;
        terminateIfSignalledAndIdle();
    };
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction inherited = {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN)
            sigaction(signal, &deferring, nullptr);
    }
}

} // namespace rinexscript
