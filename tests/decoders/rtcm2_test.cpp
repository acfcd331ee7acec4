/*
 * Feeds simulated RTCM 2 messages to each stage of the decoding: single words, packets, the
 * contents of station messages, the collection of an epoch, and the whole decoder. The early tests
 * call one class directly, while those of the Rtcm2 fixture send messages to a decoder that keeps
 * its state from one send to the next, so the order of their calls matters. Times are seconds of
 * the hour, as in the messages; the frozen clock supplies the hour and the week.
 */
#include "RTCM2Decoder.h"
#include "RTCM2Station.h"
#include "fixtures.h"

#include <sstream>

using namespace rtcm2;
using namespace std::string_literals;
using sim::Rtcm2Encoder;

namespace {

RTCM2packet packetOf(int type, const std::string& data) {
    std::string bytes = Rtcm2Encoder().message(type, 0, data);
    RTCM2packet packet;
    packet.getPacket(bytes);
    return packet;
}

// Catches only C strings, the kind of exception expected here; any other type passes through and
// fails the test. "nothing" means that the action returned normally.
std::string thrownBy(auto action) {
    try {
        action();
    } catch (const char* text) {
        return text;
    }
    return "nothing";
}

TEST(Rtcm2Packet, WaitsForAWholeMessageAndThenOffersItsFields) {
    // The s suffix keeps the data whole, since a plain literal would end at its zero byte.
    const std::string message = "noise\r\n\x40" + Rtcm2Encoder().message(59, 5999, "\x12\x34\x56\xFF\x00\x01"s);
    RTCM2packet packet;
    std::string buffer;
    for (const char byte : message) {
        ASSERT_FALSE(packet.valid());
        // Until the message is complete, even the noise before it stays in the buffer; both are
        // then taken out at once.
        ASSERT_EQ(buffer, message.substr(0, buffer.size()));
        packet.getPacket(buffer += byte);
    }
    ASSERT_TRUE(packet.valid());
    EXPECT_EQ(buffer, "");
    EXPECT_THAT((std::vector{packet.msgType(), packet.stationID(), packet.modZCount(), packet.seqNumber(),
                             packet.nDataWords(), packet.staHealth(), packet.header1() >> 22, packet.header2() >> 17}),
                testing::ElementsAre(59, 713, 5999, 5, 2, 2, 0x66, 5999));
    // The lowest 6 of a word's 30 bits are parity, so the shift leaves the 24 data bits. Words
    // count from 0, and an index out of range gives 0.
    EXPECT_EQ(packet.dataWord(1) >> 6, 0xFF0001);
    EXPECT_EQ(packet.dataWord(2) | packet.dataWord(-1), 0);

    // Bit positions run over the data bits alone: bits 20 to 27 join the last 6 of 0x123456 to the
    // first F of the next word.
    EXPECT_EQ(packet.getUnsignedBits(20, 8), 0x6F);
    EXPECT_EQ(packet.getUnsignedBits(16, 32), 0x56FF0001);
    EXPECT_EQ(packet.getBits(24, 8), -1);
    // Two words hold 48 bits, and 17 + 32 is one too many.
    EXPECT_EQ(thrownBy([&] { packet.getUnsignedBits(17, 32); }),
              "Error: Packet too short in RTCM2packet::getUnsignedBits");
    EXPECT_EQ(thrownBy([&] { packet.getBits(48, 1); }), "Error: Packet too short in RTCM2packet::getBits");
    EXPECT_EQ(thrownBy([&] { packet.getBits(0, 33); }), "Error: can't handle >32 bits in RTCM2packet::getBits");
}

TEST(Rtcm2Packet, BadParityConsumesUpToTheBadWord) {
    std::string buffer = Rtcm2Encoder().message(1, 0, std::string(30, 'x'));
    // A word takes five bytes of six bits, so byte 25 begins the fourth data word after the two
    // header words. The message has 12 words; six are consumed, the bad one included, and six
    // remain.
    buffer[5 * (2 + 3)] ^= 1;
    RTCM2packet packet;
    packet.getPacket(buffer);
    EXPECT_FALSE(packet.valid());
    EXPECT_EQ(buffer.size(), 5 * 6);
}

TEST(Rtcm2Packet, IsReadFromAStreamAndNotMisledByTextAfterAWordLikeAHeader) {
    Rtcm2Encoder encoder;
    // The only data word looks like a header, and the text after it stands where the second header
    // word would be. The decoder must still find message 2.
    std::string bytes = encoder.message(1, 0, "\x66\x48\x01") + "12345\r\n";
    bytes += encoder.message(2, 0, "");
    bytes += encoder.message(3, 0, "cut off");
    // One byte short, so the third message never becomes valid and ends the loop.
    std::istringstream input(bytes.substr(0, bytes.size() - 1));
    std::vector<unsigned> types;
    RTCM2packet packet;
    while (input >> packet)
        types.push_back(packet.ID());
    EXPECT_THAT(types, testing::ElementsAre(1, 2));
    EXPECT_FALSE(packet.valid());
}

TEST(Rtcm2Packet, IsFoundWithoutTheWordBeforeIt) {
    Rtcm2Encoder encoder;
    for (int zCount = 0; zCount < 32; ++zCount) { // enough for each ending of the previous word
        std::string buffer = encoder.message(1, zCount, "abc");
        // A new packet does not know the last two bits of the word before, on which parity and the
        // inversion of the data bits depend. The encoder runs on, so those bits vary.
        RTCM2packet packet;
        packet.getPacket(buffer);
        EXPECT_TRUE(packet.valid()) << zCount;
    }
}

TEST(Rtcm2Word, IsReadFromABuffer) {
    std::string buffer = Rtcm2Encoder().message(1, 0x1ABC, "") + "@@@@";
    ThirtyBitWord word;
    word.getHeader(buffer);
    EXPECT_TRUE(word.isHeader());
    word.get(buffer);
    EXPECT_EQ(word.value() >> 17, 0x1ABC);

    const std::uint32_t before = word.all();
    // Four bytes are one too few for a word: the read fails and must leave both the word and the
    // buffer as they were.
    word.get(buffer);
    EXPECT_TRUE(word.fail());
    EXPECT_EQ(word.all(), before);
    EXPECT_EQ(buffer, "@@@@");
}

TEST(Rtcm2Station, PositionAndAntennaAreExtracted) {
    RTCM2_03 position;
    // Coordinates are 32-bit integers in units of 0.01 m, so -123456789 is -1234567.89 m.
    position.extract(packetOf(3, sim::Bits().put(32, -123456789).put(32, 1).put(32, 498765432).bytes()));
    EXPECT_TRUE(position.validMsg);
    EXPECT_THAT((std::vector{position.x, position.y, position.z}),
                testing::Pointwise(testing::DoubleEq(), {-1234567.89, 0.01, 4987654.32}));
    // A failed extraction must also clear the validity left by the good message before it.
    EXPECT_NE(thrownBy([&] { position.extract(packetOf(3, "short")); }), "nothing");
    EXPECT_FALSE(position.validMsg);

    RTCM2_23 antenna;
    // The 4 and the 2 are the lengths of the two texts that follow them.
    antenna.extract(
        packetOf(23, sim::Bits().put(3, 1).put(5, 4).putBytes("DOME").put(8, 9).put(8, 2).putBytes("42").bytes()));
    EXPECT_EQ(antenna.antennaDescriptor + '/' + antenna.serialNumber, "DOME/42");

    RTCM2_24 point;
    sim::Bits bits;
    // Here the unit is 0.0001 m, and the values need more than 32 bits. The -1 shows that the sign
    // of a 38-bit field is kept.
    bits.put(38, -12345678901).put(2, 0).put(38, -1).put(2, 0).put(38, 49876543263).put(2, 0b11).put(18, 15001);
    point.extract(packetOf(24, bits.bytes()));
    EXPECT_TRUE(point.isGlonass);
    EXPECT_THAT((std::vector{point.x, point.y, point.z, point.antennaHeight.value()}),
                testing::Pointwise(testing::DoubleEq(), {-1234567.8901, -0.0001, 4987654.3263, 1.5001}));
}

TEST(Rtcm2Epoch, IsPlacedInTheNearestHour) {
    struct Case {
        double secsOfHour, refSecs;
        int week;
        double secs;
    };
    // The second reference lies exactly 1800 s from both 600.25 and 4200.25, and the later one
    // wins. In the last two cases the nearest hour belongs to the next and to the previous week.
    for (const Case& c : {Case{600.25, 2000, 7, 600.25}, Case{600.25, 2400.25, 7, 4200.25}, Case{5, 604790, 8, 5},
                          Case{3595, 3, 6, 604795}}) {
        RTCM2_Obs obs;
        obs.secsOfHour = c.secsOfHour;
        std::pair<int, double> result;
        obs.resolveEpoch(7, c.refSecs, result.first, result.second);
        EXPECT_EQ(result, std::pair(c.week, c.secs));
    }
}

TEST(Rtcm2Epoch, ResolvesNoPhaseWhileItIsIncomplete) {
    RTCM2_Obs obs;
    const auto take = [&](int type, int frequency, bool glonass) {
        std::istringstream bytes(Rtcm2Encoder().message({type, frequency, glonass, 0, {{5, 256}}}));
        RTCM2packet packet;
        bytes >> packet;
        obs.extract(packet);
    };
    take(18, 0, false);
    take(19, 0, false);
    EXPECT_EQ(std::tuple(obs.anyGPS(), obs.anyGLONASS(), obs.resolvedPhase_L1(0)), std::tuple(true, false, 0.0));
    take(18, 0, true);
    take(18, 2, false);
    take(19, 2, false);
    // GPS now has all four kinds, so its phase resolves, 256 units being -1 cycle. The epoch is
    // still not valid, because GLONASS has begun and is incomplete.
    EXPECT_EQ(std::tuple(obs.valid(), obs.anyGLONASS(), obs.resolvedPhase_L1(0)), std::tuple(false, true, -1.0));
    // Only two satellites were sent, so index 2 is out of range.
    EXPECT_EQ(obs.resolvedPhase_L1(2), 0);
}

class Rtcm2 : public testing::Test {
protected:
    // Half past midnight on a Sunday, at the start of GPS week 2306, so seconds of the hour are
    // also seconds of the week.
    FrozenClock clock{"2024-03-17T00:30:00"};
    RTCM2Decoder decoder;
    Rtcm2Encoder encoder;

