#pragma once

#include <chrono>

/// GPS minus UTC, in seconds, at the start of a UTC date.
int gnumleap(int year, int month, int day);

/// GPS minus UTC, in seconds, at a moment of UTC.
int gpsMinusUtc(std::chrono::sys_time<std::chrono::milliseconds> utc);
