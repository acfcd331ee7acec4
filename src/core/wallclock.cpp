/*
 * Supplies the current time from the system clock or, while frozen, from one atomic value.
 */
#include "wallclock.h"

#include <atomic>

namespace wallclock {
namespace {

// The earliest time marks a clock that is not frozen.
constexpr Time running = Time::min();
std::atomic<Time> frozenAt{running};

} // namespace

Time now() {
    // Read once, so that a concurrent freeze cannot come between the test and the result.
    const Time frozen = frozenAt;
    return frozen != running ? frozen : std::chrono::floor<Time::duration>(std::chrono::system_clock::now());
}

QDateTime localNow() {
    return QDateTime::fromMSecsSinceEpoch(now().time_since_epoch().count());
}

void freeze(std::optional<Time> time) {
    frozenAt = time.value_or(running);
}

} // namespace wallclock
