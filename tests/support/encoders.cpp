/*
 * Packs plain field values into the bytes of RTCM 2, RTCM 3 and RTIGS streams. Bits lays out the
 * fields, most significant bit first, and the functions for each format add the framing around
 * them: a checksum for RTCM 3, parity words for RTCM 2 and a header with a length for RTIGS. Only
 * Rtcm2Encoder keeps a state between calls, so its messages must be sent in the order in which
 * they were made.
 */
#include "encoders.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace sim {

// Keeps only the low bits of the value, so negative numbers go out in two's complement, such as
// 1101 for put(4, -3), and a value too large for its field is silently cut.
Bits& Bits::put(int width, std::int64_t value) {
    while (width-- > 0)
        bits.push_back(((value >> width) & 1) != 0);
    return *this;
}

Bits& Bits::putBytes(std::string_view text) {
    for (const char byte : text)
        put(8, byte);
    return *this;
}

std::string Bits::bytes() const {
    // Rounds up: ten bits take two bytes, the last six bits of which stay zero.
    std::string result((bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        result[i / 8] = static_cast<char>(result[i / 8] | (bits[i] ? 0x80 >> i % 8 : 0));
    return result;
}

std::uint32_t crc24q(std::string_view bytes) {
    std::uint32_t remainder = 0;
    for (const unsigned char byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            // The bit leaving the 24-bit remainder, combined with the next bit of the message,
            // decides whether the polynomial is applied.
            const bool feedback = ((remainder >> 23) ^ (byte >> bit)) & 1;
            remainder = ((remainder << 1) & 0xFFFFFF) ^ (feedback ? 0x864CFB : 0);
        }
    }
    return remainder;
}

// The length has ten bits, so a payload may have at most 1023 bytes. The checksum covers the
// preamble and the length too.
std::string rtcm3Frame(std::string_view payload) {
    const std::string frame = Bits().put(8, 0xD3).put(6, 0).put(10, std::ssize(payload)).bytes().append(payload);
    return frame + Bits().put(24, crc24q(frame)).bytes();
}

std::string Rtcm3Message::frame() const {
    // From 1009 on the GLONASS layout applies, with other widths for time, range and ambiguity,
    // and a channel that is shifted by 7 so that -7 is sent as 0.
    const bool glonass = type >= 1009;
    Bits bits;
    bits.put(12, type).put(12, 713).put(glonass ? 27 : 30, timeMs).put(1, moreFollow);
    // claimedCount lets a test announce more or fewer satellites than follow.
    bits.put(5, claimedCount.value_or(satellites.size())).put(4, 0b1011);
    for (const Rtcm3Satellite& sat : satellites) {
        bits.put(6, sat.id).put(1, sat.l1Code);
        if (glonass)
            bits.put(5, sat.channel + 7).put(25, sat.range).put(20, sat.l1Phase).put(7, 127).put(7, sat.ambiguity);
        else
            bits.put(24, sat.range).put(20, sat.l1Phase).put(7, 127).put(8, sat.ambiguity);
        bits.put(8, sat.l1Cnr);
        // Only these two types carry the second frequency; for the others the L2 fields are left
        // out.
        if (type == 1004 || type == 1012)
            bits.put(2, sat.l2Code).put(14, sat.l2Range).put(20, sat.l2Phase).put(7, 127).put(8, sat.l2Cnr);
    }
    return rtcm3Frame(bits.bytes());
}

// Turns 24 data bits into a 30-bit word with six parity bits, spread over five bytes.
std::string Rtcm2Encoder::word(std::string_view threeBytes) {
    std::array<bool, 31> d{}; // d[1] to d[24], as the GPS interface document counts them
    for (int i = 0; i < 24; ++i)
        d[i + 1] = (threeBytes[i / 8] >> (7 - i % 8)) & 1;
    const auto sum = [&](bool start, std::initializer_list<int> terms) {
        return std::ranges::count_if(terms, [&](int i) { return d[i]; }) % 2 != start;
    };
    std::array<bool, 31> sent{};
    // The data bits go out inverted if the previous word ended in a one, but the parity below is
    // formed from d, the bits before inversion.
    for (int i = 1; i <= 24; ++i)
        sent[i] = d[i] != lastD30;
    sent[25] = sum(lastD29, {1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23});
    sent[26] = sum(lastD30, {2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24});
    sent[27] = sum(lastD29, {1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22});
    sent[28] = sum(lastD30, {2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23});
    sent[29] = sum(lastD30, {1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24});
    sent[30] = sum(lastD29, {3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24});
    // Stored only now, because all six parity bits depend on the end of the previous word.
    lastD29 = sent[29];
    lastD30 = sent[30];

    // Each byte carries six bits, the first one sent in the lowest place, on top of 0x40, so all
    // bytes lie between 0x40 and 0x7F.
    std::string bytes(5, '\x40');
    for (int i = 0; i < 30; ++i)
        bytes[i / 6] = static_cast<char>(bytes[i / 6] | sent[i + 1] << i % 6);
    return bytes;
}

std::string Rtcm2Encoder::message(int type, int zCount, std::string data) {
    // Rounds up to whole words: 7 bytes become 3 words, padded to 9 bytes. Beyond 31 words, the
    // most the five-bit count can hold, resize() cuts the data. The two header words are not
    // counted.
    const auto words = std::min<std::int64_t>((std::ssize(data) + 2) / 3, 31);
    data.resize(3 * words);
    Bits header;
    header.put(8, 0x66).put(6, type).put(10, station).put(13, zCount).put(3, sequence).put(5, words).put(3, health);
    data.insert(0, header.bytes());

    std::string bytes;
    for (std::size_t at = 0; at < data.size(); at += 3)
        bytes += word(data.substr(at, 3));
    return bytes;
}

std::string Rtcm2Encoder::message(const Rtcm2Message& observations) {
    Bits bits;
    // The time is split into units of 0.6 s for the header and a remainder here: 1,500,000
    // microseconds give a count of 2 and a remainder of 300,000.
    bits.put(2, observations.frequency).put(2, 0).put(20, observations.microsecondsOfHour % 600000);
    for (const Rtcm2Satellite& sat : observations.satellites)
        bits.put(1, 1)
            .put(1, sat.pCode)
            .put(1, observations.glonass)
            .put(5, sat.number)
            .put(8, 0xA5)
            .put(32, sat.value);
    return message(observations.type, static_cast<int>(observations.microsecondsOfHour / 600000), bits.bytes());
}

std::string rtigsHeader(int type, std::int64_t gpsSeconds, int length, int blocks) {
    return Bits().put(16, type).put(16, 713).put(32, gpsSeconds).put(16, length).put(8, 1).put(8, blocks).bytes();
}

std::string rtigsRecord(std::int64_t gpsSeconds, const std::vector<RtigsSatellite>& satellites) {
    constexpr int largestPhase = (1 << 21) - 1;
    // A magnitude above 2,097,151 does not fit into 21 bits. The flag is set and only the excess
    // is sent, so 2,100,000 goes out as 2849. Signs have a bit of their own.
    const auto extended = [&](const RtigsSignal& signal) { return std::abs(signal.phase) > largestPhase; };
    Bits bits;
    const auto putSignal = [&](const RtigsSignal& signal, int snr) {
        bits.put(1, signal.rangeDifference < 0).put(17, std::abs(signal.rangeDifference));
        bits.put(1, signal.phase < 0).put(21, std::abs(signal.phase) - (extended(signal) ? largestPhase : 0));
        bits.put(8, snr);
    };
    for (const RtigsSatellite& sat : satellites) {
        bits.put(8, sat.prn).put(16, 0x0700);
        bits.put(1, sat.valid).put(1, 0).put(1, extended(sat.l2)).put(1, extended(sat.l1)).put(36, sat.range);
        bits.put(8, sat.caSnr);
        putSignal(sat.l2, sat.l2Snr);
        putSignal(sat.l1, 33);
    }
    const int count = static_cast<int>(satellites.size());
    // The length includes the 12 bytes of the header; a satellite takes 9 bytes and 6 for each of
    // its two signals, 21 in all.
    return rtigsHeader(200, gpsSeconds, 12 + 21 * count, count) + bits.bytes();
}

} // namespace sim
