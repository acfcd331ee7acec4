#include "RTCM2Station.h"

namespace rtcm2 {
namespace {

/// A 5-bit length and that many characters.
std::string takeText(FieldReader& bits) {
    std::string text(bits.take(5), '\0');
    for (char& character : text)
        character = static_cast<char>(bits.take(8));
    return text;
}

/// 38 bits of 0.0001 m, which is more than one read gives.
double takeFineCoordinate(FieldReader& bits) {
    const double high = bits.takeSigned(32);
    return (high * 64 + bits.take(6)) * 0.0001;
}

} // namespace

void RTCM2_03::extract(const RTCM2packet& packet) {
    if (packet.ID() != 3)
        return;
    validMsg = false;
    FieldReader bits(packet);
    for (double* coordinate : {&x, &y, &z})
        *coordinate = bits.takeSigned(32) * 0.01;
    validMsg = true;
}

void RTCM2_23::extract(const RTCM2packet& packet) {
    if (packet.ID() != 23)
        return;
    validMsg = false;
    FieldReader bits(packet);
    bits.skip(2); // reserved, and whether message 24 is sent
    const bool hasSerialNumber = bits.takeFlag();
    antennaDescriptor = takeText(bits);
    bits.skip(8); // set-up identifier
    bits.skip(3); // reserved
    serialNumber = hasSerialNumber ? takeText(bits) : std::string();
    validMsg = true;
}

void RTCM2_24::extract(const RTCM2packet& packet) {
    if (packet.ID() != 24)
        return;
    validMsg = false;
    FieldReader bits(packet);
    x = takeFineCoordinate(bits);
    bits.skip(2); // reserved
    y = takeFineCoordinate(bits);
    bits.skip(2); // reserved
    z = takeFineCoordinate(bits);
    isGlonass = bits.takeFlag();
    const bool hasHeight = bits.takeFlag();
    antennaHeight = hasHeight ? std::optional(bits.take(18) * 0.0001) : std::nullopt;
    validMsg = true;
}

} // namespace rtcm2
