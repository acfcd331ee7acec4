/*
 * Feeds a byte stream to the RTCM 3 parser and turns each epoch that it completes into one
 * observation per satellite in `obsList`. `Decode` fills the parser's own buffer up to the number
 * of bytes it asks for, then `parseFrames` runs the parser until it reports no further epoch. An
 * unfinished frame stays in `parser` between calls, so a frame may be split over them. The clock
 * sets the parser's week and second at construction, and again whenever they stray too far from
 * it.
 */
#include "RTCM3Decoder.h"

#include "wallclock.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace {

constexpr int maxDistanceFromClock = 600; // s

/// Seconds since the GPS epoch, a little early: the parser only ever turns the week forward.
std::int64_t timeEstimate() {
    // No leap seconds are added either, so the result trails GPS time by this margin plus the
    // current offset between GPS and UTC.
    constexpr int margin = 14; // s
    const auto now = std::chrono::floor<std::chrono::seconds>(wallclock::now());
    return now.time_since_epoch().count() - gnss::epochUnixSeconds - margin;
}

// The C and P kinds of a phase share one field, so a later call overwrites an earlier one. `SNR1`
// and `SNR2` are set only along with a phase.
void fill(Observation& obs, const RTCM3EpochData& epoch, int slot, int kind) {
    const double value = epoch.measValues[slot][kind];
    switch (kind) {
    case meas::C1:
        obs.C1 = value;
        break;
    case meas::C2:
        obs.C2 = value;
        break;
    case meas::P1:
        obs.P1 = value;
        break;
    case meas::P2:
        obs.P2 = value;
        break;
    case meas::L1C:
    case meas::L1P:
        obs.L1 = value;
        obs.SNR1 = epoch.snrIndexL1[slot];
        break;
    case meas::L2C:
    case meas::L2P:
        obs.L2 = value;
        obs.SNR2 = epoch.snrIndexL2[slot];
        break;
    case meas::S1C:
    case meas::S1P:
        obs.S1 = value;
        break;
    case meas::S2C:
    case meas::S2P:
        obs.S2 = value;
        break;
    default: // an observation has no Doppler
        break;
    }
}

} // namespace

RTCM3Decoder::RTCM3Decoder() {
    setTime(timeEstimate());
}

void RTCM3Decoder::Decode(const char* data, int length) {
    const std::int64_t estimate = timeEstimate();
    while (length > 0) {
        // Taking only what the parser asks for makes its work independent of how the stream is cut.
        const int count = std::clamp(parser.bytesNeeded - parser.frameBufLen, 1, length);
        // The lower bound of 1 keeps the loop moving even when the buffer already holds what was
        // asked for.
        std::memcpy(&parser.frameBuf[parser.frameBufLen], data, count);
        parser.frameBufLen += count;
        data += count;
        length -= count;
        if (parser.frameBufLen >= parser.bytesNeeded)
            parseFrames(estimate);
    }
}

void RTCM3Decoder::setTime(std::int64_t gpsSeconds) {
    // For example, 1000000000 s gives week 1653 and second 265600.
    parser.curWeek = static_cast<int>(gpsSeconds / gnss::secondsPerWeek);
    parser.curSecOfWeek = static_cast<int>(gpsSeconds % gnss::secondsPerWeek);
}

void RTCM3Decoder::parseFrames(std::int64_t estimate) {
    while (true) {
        // One stray time tag or a long outage would otherwise leave the parser in the wrong week or day for good.
        if (std::abs(gnss::secondsSinceEpoch(parser.curWeek, parser.curSecOfWeek) - estimate) > maxDistanceFromClock)
            setTime(estimate);

        const RTCM3Result result = RTCM3Parser(&parser);
        if (result == NoEpoch)
            return;
        if (result == EpochAmbiguous)
            std::cerr << "No valid RINEX! All values are modulo 299792.458!\n";
        takeEpoch();
    }
}

void RTCM3Decoder::takeEpoch() {
    if (!parser.typesReady) {
        HandleHeader(&parser);
        parser.typesReady = true;
    }
    const RTCM3EpochData& epoch = parser.doneEpoch;
    for (int slot = 0; slot < epoch.satCount; ++slot) {
        Observation& obs = obsList.emplace_back();
        obs.satNum = epoch.satNumbers[slot];
        if (obs.satNum > gnss::maxPrn) {
            obs.satSys = 'R';
            obs.satNum -= RTCM3EpochData::glonassOffset;
        }
        obs.GPSWeek = epoch.week;
        obs.GPSWeeks = epoch.towMs / 1000.0;
        for (int type = 0; type < parser.typeCount; ++type) {
            // The alternative counts only when the satellite lacks the primary measurement, so a
            // type fills in at most one value.
            if (epoch.measFlags[slot] & parser.typeFlag[type])
                fill(obs, epoch, slot, parser.typeSlot[type]);
            else if (epoch.measFlags[slot] & parser.altTypeFlag[type])
                fill(obs, epoch, slot, parser.altTypeSlot[type]);
        }
    }
}
