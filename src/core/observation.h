#pragma once

#include "gnss.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

/// One satellite's measurements at one epoch. A measurement that the stream lacks is 0.
///
/// The binary port sends this record as it lies in memory, so its layout is a wire format.
struct Observation {
    std::int32_t flags = 0;
    char StatID[21] = {}; ///< NUL-terminated and NUL-padded; set by the synchroniser
    char satSys = 'G';    ///< 'G' GPS, 'R' GLONASS
    char reserved[2] = {};
    std::int32_t satNum = 0; ///< GPS PRN or GLONASS slot number
    std::int32_t slot = 0;
    std::int32_t GPSWeek = 0;
    double GPSWeeks = 0;                   ///< second of week
    double C1 = 0, C2 = 0, P1 = 0, P2 = 0; ///< code ranges, m
    double L1 = 0, L2 = 0;                 ///< carrier phases, cycles
    double S1 = 0, S2 = 0;                 ///< signal strengths as the stream gives them
    std::int32_t SNR1 = 0, SNR2 = 0;       ///< signal strengths mapped to a small integer

    /// Seconds since the GPS epoch.
    double time() const { return static_cast<double>(gnss::secondsSinceEpoch(GPSWeek, 0)) + GPSWeeks; }

    /// The nearest whole second of week; halves round up, so 604800 is possible.
    int roundedSecond() const { return static_cast<int>(std::floor(GPSWeeks + 0.5)); }

    bool operator==(const Observation&) const = default;
};

static_assert(std::is_trivially_copyable_v<Observation> && std::is_standard_layout_v<Observation>);
static_assert(sizeof(Observation) == 120);
static_assert(offsetof(Observation, flags) == 0 && offsetof(Observation, StatID) == 4);
static_assert(offsetof(Observation, satSys) == 25 && offsetof(Observation, reserved) == 26);
static_assert(offsetof(Observation, satNum) == 28 && offsetof(Observation, slot) == 32);
static_assert(offsetof(Observation, GPSWeek) == 36 && offsetof(Observation, GPSWeeks) == 40);
static_assert(offsetof(Observation, C1) == 48 && offsetof(Observation, C2) == 56);
static_assert(offsetof(Observation, P1) == 64 && offsetof(Observation, P2) == 72);
static_assert(offsetof(Observation, L1) == 80 && offsetof(Observation, L2) == 88);
static_assert(offsetof(Observation, S1) == 96 && offsetof(Observation, S2) == 104);
static_assert(offsetof(Observation, SNR1) == 112 && offsetof(Observation, SNR2) == 116);
