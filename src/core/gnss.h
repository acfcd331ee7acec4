#pragma once

#include <cstdint>

/// Physical and calendar constants of GPS.
namespace gnss {

inline constexpr double c_light = 299792458.0;      // m/s
inline constexpr double f_L1 = 1575420000.0;        // Hz
inline constexpr double f_L2 = 1227600000.0;        // Hz
inline constexpr double lambda_L1 = c_light / f_L1; // m
inline constexpr double lambda_L2 = c_light / f_L2; // m

inline constexpr int maxPrn = 32;

inline constexpr int secondsPerHour = 3600;
inline constexpr int secondsPerDay = 24 * secondsPerHour;
inline constexpr int secondsPerWeek = 7 * secondsPerDay;

/// 1980-01-06 00:00 UTC, where GPS time begins, in seconds since 1970.
inline constexpr std::int64_t epochUnixSeconds = 315964800;

/// Seconds since the GPS epoch.
constexpr std::int64_t secondsSinceEpoch(int week, int secondOfWeek) {
    return std::int64_t{week} * secondsPerWeek + secondOfWeek;
}

} // namespace gnss
