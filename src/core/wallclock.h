#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>

/// The program's only source of the current date and time. Any thread may use it.
namespace wallclock {

using Time = std::chrono::sys_time<std::chrono::milliseconds>;

Time now();

/// `now()` in the local time zone.
QDateTime localNow();

/// For tests: holds the clock at `time`, or lets it follow the system again.
void freeze(std::optional<Time> time);

} // namespace wallclock
