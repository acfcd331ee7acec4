#pragma once

#include "cgps_transform.h"
#include "gpsdecoder.h"

#include <string>

/// Decodes the observation records of an RTIGS stream, which is GPS only.
///
/// The format has neither a preamble nor a checksum: a record is recognised by its type and a plausible length.
class RTIGSDecoder : public GPSDecoder {
public:
    void Decode(const char* data, int length) override;
    void connectionLost() override { buffer.clear(); }

private:
    void takeRecord(CGPS_Transform::Bytes record);

    CGPS_Transform transform;
    std::string buffer; ///< between calls, less than one record
};
