/*
 * Computes what a receiver would measure from site, satellite number and time alone, and encodes
 * it as RTCM 2, RTCM 3 or RTIGS. Station::epoch() and Station::records() both start from sky(), so
 * the records tell what a decoder should make of the bytes. Whatever an encoder rounds or leaves
 * out beyond the tolerance of the comparison must therefore be repeated in expectedRecord().
 */
#include "station.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <ostream>

namespace sim {
namespace {

constexpr double speedOfLight = 299792458;
constexpr std::int64_t hourMs = 3600'000;

/// What a receiver measures, in metres and dB-Hz. Code ranges fall on the 2 cm grid of RTCM.
struct Signal {
    bool glonass;
    int number, channel;
    double code1, code2, phase1, phase2, snr1, snr2;

    // GLONASS satellites differ in frequency by channel: channel -4 sends at 1599.75 MHz. For GPS
    // the channel is ignored.
    double wavelength1() const { return speedOfLight / (glonass ? 1602e6 + channel * 562500 : 1575.42e6); }
    double wavelength2() const { return speedOfLight / (glonass ? 1246e6 + channel * 437500 : 1227.6e6); }
};

// The length that RTCM 3 counts ranges in: two light milliseconds for GLONASS, one for GPS.
double lightTime(bool glonass) {
    return speedOfLight * (glonass ? 0.002 : 0.001);
}

// Rounds to the nearest count, halves away from zero. The count must fit an int.
int units(double value, double unit) {
    return static_cast<int>(std::lround(value / unit));
}

Signal observe(bool glonass, int number, int site, std::int64_t gpsMs) {
    // The sky repeats every 12 hours. The number, used as an angle in radians, spreads the
    // satellites, and the site shifts them slightly. Satellites with a negative height are kept,
    // so each epoch has the same ones.
    const double orbit = static_cast<double>(gpsMs % (12 * hourMs)) / (12 * hourMs);
    const double height = std::sin(2 * std::numbers::pi * orbit + number + 0.01 * site); // 1 at the zenith
    const double range = (glonass ? 21.5e6 : 23e6) - 2.4e6 * height;
    const double ionosphere = 5 - 2 * height;
    const double gamma = std::pow(1575.42 / 1227.6, 2);

    // The grid starts at the last whole light time, because encodeRtcm3() sends the whole part and
    // the rest separately. A GPS range of 23,000,000 m holds 76 whole light milliseconds.
    const double whole = std::floor(range / lightTime(glonass)) * lightTime(glonass);
    // An odd count of 2 cm is never the value that marks a range as absent.
    const double code1 = whole + (units(range - whole, 0.02) | 1) * 0.02;
    // Whole numbers from 37 to 51, which the steps of 0.25 and of 1 in the encoders carry without
    // loss.
    const double snr = std::round(44 + 7 * height);
    // The range already includes the delay on the first frequency. The second code is delayed
    // gamma times as much, and phases are advanced by what codes are delayed, hence the factors 2
    // and 1 + gamma. Channels run from -7 to 6; number 24 gets 3.
    return {.glonass = glonass,
            .number = number,
            .channel = number % 14 - 7,
            .code1 = code1,
            .code2 = code1 + units(ionosphere * (gamma - 1), 0.02) * 0.02,
            .phase1 = range - 2 * ionosphere,
            .phase2 = range - (1 + gamma) * ionosphere,
            .snr1 = snr,
            .snr2 = snr - 6};
}

std::vector<Signal> sky(bool glonass, int site, std::int64_t gpsMs) {
    std::vector<Signal> signals;
    // GPS gets the even numbers from 10 to 32, GLONASS the multiples of 3 up to 24.
    for (int i = 1; i <= (glonass ? 8 : 12); ++i)
        signals.push_back(observe(glonass, glonass ? 3 * i : 2 * i + 8, site, gpsMs));
    return signals;
}

// Needs at least one signal, and all of one system, since the first decides on type and time. The
// GPS message announces another one, so the GLONASS message must follow it.
std::string encodeRtcm3(const std::vector<Signal>& signals, std::int64_t gpsMs) {
    const bool glonass = signals[0].glonass;
    Rtcm3Message message{.type = glonass ? 1012 : 1004,
                         .timeMs = glonass ? msOfMoscowDay(gpsMs) : msOfWeek(gpsMs),
                         .moreFollow = !glonass,
                         .satellites = {}};
    for (const Signal& s : signals) {
        // The odd count in observe() keeps the code 2 cm or more above a whole multiple, so a tiny
        // floating-point error cannot make the truncation lose one.
        const int ambiguity = static_cast<int>(s.code1 / lightTime(glonass));
        message.satellites.push_back({.id = s.number,
                                      .channel = s.channel,
                                      .range = units(s.code1 - ambiguity * lightTime(glonass), 0.02),
                                      .l1Phase = units(s.phase1 - s.code1, 0.0005),
                                      .ambiguity = ambiguity,
                                      .l1Cnr = units(s.snr1, 0.25),
                                      .l2Range = units(s.code2 - s.code1, 0.02),
                                      .l2Phase = units(s.phase2 - s.code1, 0.0005),
                                      .l2Cnr = units(s.snr2, 0.25)});
    }
    return message.frame();
}

// Puts the full range on a 2 cm grid that starts at zero, which can move a code by up to 1 cm.
// expectedRecord() does the same.
double rtcm2Range(double code) {
    return units(code, 0.02) * 0.02;
}

std::string encodeRtcm2(Rtcm2Encoder& encoder, const std::vector<Signal>& signals, std::int64_t gpsMs) {
    std::string bytes;
    // Makes four messages: the phases on both frequencies, then the codes on both.
    for (const int type : {18, 19}) {
        for (const bool l2 : {false, true}) {
            Rtcm2Message message{.type = type, .frequency = l2 ? 2 : 0, .microsecondsOfHour = gpsMs % hourMs * 1000};
            for (const Signal& s : signals) {
                const double cycles = l2 ? s.phase2 / s.wavelength2() : s.phase1 / s.wavelength1();
                const double code = rtcm2Range(l2 ? s.code2 : s.code1);
                // Satellite 32 is sent as 0. Phases go out with the opposite sign in 1/256 cycle,
                // codes in steps of 2 cm.
                message.satellites.push_back({s.number % 32, std::llround(type == 18 ? -256 * cycles : 50 * code), l2});
            }
            bytes += encoder.message(message);
        }
    }
    return bytes;
}

std::string encodeRtigs(const std::vector<Signal>& signals, std::int64_t gpsMs) {
    const double g = std::pow(1575.42 / 1227.6, 2);
    std::vector<RtigsSatellite> satellites;
    for (const Signal& s : signals) {
        const double dP2 = s.code2 - s.code1;
        satellites.push_back({.prn = s.number,
                              .range = std::llround(s.code1 * 1000),
                              .caSnr = units(s.snr1, 1),
                              .l2Snr = units(s.snr2, 1),
                              .l1 = {0, units(s.phase1 - s.code1 + dP2 * 2 / (g - 1), 2e-5)},
                              .l2 = {units(dP2, 0.001), units(s.phase2 - s.code1 + dP2 * (g + 1) / (g - 1), 2e-5)}});
    }
    // The time is cut to whole seconds.
    return rtigsRecord(gpsMs / 1000, satellites);
}

// Zero stands for a value that the format does not carry: signal strengths in RTCM 2, and P1 in
// all but RTIGS.
Record expectedRecord(Format format, const Signal& s, std::int64_t gpsMs) {
    const bool rtcm2 = format == Format::Rtcm2;
    return {.gpsMs = gpsMs,
            .satellite = std::string(s.glonass ? "R" : "G") + (s.number < 10 ? "0" : "") + std::to_string(s.number),
            .C1 = rtcm2 ? rtcm2Range(s.code1) : s.code1,
            .P1 = format == Format::Rtigs ? s.code1 : 0,
            .P2 = rtcm2 ? rtcm2Range(s.code2) : s.code2,
            .L1 = s.phase1 / s.wavelength1(),
            .L2 = s.phase2 / s.wavelength2(),
            .S1 = rtcm2 ? 0 : s.snr1,
            .S2 = rtcm2 ? 0 : s.snr2};
}

} // namespace

std::string formatName(Format format) {
    return format == Format::Rtcm2 ? "RTCM_2.3" : format == Format::Rtcm3 ? "RTCM_3.0" : "RTIGS";
}

// The tolerance covers the rounding of the encoders: half a step of 1/256 cycle is nearly 0.002.
bool Record::operator==(const Record& other) const {
    return gpsMs == other.gpsMs && satellite == other.satellite &&
           std::ranges::all_of(measurements, [&](auto m) { return std::abs(this->*m - other.*m) < 0.003; });
}

std::ostream& operator<<(std::ostream& out, const Record& record) {
    out << record.gpsMs << ' ' << record.satellite << std::fixed << std::setprecision(4);
    for (const auto measurement : measurements)
        out << ' ' << record.*measurement;
    return out;
}

std::int64_t gpsMsAt(std::int64_t unixSeconds) {
    return (unixSeconds - 315964800 + leapSeconds) * 1000;
}

std::int64_t gpsMsNow() {
    return gpsMsAt(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

std::int64_t msOfWeek(std::int64_t gpsMs) {
    return gpsMs % (7 * 24 * hourMs);
}

std::int64_t msOfMoscowDay(std::int64_t gpsMs) {
    // Goes back to UTC before adding the three hours of Moscow, so 22:00 UTC gives 3600000, one
    // hour into the next day.
    return (gpsMs - leapSeconds * 1000 + 3 * hourMs) % (24 * hourMs);
}

// The RTCM 2 encoder is kept between calls and may be changed by them, so unlike records() this is
// not const.
std::string Station::epoch(std::int64_t gpsMs) {
    const auto gps = sky(false, site, gpsMs);
    if (format == Format::Rtcm2)
        return encodeRtcm2(rtcm2, gps, gpsMs);
    if (format == Format::Rtigs)
        return encodeRtigs(gps, gpsMs);
    return encodeRtcm3(gps, gpsMs) + encodeRtcm3(sky(true, site, gpsMs), gpsMs);
}

std::string Station::epochs(std::int64_t firstMs, int count, int stepMs) {
    std::string bytes;
    // The product is an int, so the span must stay below 2^31 ms, nearly 25 days.
    for (int i = 0; i < count; ++i)
        bytes += epoch(firstMs + i * stepMs);
    return bytes;
}

std::vector<Record> Station::records(std::int64_t firstMs, int count, int stepMs) const {
    std::vector<Record> result;
    for (int i = 0; i < count; ++i) {
        const std::int64_t gpsMs = firstMs + i * stepMs;
        // GPS comes before GLONASS within each epoch, as in the bytes from epoch(). Only RTCM 3
        // carries GLONASS here.
        for (const bool glonass : {false, true}) {
            if (glonass && format != Format::Rtcm3)
                continue;
            for (const Signal& signal : sky(glonass, site, gpsMs))
                result.push_back(expectedRecord(format, signal, gpsMs));
        }
    }
    return result;
}

} // namespace sim
