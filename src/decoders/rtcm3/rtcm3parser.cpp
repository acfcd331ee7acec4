#include "rtcm3parser.h"

#include "glonasstime.h"
#include "gnss.h"
#include "rtcm3frame.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

/// Reads a payload field by field, most significant bit first. Past the end it gives zeros and remembers the overrun.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    int take(int width) {
        for (; held < width; held += 8, ++next)
            accumulator = accumulator << 8 | (next < bytes.size() ? bytes[next] : 0);
        held -= width;
        return static_cast<int>((accumulator >> held) & ((1U << width) - 1));
    }

    int takeSigned(int width) {
        const int sign = 1 << (width - 1);
        return (take(width) ^ sign) - sign;
    }

    void skip(int width) { take(width); }
    bool overran() const { return next > bytes.size(); }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t next = 0;
    std::uint64_t accumulator = 0;
    int held = 0;
};

/// What differs between the GPS and the GLONASS messages.
struct System {
    bool glonass;
    int timeBits, rangeBits, ambiguityBits;
    double ambiguityUnit; // m
    int lastSatellite;
    int numberOffset;
};

constexpr System gps{.glonass = false,
                     .timeBits = 30,
                     .rangeBits = 24,
                     .ambiguityBits = 8,
                     .ambiguityUnit = 299792.458,
                     .lastSatellite = gnss::maxPrn,
                     .numberOffset = 0};
constexpr System glonass{.glonass = true,
                         .timeBits = 27,
                         .rangeBits = 25,
                         .ambiguityBits = 7,
                         .ambiguityUnit = 599584.916,
                         .lastSatellite = 24,
                         .numberOffset = RTCM3EpochData::glonassOffset};
static_assert(gps.lastSatellite + glonass.lastSatellite <= RTCM3EpochData::maxSatellites);

struct Layout {
    int type;
    const System* system;
    bool hasL2;
};

constexpr Layout layouts[] = {{1002, &gps, false}, {1004, &gps, true}, {1010, &glonass, false}, {1012, &glonass, true}};

constexpr double rangeUnit = 0.02;   // m
constexpr double phaseUnit = 0.0005; // m
constexpr double cnrUnit = 0.25;     // dB-Hz

// The field values that mark a measurement as absent.
constexpr int noRange = 0x80000;
constexpr int noRangeDifference = -0x2000;
constexpr int noPhase = -0x80000;
constexpr int noCnr = 0;

/// One frequency of a satellite block, in the units of the fields. Range and phase are relative to the L1 range.
struct Signal {
    bool pCode;
    int rangeDifference, phase, cnr;
};

struct SatelliteBlock {
    int id, channel, range, ambiguity;
    Signal l1, l2;
};

struct Message {
    const System* system;
    int time; // ms of the GPS week or of the Moscow day
    bool moreFollow;
    int satelliteCount;
    std::array<SatelliteBlock, 31> satellites;
};

SatelliteBlock readSatellite(BitReader& bits, const Layout& layout) {
    SatelliteBlock block{};
    block.id = bits.take(6);
    block.l1.pCode = bits.take(1) != 0;
    if (layout.system->glonass)
        block.channel = bits.take(5) - 7;
    block.range = bits.take(layout.system->rangeBits);
    block.l1.phase = bits.takeSigned(20);
    bits.skip(7); // lock time
    block.ambiguity = bits.take(layout.system->ambiguityBits);
    block.l1.cnr = bits.take(8);
    if (!layout.hasL2) {
        block.l2 = {.pCode = false, .rangeDifference = noRangeDifference, .phase = noPhase, .cnr = noCnr};
        return block;
    }
    block.l2.pCode = bits.take(2) != 0;
    block.l2.rangeDifference = bits.takeSigned(14);
    block.l2.phase = bits.takeSigned(20);
    bits.skip(7); // lock time
    block.l2.cnr = bits.take(8);
    return block;
}

/// Nothing for a type that is not handled, or when the satellites announced do not fit into the payload.
std::optional<Message> readMessage(std::span<const std::uint8_t> payload) {
    BitReader bits(payload);
    const auto* layout = std::ranges::find(layouts, bits.take(12), &Layout::type);
    if (layout == std::end(layouts))
        return std::nullopt;

    Message message{};
    message.system = layout->system;
    bits.skip(12); // reference station
    message.time = bits.take(layout->system->timeBits);
    message.moreFollow = bits.take(1) != 0;
    message.satelliteCount = bits.take(5);
    bits.skip(4); // smoothing indicator and interval
    for (int i = 0; i < message.satelliteCount; ++i)
        message.satellites[i] = readSatellite(bits, *layout);
    if (bits.overran())
        return std::nullopt;
    return message;
}

/// Moves the parser's time to that of the message and returns it as milliseconds of the GPS week.
double followTime(RTCM3ParserData& parser, const Message& message) {
    if (message.system->glonass) {
        updatetime(&parser.curWeek, &parser.curSecOfWeek, message.time);
    } else {
        const int second = message.time / 1000;
        if (second < parser.curSecOfWeek - gnss::secondsPerDay)
            ++parser.curWeek;
        parser.curSecOfWeek = second;
    }
    return parser.curSecOfWeek * 1000.0 + message.time % 1000;
}

/// The slot that the satellite already has in the epoch, or else a new, empty one.
int slotFor(RTCM3EpochData& epoch, int satNumber) {
    const auto used = std::span(epoch.satNumbers).first(epoch.satCount);
    const int slot = static_cast<int>(std::ranges::find(used, satNumber) - used.begin());
    if (slot == epoch.satCount) {
        ++epoch.satCount;
        epoch.satNumbers[slot] = satNumber;
        epoch.measFlags[slot] = epoch.snrIndexL1[slot] = epoch.snrIndexL2[slot] = 0;
    }
    return slot;
}

