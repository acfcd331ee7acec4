/*
 * Unpacks one RTIGS observation record into `satMeas`, turning bit-packed differences into full
 * ranges and phases. `RTIGSO_Str_To_CMEAS` checks the header and walks the satellite blocks, and
 * `Decode_RTIGS_Soc_Obs` handles one block. Within a block the order matters: `CA_Extract` yields
 * the base range and sets `caFlags`, the L2 block then yields `dP2`, and the L1 block needs all
 * three.
 */
#include "cgps_transform.h"

#include "gnss.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr bool hostLittleEndian = std::endian::native == std::endian::little;

// 2 / (g - 1) and (g + 1) / (g - 1) for g = (f1 / f2)^2: how far the ionosphere sets each phase back from the C/A
// range, in units of the P2 range's difference to it.
constexpr double K1 = 3.0914555603263203;
constexpr double K2 = 4.09145556032632;

// 2^21 - 1 = 2097151 steps of 0.02 mm. An extended phase term continues from here, so its size
// reaches 83.88604 m.
constexpr double phaseExtension = 41.94302; // m; the largest value of the 21-bit phase term

struct Field {
    unsigned start, width;
};

// The C/A block.
constexpr Field caValid{0, 1}, l2Extended{2, 1}, l1Extended{3, 1};
// Together 36 bits, as a satellite range in millimetres does not fit into 32.
constexpr Field rangeHigh{4, 4}, rangeLow{8, 32}; // mm

// The L1 and L2 blocks.
constexpr Field differenceNegative{0, 1}, differenceSize{1, 17}; // mm
constexpr Field phaseNegative{18, 1}, phaseSize{19, 21};         // 0.02 mm

// Works on single bytes, so neither alignment nor the host's byte order matters: 0x00 0xC8 gives
// 200.
std::uint16_t bigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

} // namespace

void SwitchBytes(char* bytes, int count) {
    std::reverse(bytes, bytes + count);
}

std::uint16_t CGPS_Transform::GetRTIGSHdrRecType(const std::uint8_t* record) {
    return bigEndian16(record + offsetof(rtigs_rec_header, rec_type));
}

std::uint16_t CGPS_Transform::GetRTIGSHdrStaID(const std::uint8_t* record) {
    return bigEndian16(record + offsetof(rtigs_rec_header, sta_id));
}

std::uint16_t CGPS_Transform::GetRTIGSHdrRecBytes(const std::uint8_t* record) {
    return bigEndian16(record + offsetof(rtigs_rec_header, num_bytes));
}

// Only the fields of more than one byte need this; `iods` and `num_obs` are single bytes.
void CGPS_Transform::SwitchIGS_Obs_HdrBytes(rtigs_obs* header) {
    const auto reverse = [](auto& field) { SwitchBytes(reinterpret_cast<char*>(&field), sizeof field); };
    reverse(header->rec_type);
    reverse(header->sta_id);
    reverse(header->gps_time);
    reverse(header->num_bytes);
}

// Bit 0 is the top bit of the first byte. For `rangeHigh`, start 4 and width 4, the 40 bits move
// right by 32 and the mask is 15. The mask is built in 64 bits because a shift by 32, needed for
// `rangeLow`, is undefined on a 32-bit value. `start + width` must not exceed 40.
std::uint32_t CGPS_Transform::SOC_xtractLongVal(unsigned start, unsigned width, const soc_bit_block& block) {
    std::uint64_t bits = 0;
    for (const std::uint8_t byte : block)
        bits = bits << 8 | byte;
    return static_cast<std::uint32_t>((bits >> (8 * block.size() - start - width)) & ((std::uint64_t{1} << width) - 1));
}

