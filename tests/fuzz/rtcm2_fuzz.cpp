/*
 * Decodes the input as raw RTCM 2 bytes, then as messages encoded from it.
 */
#include "RTCM2Decoder.h"
#include "encoders.h"
#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = asText(data, size);
    checkDecoder<RTCM2Decoder>(input);

    sim::Rtcm2Encoder encoder;
    std::string messages;
    while (!input.empty()) {
        // The last byte picks the arguments, the front gives the content: 100 makes 19 and 33 * 96
        // = 3168.
        const int choice = static_cast<unsigned char>(input.back());
        input.remove_suffix(1);
        if (!input.empty())
            messages += encoder.message(18 + choice % 3, choice / 3 * 96, std::string(takePiece(input)));
    }
    checkDecoder<RTCM2Decoder>(messages);
    return 0;
}
