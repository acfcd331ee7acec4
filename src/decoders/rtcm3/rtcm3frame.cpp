/*
 * Finds frames with a good CRC in the parser's buffer. `GetMessage` drops the bytes before a frame
 * and moves it to the front, where `payload` views it in place, so that view holds only until the
 * buffer changes. Without a whole frame, `bytesNeeded` tells the caller how full the buffer must
 * be before the next try.
 */
#include "rtcm3frame.h"

#include <cstring>

namespace {

constexpr std::uint8_t preamble = 0xD3;
constexpr int headerBytes = 3; // preamble, 6 reserved bits, 10 bits of payload length
constexpr int crcBytes = 3;

/// Entry [n][b] is the CRC of byte b followed by n zero bytes, so that four bytes are taken in at a time.
constexpr auto makeCrcTables(std::uint32_t polynomial) {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte << 16;
        for (auto& table : tables) {
            // The polynomial includes bit 24, which cancels the bit just shifted out, so the CRC
            // stays within 24 bits without a mask.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc << 1) ^ (crc & 0x800000 ? polynomial : 0);
            table[byte] = crc;
        }
    }
    return tables;
}

constexpr auto crcTables = makeCrcTables(0x1864CFB); // CRC-24Q

std::uint32_t CRC24(long count, const std::uint8_t* bytes) {
    std::uint32_t crc = 0;
    for (; count >= 4; count -= 4, bytes += 4) {
        crc = crcTables[3][bytes[0] ^ (crc >> 16)] ^ crcTables[2][bytes[1] ^ ((crc >> 8) & 0xFF)] ^
              crcTables[1][bytes[2] ^ (crc & 0xFF)] ^ crcTables[0][bytes[3]];
    }
    for (; count > 0; --count, ++bytes)
        crc = ((crc << 8) & 0xFFFFFF) ^ crcTables[0][*bytes ^ (crc >> 16)];
    return crc;
}

} // namespace

bool GetMessage(RTCM3ParserData* parser) {
    int start = parser->scanStart;
    parser->scanStart = 0;
    parser->bytesNeeded = headerBytes;

    for (; parser->frameBufLen - start >= headerBytes; ++start) {
        const std::uint8_t* frame = &parser->frameBuf[start];
        if (frame[0] != preamble)
            continue;
        // Length bytes 0x01 0x2C give a payload of 300 bytes and a frame of 306.
        parser->payloadLen = (frame[1] & 0x03) << 8 | frame[2];
        const int frameLength = headerBytes + parser->payloadLen + crcBytes;
        if (parser->frameBufLen - start < frameLength) {
            parser->bytesNeeded = frameLength;
            break;
        }
        // Bytes followed by their own CRC leave no remainder.
        if (CRC24(frameLength, frame) == 0) {
            // The frame stays in the buffer for `payload`; the next call starts its search behind
            // it and thereby drops it.
            parser->scanStart = frameLength;
            parser->bytesNeeded = 0;
            break;
        }
    }

    if (start > 0) {
        parser->frameBufLen -= start;
        std::memmove(parser->frameBuf.data(), parser->frameBuf.data() + start, parser->frameBufLen);
    }
    return parser->bytesNeeded == 0;
}

std::span<const std::uint8_t> payload(const RTCM3ParserData& parser) {
    return std::span(parser.frameBuf).subspan(headerBytes, parser.payloadLen);
}
