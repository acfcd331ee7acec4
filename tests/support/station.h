#pragma once

#include "encoders.h"

#include <iosfwd>

namespace sim {

enum class Format { Rtcm2, Rtcm3, Rtigs };

/// As it stands in a stream entry.
std::string formatName(Format format);

/// One satellite at one epoch, as a station sent it or as an output holds it.
struct Record {
    std::int64_t gpsMs = 0; // since the GPS epoch
    std::string satellite;  // "G05"
    double C1 = 0, C2 = 0, P1 = 0, P2 = 0, L1 = 0, L2 = 0, S1 = 0, S2 = 0;

    /// Equal to within the coarsest phase resolution of the formats.
    bool operator==(const Record& other) const;
};

/// In the order of all three outputs.
inline constexpr double Record::*measurements[] = {&Record::C1, &Record::C2, &Record::P1, &Record::P2,
                                                   &Record::L1, &Record::L2, &Record::S1, &Record::S2};

std::ostream& operator<<(std::ostream& out, const Record& record);

inline constexpr int leapSeconds = 18;

/// The whole GPS second, in milliseconds, at a Unix time or by the system clock.
std::int64_t gpsMsAt(std::int64_t unixSeconds);
std::int64_t gpsMsNow();

/// The time tag of an RTCM 3 message.
std::int64_t msOfWeek(std::int64_t gpsMs);
std::int64_t msOfMoscowDay(std::int64_t gpsMs);

/// A receiver whose measurements are plausible and change smoothly. With RTCM 3 it tracks 12 GPS and 8 GLONASS
/// satellites, with the other formats the GPS ones.
class Station {
public:
    explicit Station(Format format, int site = 0) : format(format), site(site) {}

    std::string epoch(std::int64_t gpsMs);
    std::string epochs(std::int64_t firstMs, int count, int stepMs = 1000);

    /// What those bytes carry.
    std::vector<Record> records(std::int64_t firstMs, int count = 1, int stepMs = 1000) const;

private:
    Format format;
    int site;
    Rtcm2Encoder rtcm2;
};

} // namespace sim
