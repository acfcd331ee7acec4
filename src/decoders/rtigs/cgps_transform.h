#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

/// The header of every RTIGS record, as sent; its fields are big-endian.
struct rtigs_rec_header {
    std::uint16_t rec_type; ///< 100 station, 200 observation, 300 ephemeris, 400 meteorological
    std::uint16_t sta_id;
    std::uint32_t gps_time;  ///< s since the GPS epoch
    std::uint16_t num_bytes; ///< of the whole record
    std::uint8_t iods;       ///< counts changes of the station's configuration
    std::uint8_t num_obs;    ///< satellite blocks that follow
};
static_assert(sizeof(rtigs_rec_header) == 12);

using rtigs_obs = rtigs_rec_header;

/// 40 bits of packed measurements, most significant bit first.
using soc_bit_block = std::array<std::uint8_t, 5>;

/// One satellite of an observation record, as sent.
struct soc_sat_block {
    std::uint8_t prn;
    std::array<std::uint8_t, 2> slipCount;
    soc_bit_block ca;
    std::uint8_t caSnr;
    soc_bit_block l2;
    std::uint8_t l2Snr;
    soc_bit_block l1;
    std::uint8_t l1Snr;
};
static_assert(sizeof(soc_sat_block) == 21);

/// One decoded satellite. Ranges are in metres, phases in cycles.
struct soc_sat_meas {
    std::uint32_t gpsTime;
    std::uint8_t prn; ///< 0 when the block carried no data
    float caSnr;
    double caRange;
    double l1Phase;
    double p1Range;
    float l2Snr;
    double p2Range;
    double l2Phase;
};

/// Reverses `count` bytes in place.
void SwitchBytes(char* bytes, int count);

/// Unpacks RTIGS observation records, one at a time, into `satMeas`.
class CGPS_Transform {
public:
    using Bytes = std::span<const std::uint8_t>;

    static constexpr std::uint16_t observationRecord = 200;
    static constexpr int maxBlocks = 12;

    // Header fields of the record that begins at `record`.
    static std::uint16_t GetRTIGSHdrRecType(const std::uint8_t* record);
    static std::uint16_t GetRTIGSHdrStaID(const std::uint8_t* record);
    static std::uint16_t GetRTIGSHdrRecBytes(const std::uint8_t* record);

    /// Returns how many entries of `satMeas` were filled, or -1 when the bytes are no observation record.
    /// `header` receives the record's header in the host's byte order.
    short Decode_RTIGS_Obs(Bytes record, rtigs_obs& header) { return RTIGSO_Str_To_CMEAS(record, header); }

    std::array<soc_sat_meas, 32> satMeas{};
    short measCount = -1;

private:
    enum class Band { L1 = 1, L2 = 2 };

    struct CaFlags {
        bool valid, l2PhaseExtended, l1PhaseExtended;
    };

    short RTIGSO_Str_To_CMEAS(Bytes record, rtigs_obs& header);
    bool Decode_RTIGS_Soc_Obs(Bytes record, std::size_t& pos, short index, std::uint32_t gpsTime);
    bool CA_Extract(const soc_bit_block& block, double& caRange);
    void P1_P2_Block_Extract(const soc_bit_block& block, double caRange, double& range, double& phase, double& dP2,
                             Band band) const;
    static std::uint32_t SOC_xtractLongVal(unsigned start, unsigned width, const soc_bit_block& block);
    static void SwitchIGS_Obs_HdrBytes(rtigs_obs* header);

    CaFlags caFlags{}; ///< of the last C/A block read
};
