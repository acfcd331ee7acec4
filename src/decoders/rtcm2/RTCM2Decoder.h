#pragma once

#include "RTCM2Obs.h"
#include "gpsdecoder.h"

#include <array>
#include <map>
#include <optional>

/// Decodes the RTCM 2 observation messages 18 and 19, for GPS and GLONASS.
///
/// The messages give only the time within the hour; the system clock supplies the rest.
class RTCM2Decoder : public GPSDecoder {
public:
    void Decode(const char* data, int length) override;
    void connectionLost() override;

private:
    struct Reference {
        int week = 0;
        double secs = 0;
    };

    /// Keeps one phase of a satellite in the block in which it began.
    struct Arc {
        double follow(double resolved, double now);

        double phase = 0; ///< the last one, in cycles
        double time = 0;  ///< of that phase, in seconds since the GPS epoch
    };

    bool trustPacket();
    void takePacket(Reference now);
    void takeEpoch();
    void forgetAbsentSatellites();

    std::string buffer; ///< between calls, less than one message
    rtcm2::RTCM2_Obs obs;
    rtcm2::RTCM2packet packet;
    Reference reference; ///< the clock when the GPS messages of `obs` arrived

    std::map<int, std::array<Arc, 2>> arcs; ///< L1 and L2 of the satellites in view, by identifier
    bool outage = false;                    ///< the arcs end with the epoch in `obs`

    // The last message that was trusted: its station, and what has come since.
    std::optional<unsigned> station;
    std::size_t bytesSkipped = 0;
    int messagesDoubted = 0;
};
