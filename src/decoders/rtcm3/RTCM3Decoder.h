#pragma once

#include "gpsdecoder.h"
#include "rtcm3parser.h"

/// Decodes the RTCM 3 observation messages 1002 and 1004 (GPS) and 1010 and 1012 (GLONASS).
///
/// The messages name neither the week nor the day; the system clock supplies them.
class RTCM3Decoder : public GPSDecoder {
public:
    RTCM3Decoder();

    void Decode(const char* data, int length) override;

private:
    void setTime(std::int64_t gpsSeconds);
    void parseFrames(std::int64_t estimate);
    void takeEpoch();

    RTCM3ParserData parser;
};
