/*
 * Feeds the raw input to the RTIGS decoder through checkDecoder.
 */
#include "RTIGSDecoder.h"
#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkDecoder<RTIGSDecoder>(asText(data, size));
    return 0;
}