short CGPS_Transform::RTIGSO_Str_To_CMEAS(Bytes record, rtigs_obs& header) {
    // Cleared before any check, so a rejected record leaves no satellites of the previous one
    // behind.
    satMeas = {};
    if (record.size() < sizeof header)
        return -1;
    // Copied, not cast, since a record can begin at any address within the caller's buffer.
    std::memcpy(&header, record.data(), sizeof header);
    if constexpr (hostLittleEndian)
        SwitchIGS_Obs_HdrBytes(&header);
    if (header.rec_type != observationRecord || header.num_obs > maxBlocks)
        return -1;

    std::size_t pos = sizeof header;
    measCount = 0;
    // The first block that is cut short or has an impossible PRN ends the walk; the blocks before
    // it are kept.
    while (measCount < header.num_obs && Decode_RTIGS_Soc_Obs(record, pos, measCount, header.gps_time))
        ++measCount;
    return measCount;
}

/// Returns false, without advancing `pos`, when there is no satellite block at that place.
bool CGPS_Transform::Decode_RTIGS_Soc_Obs(Bytes record, std::size_t& pos, short index, std::uint32_t gpsTime) {
    soc_sat_block block{};
    if (pos + sizeof block > record.size())
        return false;
    std::memcpy(&block, &record[pos], sizeof block);
    if (block.prn == 0 || block.prn > gnss::maxPrn)
        return false;
    pos += sizeof block;

    soc_sat_meas& sat = satMeas[index];
    // Without valid C/A data the entry keeps its zeros, but the block still counts and the walk
    // goes on. Callers must therefore skip entries whose `prn` is 0.
    if (CA_Extract(block.ca, sat.caRange)) {
        sat.gpsTime = gpsTime;
        sat.prn = block.prn;
        sat.caSnr = block.caSnr;
        sat.l2Snr = block.l2Snr;
        double dP2 = 0;
        P1_P2_Block_Extract(block.l2, sat.caRange, sat.p2Range, sat.l2Phase, dP2, Band::L2);
        P1_P2_Block_Extract(block.l1, sat.caRange, sat.p1Range, sat.l1Phase, dP2, Band::L1);
    }
    return true;
}

/// Returns whether the block carries data.
bool CGPS_Transform::CA_Extract(const soc_bit_block& block, double& caRange) {
    const auto read = [&](Field field) { return SOC_xtractLongVal(field.start, field.width, block); };
    caFlags = {.valid = read(caValid) != 0,
               .l2PhaseExtended = read(l2Extended) != 0,
               .l1PhaseExtended = read(l1Extended) != 0};
    // The sum is formed in double, which holds 36 bits exactly: high 5 and low 0 give 21474836480
    // mm, or 21474836.48 m.
    if (caFlags.valid)
        caRange = (read(rangeHigh) * 0x1p32 + read(rangeLow)) / 1000;
    return caFlags.valid;
}

/// Both phases depend on `dP2`, the range difference of the L2 block, so that block must be read first.
void CGPS_Transform::P1_P2_Block_Extract(const soc_bit_block& block, double caRange, double& range, double& phase,
                                         double& dP2, Band band) const {
    const auto read = [&](Field field) { return SOC_xtractLongVal(field.start, field.width, block); };
    // The fields are sign and magnitude, not two's complement: a set sign bit with size 1500 means
    // -1.5 m.
    const auto withSign = [&](Field negative, double size) { return read(negative) ? -size : size; };
    const bool l2 = band == Band::L2;

    const double difference = withSign(differenceNegative, read(differenceSize) / 1000.0);
    range = caRange + difference;
    if (l2)
        dP2 = difference;

    const bool extended = l2 ? caFlags.l2PhaseExtended : caFlags.l1PhaseExtended;
    const double term = withSign(phaseNegative, read(phaseSize) * 2 / 100000.0 + (extended ? phaseExtension : 0));
    // The phase is sent as its deviation from a prediction made from the ranges. With `dP2` at 2
    // m, the prediction lies 6.183 m below the C/A range for L1 and 8.183 m for L2. Dividing by
    // the wavelength turns metres into cycles.
    phase = (caRange - dP2 * (l2 ? K2 : K1) + term) / (l2 ? gnss::lambda_L2 : gnss::lambda_L1);
}
