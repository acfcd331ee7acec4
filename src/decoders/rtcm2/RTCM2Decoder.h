#pragma once

#include "RTCM2Obs.h"
#include "gpsdecoder.h"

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

    bool trustPacket();
    void takePacket(Reference now);
    void takeEpoch();

    std::string buffer; ///< between calls, less than one message
    rtcm2::RTCM2_Obs obs;
    rtcm2::RTCM2packet packet;
    Reference reference; ///< the clock when the GPS messages of `obs` arrived

    // The last message that was trusted: its station, and what has come since.
    std::optional<unsigned> station;
    std::size_t bytesSkipped = 0;
    int messagesDoubted = 0;
};
