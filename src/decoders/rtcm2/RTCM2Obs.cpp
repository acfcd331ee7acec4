#include "RTCM2Obs.h"

#include "gnss.h"
#include "leapseconds.h"
#include "wallclock.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace rtcm2 {
namespace {

constexpr unsigned phaseMessage = 18;
constexpr unsigned rangeMessage = 19;

enum AvailabilityBit {
    bit_L1rngGPS,
    bit_L2rngGPS,
    bit_L1cphGPS,
    bit_L2cphGPS,
    bit_L1rngGLO,
    bit_L2rngGLO,
    bit_L1cphGLO,
    bit_L2cphGLO
};

constexpr std::bitset<8> gpsKinds{1 << bit_L1rngGPS | 1 << bit_L2rngGPS | 1 << bit_L1cphGPS | 1 << bit_L2cphGPS};
constexpr std::bitset<8> glonassKinds{1 << bit_L1rngGLO | 1 << bit_L2rngGLO | 1 << bit_L1cphGLO | 1 << bit_L2cphGLO};

/// What holds for all satellites of a message.
struct Heading {
    bool phase, l2, glonass;
    double time;        // s within the hour
    FieldReader blocks; // stands at the first satellite

    AvailabilityBit kind() const {
        constexpr AvailabilityBit kinds[2][2][2] = {{{bit_L1rngGPS, bit_L2rngGPS}, {bit_L1cphGPS, bit_L2cphGPS}},
                                                    {{bit_L1rngGLO, bit_L2rngGLO}, {bit_L1cphGLO, bit_L2cphGLO}}};
        return kinds[glonass][phase][l2];
    }
};

struct SatelliteTag {
    bool pCode, glonass;
    int number;
};

constexpr unsigned blockBits = 48;

/// Reads a satellite block up to its measurement.
SatelliteTag readTag(FieldReader& bits) {
    SatelliteTag tag{};
    bits.skip(1); // more messages follow
    tag.pCode = bits.takeFlag();
    tag.glonass = bits.takeFlag();
    tag.number = static_cast<int>(bits.take(5));
    bits.skip(8); // data quality, and loss of continuity or multipath error
    return tag;
}

/// Nothing unless the packet is a message 18 or 19 for L1 or L2.
std::optional<Heading> readHeading(const RTCM2packet& packet) {
    if (!packet.valid() || (packet.ID() != phaseMessage && packet.ID() != rangeMessage) || packet.nDataWords() < 2)
        return std::nullopt;

    FieldReader bits(packet);
    const bool l2 = bits.takeFlag();
    if (const bool otherFrequency = bits.takeFlag(); otherFrequency)
        return std::nullopt;
    bits.skip(2); // smoothing interval
    const double time = packet.modZCount() * 0.6 + bits.take(20) * 1e-6;

    FieldReader firstSatellite = bits;
    return Heading{.phase = packet.ID() == phaseMessage,
                   .l2 = l2,
                   .glonass = readTag(firstSatellite).glonass,
                   .time = std::floor(time * 100 + 0.5) / 100,
                   .blocks = bits};
}

int satelliteId(bool glonass, int number) {
    if (glonass)
        return number + RTCM2_Obs::glonassOffset;
    // RTCM 2 has five bits for the PRN, so satellite 32 is sent as 0.
    return number == 0 ? gnss::maxPrn : number;
}

} // namespace

void RTCM2_Obs::clear() {
    secsOfHour = 0;
    satCount = 0;
    satIds.clear();
    for (auto* values : {&rangeC1, &rangeP1, &rangeP2, &phaseL1, &phaseL2})
        values->clear();
    availBits.reset();
}

bool RTCM2_Obs::anyGPS() const {
    return (availBits & gpsKinds).any();
}

bool RTCM2_Obs::anyGLONASS() const {
    return (availBits & glonassKinds).any();
}

bool RTCM2_Obs::allGPS() const {
    return (availBits & gpsKinds) == gpsKinds;
}

