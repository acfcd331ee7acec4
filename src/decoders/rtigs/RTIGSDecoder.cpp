/*
 * Cuts observation records out of a byte stream that may be split anywhere and turns each
 * satellite with data into an entry of `obsList`. `Decode` collects the bytes, asks `recordLength`
 * whether a header stands at the current place, and hands whole records to `takeRecord`. What is
 * left over waits in `buffer` for the next call.
 */
#include "RTIGSDecoder.h"

namespace {

constexpr std::size_t shortestRecord = sizeof(rtigs_obs);
constexpr std::size_t longestRecord = sizeof(rtigs_obs) + CGPS_Transform::maxBlocks * sizeof(soc_sat_block);

/// The length of the observation record whose header stands at `header`; 0 when the bytes are no such header.
std::size_t recordLength(const std::uint8_t* header) {
    if (CGPS_Transform::GetRTIGSHdrRecType(header) != CGPS_Transform::observationRecord)
        return 0;
    const std::size_t length = CGPS_Transform::GetRTIGSHdrRecBytes(header);
    return length >= shortestRecord && length <= longestRecord ? length : 0;
}

/// 60 maps to 9, and stronger signals beyond that.
int snrIndex(float snr) {
    // Rounded up: 45 gives 6.75 and so 7, while 0 stays 0.
    return static_cast<int>(std::ceil(snr * 9 / 60));
}

} // namespace

void RTIGSDecoder::Decode(const char* data, int length) {
    buffer.append(data, length);
    CGPS_Transform::Bytes rest(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size());
    while (rest.size() >= shortestRecord) {
        const std::size_t size = recordLength(rest.data());
        // The record has begun but is not all here yet. `longestRecord`, 264 bytes, bounds the
        // wait.
        if (size > rest.size())
            break;
        if (size > 0)
            takeRecord(rest.first(size));
        rest = rest.subspan(size > 0 ? size : 1);
    }
    // `rest` is a view into `buffer`, so the used bytes may go only after the loop.
    buffer.erase(0, buffer.size() - rest.size());
}

void RTIGSDecoder::takeRecord(CGPS_Transform::Bytes record) {
    rtigs_obs header{};
    // A count of -1, for a rejected record, skips the loop.
    const short count = transform.Decode_RTIGS_Obs(record, header);
    for (int i = 0; i < count; ++i) {
        const soc_sat_meas& sat = transform.satMeas[i];
        if (sat.prn == 0)
            continue;
        Observation& obs = obsList.emplace_back();
        obs.satNum = sat.prn;
        obs.GPSWeek = static_cast<int>(sat.gpsTime / gnss::secondsPerWeek);
        obs.GPSWeeks = sat.gpsTime % gnss::secondsPerWeek;
        obs.C1 = sat.caRange;
        obs.P1 = sat.p1Range;
        obs.P2 = sat.p2Range;
        obs.L1 = sat.l1Phase;
        obs.L2 = sat.l2Phase;
        obs.S1 = sat.caSnr;
        obs.S2 = sat.l2Snr;
        obs.SNR1 = snrIndex(sat.caSnr);
        obs.SNR2 = snrIndex(sat.l2Snr);
    }
}
