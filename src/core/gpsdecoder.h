#pragma once

#include "observation.h"

#include <vector>

/// Turns the bytes of one stream into observations. A decoder is used by one thread at a time.
///
/// The observations do not depend on how the bytes are cut into chunks, and no input makes a decoder's memory grow.
class GPSDecoder {
public:
    /// Appends what the chunk completes to `obsList` and keeps an incomplete message for the next call.
    virtual void Decode(const char* data, int length) = 0;

    /// The next bytes come from a new connection. A format that cannot tell whether they continue the incomplete
    /// message drops that message, since joining the two would give wrong measurements under a good time tag.
    virtual void connectionLost() {}

    virtual ~GPSDecoder() = default;

    /// Completed observations, oldest first. The caller empties it.
    std::vector<Observation> obsList;
};