    /// Sends the first `kinds` of the four messages of one system, for satellite 5.
    std::string send(char system, double second, int kinds = 4) {
        std::string bytes;
        // The kinds are phase on L1 and L2 and then range on L1 and L2, so three kinds lack the L2
        // range.
        for (int kind = 0; kind < kinds; ++kind)
            bytes +=
                encoder.message({18 + kind / 2, kind % 2 * 2, system == 'R', std::llround(second * 1e6), {{5, 99}}});
        return summary(decode(decoder, bytes));
    }
};

TEST_F(Rtcm2, FieldsBecomeMeasurements) {
    std::string bytes;
    // The first message is 4 ms off the others and still belongs to their epoch. Satellite 0
    // stands for 32, phases count -1/256 cycle, and ranges count 0.02 m.
    for (const sim::Rtcm2Message& message : std::initializer_list<sim::Rtcm2Message>{
             {18, 0, false, 600'254'000, {{0, -256'000}, {7, 128}, {9, 128}}},
             {18, 2, false, 600'250'000, {{7, -64}}},
             {19, 0, false, 600'250'000, {{0, 1'000'000'000}, {7, 3'000'000'000, true}}},
             {19, 1, false, 600'250'000, {{0, 1}}}, // a reserved frequency
             {19, 2, false, 600'250'000, {{7, 1'000'000'050}}}})
        bytes += encoder.message(message);

    const std::int64_t time = 2306 * 604'800'000LL + 600'250;
    // Phases are sent without their multiple of 2^23 cycles, which the range supplies. For G07,
    // 60000 km are 37.59 blocks on L1 and 29.29 on L2, hence 38 and 29: the L2 phase is resolved
    // with the L1 range too, since its own 20000 km would give 10.
    EXPECT_THAT(
        toRecords(decode(decoder, bytes)),
        testing::ElementsAre(sim::Record{time, "G32", 20e6, 0, 0, 0, 109052904, 0}, // L2 was not sent
                             sim::Record{time, "G07", 0, 0, 60e6, 20000001, 38 * 8388608 - 0.5, 29 * 8388608 + 0.25},
                             sim::Record{time, "G09"})); // a phase without a range cannot be resolved
}

TEST_F(Rtcm2, AnEpochNeedsAllFourGpsKinds) {
    EXPECT_EQ(send('G', 100, 3), "");
    // The new time discards the incomplete epoch 100, and nothing of it may complete a later one.
    EXPECT_EQ(send('G', 101, 3), "");
    EXPECT_EQ(send('G', 102), "G05@102");
}

TEST_F(Rtcm2, ADamagedMessageCostsNoOther) {
    // Its third word reads as the header of a message 18 from station 1, and the fourth announces 20 words.
    const std::string data = "abcdef\x66\x48\x01\x00\x00\xA0"s;
    // The message has 30 bytes. The first two cases damage a header word and a data word; in the
    // third, byte 29 is never sent, and the message breaks off within its fourth word.
    for (const auto& [damagedByte, length] : {std::pair{0, 30}, {10, 30}, {29, 17}}) {
        EXPECT_EQ(send('G', 100), "G05@100");
        std::string bytes = encoder.message(1, 0, data);
        bytes[damagedByte] ^= 1;
        decode(decoder, bytes.substr(0, length));
        EXPECT_EQ(send('G', 101), "G05@101") << damagedByte;
    }
}

TEST_F(Rtcm2, FollowsAChangeOfStation) {
    send('G', 100);
    encoder.station = 2;
    EXPECT_EQ(send('G', 101), "G05@101");
    decode(decoder, "some noise");
    encoder.station = 3;
    // Not checked, because the first epoch of a new station may be lost after noise.
    send('G', 102);
    EXPECT_EQ(send('G', 103), "G05@103");
}

TEST_F(Rtcm2, GlonassJoinsOnlyTheEpochOfItsOwnTime) {
    // Makes GLONASS known, so that the GPS epochs wait for it. At 18 leap seconds, UTC 3593 is
    // second 11 of the next hour and not 10, while 3592.05 is 10.05 and fits. A difference of 0.05
    // s is thus accepted, and 0.06 s is not.
    EXPECT_EQ(send('R', 3591), "");
    EXPECT_EQ(send('G', 10), "");
    EXPECT_EQ(send('R', 3593), "") << "UTC of the next epoch";
    EXPECT_EQ(send('R', 10.06), "");
    EXPECT_EQ(send('R', 3592.05), "G05@10 R05@10") << "UTC, across the hour";
    EXPECT_EQ(send('G', 11), "");
    EXPECT_EQ(send('R', 11), "G05@11 R05@11") << "GPS time";
}

TEST_F(Rtcm2, GpsGoesOnWhenGlonassFallsSilent) {
    send('R', 9);
    EXPECT_EQ(send('G', 10), "");
    EXPECT_EQ(send('R', 10, 3), "");
    // The next GPS epoch ends the wait: epoch 10 comes out without the incomplete GLONASS data.
    EXPECT_EQ(send('G', 11), "G05@10");
    // Now second 3618 in GPS time. Epoch 11 arrived before and keeps its hour, whereas 12 arrives
    // after and becomes 3612.
    clock.set("2024-03-17T01:00:00");
    EXPECT_EQ(send('G', 12), "G05@11") << "an epoch that waits out an outage keeps its hour";
    EXPECT_EQ(send('G', 13, 1), "G05@3612");
}

TEST_F(Rtcm2, APhaseStaysInItsBlockWhileTheSatelliteIsInView) {
    // A range of 20000 km is 12.53 blocks of GPS L1 cycles and 9.76 of L2; 18900 km are 11.84 and 9.23.
    constexpr double block = 1 << 23;
    int second = 0;
    // Sends one epoch, GPS first and then GLONASS, and returns the phases of the last satellite,
    // or zeros if that is not GLONASS. With 7 kinds, the last GLONASS range is missing.
    const auto phases = [&](double range, double sent, int number = 5, int kinds = 8) {
        std::string bytes;
        for (int kind = 0; kind < kinds; ++kind) {
            const int type = 18 + kind / 2 % 2;
            const std::int64_t value = std::llround(type == 18 ? -256 * sent : 50 * range);
            bytes += encoder.message({type, kind % 2 * 2, kind >= 4, second * 1'000'000LL, {{number, value}}});
        }
        ++second;
        const auto records = decode(decoder, bytes);
        return records.empty() || records.back().satSys != 'R' ? std::pair(0.0, 0.0)
                                                               : std::pair(records.back().L1, records.back().L2);
    };
    const auto blocks = [&](int l1, int l2, double rest) { return std::pair(l1 * block + rest, l2 * block + rest); };
    send('R', 0); // announces GLONASS

    // Between two epochs of the same satellite something happens; continues tells whether the
    // second phase must keep the block of the first (13 and 10) or be resolved anew from its range
    // (12 and 9).
    struct Case {
        const char* what;
        std::function<void()> between;
        bool continues;
    };
    // phases() has already advanced the time by one second, so adding 59 makes an interval of 60
    // s, which still continues, and adding 60 makes 61 s, which does not.
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"a long sampling interval", [&] { second += 59; }, true},
        {"a lost message", [&] { phases(20000e3, 100, 5, 7); }, true},
        {"a missing range", [&] { phases(0, 100); }, true},
        {"an absence", [&] { phases(20000e3, 100, 6); }, false},
        {"a gap", [&] { second += 60; }, false},
        {"a lost connection", [&] { decoder.connectionLost(); }, false},
    };
    for (const Case& c : cases) {
        // Longer than the gap that ends a block, so no case inherits the block of the one before.
        second += 100;
        EXPECT_EQ(phases(20000e3, 100), blocks(13, 10, 100)) << c.what;
        c.between();
        EXPECT_EQ(phases(18900e3, 200), c.continues ? blocks(13, 10, 200) : blocks(12, 9, 200)) << c.what;
    }

    second += 100;
    EXPECT_EQ(phases(20000e3, block - 100), blocks(13, 10, -100));
    // The sent value falls by almost two blocks, from one end of its 32-bit field to the other,
    // but the phase has moved by only 200 cycles.
    EXPECT_EQ(phases(18900e3, -block + 100), blocks(13, 10, 100)) << "the sent value wraps";
}

} // namespace
