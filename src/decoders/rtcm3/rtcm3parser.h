#pragma once

#include <array>
#include <cstdint>

/// The measurement kinds: index into `measValues` and bit number in `measFlags`. C and P are the two code families.
/// Ranges are in metres, phases (L) in cycles, carrier-to-noise ratios (S) in dB-Hz; no handled message has Doppler.
namespace meas {
enum Kind { C1, C2, P1, P2, L1C, L1P, L2C, L2P, D1C, D1P, D2C, D2P, S1C, S1P, S2C, S2P, kindCount };

constexpr int flag(Kind kind) {
    return 1 << kind;
}
} // namespace meas

/// The satellites of one epoch. Only the first `satCount` slots mean anything.
struct RTCM3EpochData {
    static constexpr int maxSatellites = 64;
    static constexpr int glonassOffset = 37;

    template <typename T>
    using PerSlot = std::array<T, maxSatellites>;

    int week = 0; ///< GPS week; 0 when the record is empty
    int satCount = 0;
    double towMs = 0; ///< GPS time of week
    PerSlot<std::array<double, meas::kindCount>> measValues{};
    PerSlot<int> measFlags{};  ///< which of the slot's values hold a measurement
    PerSlot<int> satNumbers{}; ///< GPS PRN, or GLONASS slot number plus `glonassOffset`
    PerSlot<int> snrIndexL1{}; ///< 1 to 9; 0 when none was sent
    PerSlot<int> snrIndexL2{};
};

/// The whole state of one stream's parser. The owner sets `curWeek` and `curSecOfWeek` to about the current time,
/// appends bytes to `frameBuf` and calls `RTCM3Parser` whenever `bytesNeeded` of them are held.
struct RTCM3ParserData {
    static constexpr int maxTypes = 10;

    std::array<std::uint8_t, 2048> frameBuf{};
    int frameBufLen = 0;
    int bytesNeeded = 0; ///< at most 1029, the longest frame
    int scanStart = 0;   ///< where the next frame search begins
    int curWeek = 0;
    int curSecOfWeek = 0;
    RTCM3EpochData doneEpoch; ///< valid after `RTCM3Parser` reported an epoch, until its next call
    RTCM3EpochData openEpoch;
    int payloadLen = 0;

    // The observation types: for each, the kind that supplies it and the kind to fall back on (flag 0: none).
    std::array<int, maxTypes> typeSlot{}, typeFlag{}, altTypeSlot{}, altTypeFlag{};
    int typeCount = 0;
    bool typesReady = false;
};

enum RTCM3Result {
    NoEpoch = 0,       ///< every complete frame is consumed
    EpochComplete = 1, ///< an epoch stands in `doneEpoch`
    EpochAmbiguous = 2 ///< likewise, but the last message carried no ambiguity: its ranges are known only modulo 1 ms
};

/// Decodes buffered messages 1002, 1004, 1010 and 1012 until an epoch is complete or no complete frame is left.
RTCM3Result RTCM3Parser(RTCM3ParserData* parser);

/// Fills the table of observation types.
void HandleHeader(RTCM3ParserData* parser);
