#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Encoders for the three stream formats. All values are in the units of their fields.
namespace sim {

/// A string of bits, most significant first.
class Bits {
public:
    Bits& put(int width, std::int64_t value);
    Bits& putBytes(std::string_view text);

    /// Padded with zeros to whole bytes.
    std::string bytes() const;

private:
    std::vector<bool> bits;
};

// RTCM 3

struct Rtcm3Satellite {
    int id = 1;
    int l1Code = 0;
    int channel = 0;
    int range = 1000000; // 0.02 m
    int l1Phase = 0;     // 0.0005 m
    int ambiguity = 70;
    int l1Cnr = 180; // 0.25 dB-Hz
    int l2Code = 1;
    int l2Range = 0; // 0.02 m
    int l2Phase = 0; // 0.0005 m
    int l2Cnr = 160; // 0.25 dB-Hz
};

struct Rtcm3Message {
    int type = 1004;
    std::int64_t timeMs = 0;
    bool moreFollow = false;
    std::vector<Rtcm3Satellite> satellites = {{}};
    std::optional<int> claimedCount = {};

    std::string frame() const;
};

std::uint32_t crc24q(std::string_view bytes);
std::string rtcm3Frame(std::string_view payload);

// RTCM 2

struct Rtcm2Satellite {
    int number = 1;
    std::int64_t value = 0; // 1/256 cycle or 0.02 m
    bool pCode = false;
};

struct Rtcm2Message {
    int type = 18;
    int frequency = 0; // 0 for L1, 2 for L2; 1 and 3 are reserved
    bool glonass = false;
    std::int64_t microsecondsOfHour = 0;
    std::vector<Rtcm2Satellite> satellites = {};
};

/// Remembers the end of the last word, on which the parity of the next depends.
class Rtcm2Encoder {
public:
    static constexpr int sequence = 5, health = 2;
    int station = 713;

    /// `data` is padded to whole words, of which at most 31 are sent.
    std::string message(int type, int zCount, std::string data);
    std::string message(const Rtcm2Message& observations);

private:
    std::string word(std::string_view threeBytes);

    bool lastD29 = false, lastD30 = false;
};

// RTIGS

struct RtigsSignal {
    int rangeDifference = 0; // mm
    int phase = 0;           // 0.02 mm; sent with the extension flag when it needs more than 21 bits
};

struct RtigsSatellite {
    int prn = 1;
    bool valid = true;
    std::int64_t range = 10000; // mm
    int caSnr = 45;
    int l2Snr = 40;
    RtigsSignal l1 = {}, l2 = {};
};

std::string rtigsHeader(int type, std::int64_t gpsSeconds, int length, int blocks);
std::string rtigsRecord(std::int64_t gpsSeconds, const std::vector<RtigsSatellite>& satellites);

} // namespace sim
