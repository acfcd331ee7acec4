#pragma once

#include "RTCM2.h"

#include <optional>
#include <string>

// The messages that describe the reference station. `extract` ignores a packet of another type; for one that is too
// short it lets the bit reader's exception pass, and `validMsg` is false.
namespace rtcm2 {

/// Message 3: the station's coordinates.
struct RTCM2_03 {
    void extract(const RTCM2packet& packet);

    bool validMsg = false;
    double x = 0, y = 0, z = 0; ///< earth-centred, m
};

/// Message 23: the antenna type.
struct RTCM2_23 {
    void extract(const RTCM2packet& packet);

    bool validMsg = false;
    std::string antennaDescriptor;
    std::string serialNumber; ///< empty when not sent
};

/// Message 24: the antenna reference point.
struct RTCM2_24 {
    void extract(const RTCM2packet& packet);

    bool validMsg = false;
    double x = 0, y = 0, z = 0; ///< earth-centred, m
    bool isGlonass = false;
    std::optional<double> antennaHeight; ///< m
};

} // namespace rtcm2