bool RTCM2_Obs::allGLONASS() const {
    return (availBits & glonassKinds) == glonassKinds;
}

bool RTCM2_Obs::isComplete(int i) const {
    return i >= 0 && i < satCount && allGPS() && (!isGlonass(i) || allGLONASS());
}

bool RTCM2_Obs::isEndedBy(const RTCM2packet& packet) const {
    const auto heading = readHeading(packet);
    return heading && !heading->glonass && heading->time != secsOfHour;
}

void RTCM2_Obs::extract(const RTCM2packet& packet) {
    auto heading = readHeading(packet);
    if (!heading)
        return;
    if (valid())
        clear();

    if (heading->glonass) {
        gpsOnly = false;
        if (!anyGPS() || !matchesGlonassTime(heading->time))
            return;
    } else if (heading->time != secsOfHour) {
        clear();
        secsOfHour = heading->time;
    }
    availBits.set(heading->kind());

    for (FieldReader& bits = heading->blocks; bits.bitsLeft() >= blockBits;) {
        const SatelliteTag tag = readTag(bits);
        const int i = indexFor(satelliteId(heading->glonass, tag.number));
        if (heading->phase) {
            // RTCM 2 counts the phase against the range. Negated as an integer, a zero stays without sign.
            const std::int64_t phase = -std::int64_t{bits.takeSigned(32)}; // 1/256 cycle
            (heading->l2 ? phaseL2 : phaseL1)[i] = static_cast<double>(phase) / 256;
        } else {
            (heading->l2 ? rangeP2 : tag.pCode ? rangeP1 : rangeC1)[i] = bits.take(32) * 0.02; // m
        }
    }
}

int RTCM2_Obs::indexFor(int satId) {
    const int i = static_cast<int>(std::ranges::find(satIds, satId) - satIds.begin());
    if (i == satCount) {
        ++satCount;
        satIds.push_back(satId);
        for (auto* values : {&rangeC1, &rangeP1, &rangeP2, &phaseL1, &phaseL2})
            values->push_back(0);
    }
    return i;
}

/// GLONASS time is UTC plus whole hours, but some stations tag these messages with GPS time.
bool RTCM2_Obs::matchesGlonassTime(double time) const {
    constexpr double tolerance = 0.055; // 0.05 s, for times that come in steps of 0.01 s
    const auto matches = [this](double gpsTime) {
        return std::abs(std::remainder(gpsTime - secsOfHour, gnss::secondsPerHour)) < tolerance;
    };
    return matches(time) || matches(time + gpsMinusUtc(wallclock::now()));
}

double RTCM2_Obs::resolvedPhase_L1(int i) const {
    return resolvedPhase(i, phaseL1, gnss::lambda_L1);
}

double RTCM2_Obs::resolvedPhase_L2(int i) const {
    return resolvedPhase(i, phaseL2, gnss::lambda_L2);
}

// The messages do not name a GLONASS satellite's frequency; the GPS wavelength is near enough for a first block.
double RTCM2_Obs::resolvedPhase(int i, const std::vector<double>& phases, double wavelength) const {
    if (!isComplete(i))
        return 0;
    const double range = rangeC1[i] != 0 ? rangeC1[i] : rangeP1[i];
    if (range == 0 || phases[i] == 0)
        return 0;
    return phases[i] + std::floor((range / wavelength - phases[i]) / phaseBlock + 0.5) * phaseBlock;
}

void RTCM2_Obs::resolveEpoch(int refWeek, double refSecs, int& week, double& secs) const {
    week = refWeek;
    secs = secsOfHour + gnss::secondsPerHour * std::floor((refSecs - secsOfHour) / gnss::secondsPerHour + 0.5);
    if (secs < 0) {
        --week;
        secs += gnss::secondsPerWeek;
    }
    if (secs > gnss::secondsPerWeek) {
        ++week;
        secs -= gnss::secondsPerWeek;
    }
}

} // namespace rtcm2
