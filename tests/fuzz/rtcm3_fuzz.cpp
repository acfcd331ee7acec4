/*
 * Decodes the input as it is, then wrapped in RTCM 3 frames.
 */
#include "RTCM3Decoder.h"
#include "encoders.h"
#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = asText(data, size);
    checkDecoder<RTCM3Decoder>(input);

    // 1023 is the most the 10-bit length field can state; takePiece stops at 255.
    std::string frames = sim::rtcm3Frame(input.substr(0, 1023));
    while (!input.empty())
        frames += sim::rtcm3Frame(takePiece(input));
    checkDecoder<RTCM3Decoder>(frames);
    return 0;
}