/// What differs between the two frequencies. The pairs of kinds are indexed by the P-code indicator.
struct Band {
    Signal SatelliteBlock::*signal;
    RTCM3EpochData::PerSlot<int> RTCM3EpochData::*snrIndex;
    meas::Kind range[2], phase[2], cnr[2];
    double gpsFrequency, glonassFrequency, glonassChannelStep; // Hz
};

constexpr Band bands[] = {
    {&SatelliteBlock::l1,
     &RTCM3EpochData::snrIndexL1,
     {meas::C1, meas::P1},
     {meas::L1C, meas::L1P},
     {meas::S1C, meas::S1P},
     gnss::f_L1,
     1602000000,
     562500},
    {&SatelliteBlock::l2,
     &RTCM3EpochData::snrIndexL2,
     {meas::C2, meas::P2},
     {meas::L2C, meas::L2P},
     {meas::S2C, meas::S2P},
     gnss::f_L2,
     1246000000,
     437500},
};

void addSatellite(RTCM3EpochData& epoch, const System& system, const SatelliteBlock& block) {
    const int slot = slotFor(epoch, block.id + system.numberOffset);
    const auto store = [&](meas::Kind kind, double value) {
        epoch.measFlags[slot] |= meas::flag(kind);
        epoch.measValues[slot][kind] = value;
    };
    const double range = block.range * rangeUnit;
    const double ambiguity = block.ambiguity * system.ambiguityUnit;

    for (const Band& band : bands) {
        const Signal& signal = block.*band.signal;
        if (signal.cnr != noCnr) {
            store(band.cnr[signal.pCode], signal.cnr * cnrUnit);
            (epoch.*band.snrIndex)[slot] = std::clamp(signal.cnr / 24, 1, 9);
        }
        // Everything else is a difference to the L1 range, and worthless without it.
        if (block.range == noRange)
            continue;
        if (signal.rangeDifference != noRangeDifference)
            store(band.range[signal.pCode], range + signal.rangeDifference * rangeUnit + ambiguity);
        if (signal.phase != noPhase) {
            const double frequency =
                system.glonass ? band.glonassFrequency + block.channel * band.glonassChannelStep : band.gpsFrequency;
            store(band.phase[signal.pCode],
                  (range + signal.phase * phaseUnit + ambiguity) / (gnss::c_light / frequency));
        }
    }
}

void completeEpoch(RTCM3ParserData& parser) {
    RTCM3EpochData& open = parser.openEpoch;
    RTCM3EpochData& done = parser.doneEpoch;
    const auto copyUsedSlots = [&](auto member) {
        std::copy_n((open.*member).begin(), open.satCount, (done.*member).begin());
    };
    copyUsedSlots(&RTCM3EpochData::measValues);
    copyUsedSlots(&RTCM3EpochData::measFlags);
    copyUsedSlots(&RTCM3EpochData::satNumbers);
    copyUsedSlots(&RTCM3EpochData::snrIndexL1);
    copyUsedSlots(&RTCM3EpochData::snrIndexL2);
    done.week = std::exchange(open.week, 0);
    done.satCount = std::exchange(open.satCount, 0);
    done.towMs = std::exchange(open.towMs, 0);
}

RTCM3Result takeMessage(RTCM3ParserData& parser, const Message& message) {
    const System& system = *message.system;
    if (!system.glonass && parser.curWeek == 0)
        return NoEpoch;

    RTCM3EpochData& open = parser.openEpoch;
    const double towMs = followTime(parser, message);
    const bool newEpoch = open.week != 0 && (open.towMs != towMs || open.week != parser.curWeek);
    if (newEpoch)
        completeEpoch(parser);
    open.week = parser.curWeek;
    open.towMs = towMs;

    bool hasAmbiguity = false;
    for (const SatelliteBlock& block : std::span(message.satellites).first(message.satelliteCount)) {
        hasAmbiguity = hasAmbiguity || (block.ambiguity != 0 && block.range != noRange);
        // Among the GPS ids are those of SBAS satellites, for which an observation has no label.
        if (block.id >= 1 && block.id <= system.lastSatellite)
            addSatellite(open, system, block);
    }

    // One message completes one epoch at most: if it has closed the previous one, its own stays open.
    if (!newEpoch) {
        if (message.moreFollow)
            return NoEpoch;
        completeEpoch(parser);
    }
    return hasAmbiguity ? EpochComplete : EpochAmbiguous;
}

} // namespace

RTCM3Result RTCM3Parser(RTCM3ParserData* parser) {
    RTCM3Result result = NoEpoch;
    while (result == NoEpoch && GetMessage(parser)) {
        if (const auto message = readMessage(payload(*parser)))
            result = takeMessage(*parser, *message);
    }
    return result;
}

void HandleHeader(RTCM3ParserData* parser) {
    using namespace meas;
    constexpr std::pair<Kind, std::optional<Kind>> types[RTCM3ParserData::maxTypes] = {
        {C1, {}}, {C2, {}}, {P1, {}}, {P2, {}}, {L1C, L1P}, {L2C, L2P}, {S1C, S1P}, {S2C, S2P}, {D1C, D1P}, {D2C, D2P}};
    for (const auto& [primary, alternative] : types) {
        const int entry = parser->typeCount++;
        parser->typeSlot.at(entry) = primary;
        parser->typeFlag.at(entry) = flag(primary);
        if (alternative) {
            parser->altTypeSlot.at(entry) = *alternative;
            parser->altTypeFlag.at(entry) = flag(*alternative);
        }
    }
}
