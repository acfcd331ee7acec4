#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

/// The word and message layer of RTCM 2. Reads from a buffer consume it from the front.
namespace rtcm2 {

inline constexpr std::size_t bytesPerWord = 5;

/// A shift register that holds the newest 30-bit word and, above it, the last two bits of the word before, which the
/// parity equations need.
class ThirtyBitWord {
public:
    void clear() { wordBits = 0; }

    /// Shifts in the six bits of a stream byte. A byte without the data marker only sets the fail flag.
    void append(unsigned char byte);

    bool validParity() const;

    /// The 24 true data bits followed by the 6 parity bits; 0 when the parity is bad.
    std::uint32_t value() const;

    bool isHeader() const;
    bool fail() const { return failFlag; }
    std::uint32_t all() const { return wordBits; }

    /// Reads one word. When the bytes run out it fails, and leaves a buffer as it was.
    void get(std::string_view& buffer);
    void get(std::string& buffer);
    void get(std::istream& input);

    /// Reads up to the end of the next header word. Without one it fails, and leaves a buffer as it was.
    void getHeader(std::string_view& buffer);
    void getHeader(std::string& buffer);
    void getHeader(std::istream& input);

    /// Reads the bytes that cannot belong to the next header word, so that no later search passes them again.
    /// Returns how many they were.
    std::size_t skipNoise(std::string_view& buffer);

private:
    /// Appends the `count`-th byte of a header search and tells whether it ends a header word.
    bool endsHeader(char byte, std::size_t count);

    bool failFlag = false;
    std::uint32_t wordBits = 0;
};

/// One message: two header words and up to 31 data words. One packet is reused for all messages of a stream, because
/// the parity of each message depends on the end of the one before.
class RTCM2packet {
public:
    static constexpr unsigned bitsPerWord = 24;

    void clear();
    bool valid() const { return hdrWord1 != 0; }

    /// Reads the next message. The packet is invalid afterwards if the message is incomplete (a buffer is then left as
    /// it was) or if a word has bad parity (everything up to and including that word is consumed).
    void getPacket(std::string_view& buffer);
    void getPacket(std::string& buffer);
    void getPacket(std::istream& input);

    /// See `ThirtyBitWord::skipNoise`.
    std::size_t skipNoise(std::string_view& buffer) { return wordReg.skipNoise(buffer); }

    std::uint32_t header1() const { return hdrWord1; }
    std::uint32_t header2() const { return hdrWord2; }

    /// 0 when there is no such word.
    std::uint32_t dataWord(int i) const { return static_cast<std::size_t>(i) < dataWords.size() ? dataWords[i] : 0; }

    unsigned msgType() const { return (hdrWord1 >> 16) & 0x3F; }
    unsigned ID() const { return msgType(); }
    unsigned stationID() const { return (hdrWord1 >> 6) & 0x3FF; }
    unsigned modZCount() const { return (hdrWord2 >> 17) & 0x1FFF; } ///< 0.6 s within the hour
    unsigned seqNumber() const { return (hdrWord2 >> 14) & 0x07; }
    unsigned nDataWords() const { return (hdrWord2 >> 9) & 0x1F; }
    unsigned staHealth() const { return (hdrWord2 >> 6) & 0x07; }

    /// The `n` data bits from bit `start` on; parity bits are not counted. Throws a `const char*` for more than 32
    /// bits and for bits beyond the message.
    std::uint32_t getUnsignedBits(unsigned start, unsigned n) const;

    /// The same bits as a two's-complement number.
    std::int32_t getBits(unsigned start, unsigned n) const;

private:
    template <typename Source>
    bool readWords(Source& source);

    bool holds(unsigned start, unsigned n) const;

    ThirtyBitWord wordReg;
    std::uint32_t hdrWord1 = 0;
    std::uint32_t hdrWord2 = 0;
    std::vector<std::uint32_t> dataWords;
};

std::istream& operator>>(std::istream& input, RTCM2packet& packet);

/// Reads the data of a packet field by field.
class FieldReader {
public:
    explicit FieldReader(const RTCM2packet& packet) : packet(packet) {}

    std::uint32_t take(unsigned width) { return packet.getUnsignedBits(advance(width), width); }
    std::int32_t takeSigned(unsigned width) { return packet.getBits(advance(width), width); }
    bool takeFlag() { return take(1) != 0; }
    void skip(unsigned width) { advance(width); }
    unsigned bitsLeft() const { return packet.nDataWords() * RTCM2packet::bitsPerWord - position; }

private:
    unsigned advance(unsigned width) { return (position += width) - width; }

    const RTCM2packet& packet;
    unsigned position = 0;
};

} // namespace rtcm2
