#include "RTCM2.h"

#include <algorithm>
#include <array>
#include <bit>
#include <istream>

namespace rtcm2 {
namespace {

constexpr unsigned char dataMarker = 0x40;
constexpr std::uint32_t preamble = 0x66;

// The register: the last two bits of the previous word, the data bits d1 to d24, the parity bits D25 to D30.
constexpr std::uint32_t previousD29 = 1U << 31;
constexpr std::uint32_t previousD30 = 1U << 30;
constexpr std::uint32_t dataMask = 0x3FFFFFC0;
constexpr std::uint32_t parityMask = 0x3F;

constexpr std::uint32_t equation(std::uint32_t previousBit, std::initializer_list<int> dataBits) {
    std::uint32_t mask = previousBit;
    for (const int d : dataBits)
        mask |= 1U << (30 - d);
    return mask;
}

// ICD-GPS-200, table 20-XIV.
constexpr auto PARITY_25 = equation(previousD29, {1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23});
constexpr auto PARITY_26 = equation(previousD30, {2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24});
constexpr auto PARITY_27 = equation(previousD29, {1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22});
constexpr auto PARITY_28 = equation(previousD30, {2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23});
constexpr auto PARITY_29 = equation(previousD30, {1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24});
constexpr auto PARITY_30 = equation(previousD29, {3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24});

/// A stream byte carries its six bits in reverse order.
constexpr auto swap = [] {
    std::array<std::uint8_t, 64> table{};
    for (unsigned value = 0; value < table.size(); ++value) {
        for (int bit = 0; bit < 6; ++bit)
            table[value] = static_cast<std::uint8_t>(table[value] << 1 | ((value >> bit) & 1));
    }
    return table;
}();

/// The sender complements the data bits when the previous word ended in a 1.
constexpr std::uint32_t withTrueData(std::uint32_t wordBits) {
    return wordBits & previousD30 ? wordBits ^ dataMask : wordBits;
}

/// Lets `read` consume a view of the buffer, and erases what it took.
void consume(std::string& buffer, auto read) {
    std::string_view rest = buffer;
    read(rest);
    buffer.erase(0, buffer.size() - rest.size());
}

} // namespace

void ThirtyBitWord::append(unsigned char byte) {
    if (byte & dataMarker)
        wordBits = wordBits << 6 | swap[byte & 0x3F];
    else
        failFlag = true;
}

bool ThirtyBitWord::validParity() const {
    const std::uint32_t bits = withTrueData(wordBits);
    std::uint32_t parity = 0;
    for (const std::uint32_t mask : {PARITY_25, PARITY_26, PARITY_27, PARITY_28, PARITY_29, PARITY_30})
        parity = parity << 1 | (std::popcount(bits & mask) & 1);
    return parity == (wordBits & parityMask);
}

std::uint32_t ThirtyBitWord::value() const {
    return validParity() ? withTrueData(wordBits) & (dataMask | parityMask) : 0;
}

bool ThirtyBitWord::isHeader() const {
    return ((withTrueData(wordBits) >> 22) & 0xFF) == preamble && validParity();
}

bool ThirtyBitWord::endsHeader(char byte, std::size_t count) {
    append(byte);
    // Text between two messages shifts nothing in, and must not make the last word of the first pass for a header.
    if (count < bytesPerWord || !(byte & dataMarker))
        return false;

    // After noise, a parity error or a reconnection, the two bits above the word are not the ones that the sender
    // meant. A word has good parity with one pair only, so trying all four takes no good word for another.
    const std::uint32_t received = wordBits;
    for (const std::uint32_t change : {0U, previousD29, previousD30, previousD29 | previousD30}) {
        wordBits = received ^ change;
        if (isHeader())
            return true;
    }
    wordBits = received;
    return false;
}

void ThirtyBitWord::get(std::string_view& buffer) {
    const bool tooShort = buffer.size() < bytesPerWord;
    if (!tooShort) {
        for (const char byte : buffer.substr(0, bytesPerWord))
            append(byte);
        buffer.remove_prefix(bytesPerWord);
    }
    failFlag = tooShort;
}

void ThirtyBitWord::get(std::string& buffer) {
    consume(buffer, [this](std::string_view& rest) { get(rest); });
}

void ThirtyBitWord::get(std::istream& input) {
    std::array<char, bytesPerWord> bytes{};
    input.read(bytes.data(), bytes.size());
    std::string_view word(bytes.data(), input.gcount());
    get(word);
}

void ThirtyBitWord::getHeader(std::string_view& buffer) {
    const std::uint32_t before = wordBits;
    for (std::size_t count = 1; count <= buffer.size(); ++count) {
        if (endsHeader(buffer[count - 1], count)) {
            buffer.remove_prefix(count);
            failFlag = false;
            return;
        }
    }
    wordBits = before;
    failFlag = true;
}

void ThirtyBitWord::getHeader(std::string& buffer) {
    consume(buffer, [this](std::string_view& rest) { getHeader(rest); });
}

void ThirtyBitWord::getHeader(std::istream& input) {
    char byte = 0;
    std::size_t count = 0;
    while (input.get(byte) && !endsHeader(byte, ++count)) {
    }
    failFlag = input.fail();
}

std::size_t ThirtyBitWord::skipNoise(std::string_view& buffer) {
    ThirtyBitWord scout = *this;
    std::string_view behindHeader = buffer;
    scout.getHeader(behindHeader);
    // One word's worth of bytes stays, because a search tests nothing before it has taken in that many.
    const std::size_t bytesToKeep = bytesPerWord + (scout.fail() ? 0 : behindHeader.size());
    const std::size_t noise = buffer.size() - std::min(bytesToKeep, buffer.size());
    for (const char byte : buffer.substr(0, noise))
        append(byte);
    buffer.remove_prefix(noise);
    return noise;
}

void RTCM2packet::clear() {
    wordReg.clear();
    hdrWord1 = hdrWord2 = 0;
    dataWords.clear();
}

/// Returns false, with the packet cleared, when the bytes run out or a word has bad parity.
template <typename Source>
bool RTCM2packet::readWords(Source& source) {
    const auto keep = [this](std::uint32_t& word) {
        word = wordReg.value();
        return !wordReg.fail() && (word != 0 || wordReg.validParity());
    };
    const auto read = [&](std::uint32_t& word) {
        wordReg.get(source);
        return keep(word);
    };

    wordReg.getHeader(source);
    bool good = keep(hdrWord1) && read(hdrWord2);
    dataWords.resize(nDataWords());
    for (std::uint32_t& word : dataWords)
        good = good && read(word);
    if (!good)
        clear();
    return good;
}

void RTCM2packet::getPacket(std::string_view& buffer) {
    const ThirtyBitWord registerBefore = wordReg;
    const std::string_view bufferBefore = buffer;
    if (!readWords(buffer) && wordReg.fail()) {
        wordReg = registerBefore;
        buffer = bufferBefore;
    }
}

void RTCM2packet::getPacket(std::string& buffer) {
    consume(buffer, [this](std::string_view& rest) { getPacket(rest); });
}

void RTCM2packet::getPacket(std::istream& input) {
    readWords(input);
}

std::istream& operator>>(std::istream& input, RTCM2packet& packet) {
    packet.getPacket(input);
    return input;
}

bool RTCM2packet::holds(unsigned start, unsigned n) const {
    return std::uint64_t{start} + n <= bitsPerWord * dataWords.size();
}

std::uint32_t RTCM2packet::getUnsignedBits(unsigned start, unsigned n) const {
    if (n > 32)
        throw "Error: can't handle >32 bits in RTCM2packet::getUnsignedBits";
    if (!holds(start, n))
        throw "Error: Packet too short in RTCM2packet::getUnsignedBits";

    const unsigned end = start + n;
    unsigned word = start / bitsPerWord;
    std::uint64_t bits = 0;
    for (; word * bitsPerWord < end; ++word)
        bits = bits << bitsPerWord | dataWords[word] >> 6;
    return static_cast<std::uint32_t>((bits >> (word * bitsPerWord - end)) & ((std::uint64_t{1} << n) - 1));
}

std::int32_t RTCM2packet::getBits(unsigned start, unsigned n) const {
    if (n > 32)
        throw "Error: can't handle >32 bits in RTCM2packet::getBits";
    if (!holds(start, n))
        throw "Error: Packet too short in RTCM2packet::getBits";

    const std::int64_t sign = (std::int64_t{1} << n) / 2;
    return static_cast<std::int32_t>((getUnsignedBits(start, n) ^ sign) - sign);
}

} // namespace rtcm2
