#include "RTCM3Decoder.h"
#include "fixtures.h"
#include "glonasstime.h"

using sim::Rtcm3Message;
using sim::Rtcm3Satellite;

namespace {

class Rtcm3 : public testing::Test {
protected:
    // Sunday of week 2306. GPS second 100 is 00:01:22 UTC, or second 10882 of the Moscow day.
    FrozenClock clock{"2024-03-17T00:01:22"};
    RTCM3Decoder decoder;

    static std::string gps(int ms, bool moreFollow, std::vector<Rtcm3Satellite> satellites = {{}}) {
        return Rtcm3Message{1004, ms, moreFollow, std::move(satellites)}.frame();
    }
    // Takes GPS time, so that both systems can be given the same epoch. The tag counts from Moscow
    // midnight, 3 hours ahead of UTC less 18 leap seconds: 100000 becomes 10882000.
    static std::string glonass(int gpsMs, bool moreFollow, std::vector<Rtcm3Satellite> satellites = {{}}) {
        return Rtcm3Message{1012, gpsMs + 10'782'000, moreFollow, std::move(satellites)}.frame();
    }
    std::string seen(const std::string& bytes) { return summary(decode(decoder, bytes)); }
};

TEST_F(Rtcm3, TheTestEncoderHasThePublishedCrc) {
    EXPECT_EQ(sim::crc24q("123456789"), 0xCDE703);
}

// Ranges count 0.02 m, phases 0.0005 m and strengths 0.25. In the first case l2Range -50 puts P2 1
// m below C1, and l1Phase 2000 adds 1 m, or 5.255 cycles. The code indicators choose between the C
// and P fields. A GLONASS ambiguity counts double, so 35 gives the same 70 light-milliseconds, and
// its cycles follow the channel: 70 * (1602000 - 7 * 562.5) = 111864375.
TEST_F(Rtcm3, FieldsBecomeMeasurements) {
    // Marks a missing L1 range or phase. The other ranges and the phases are sent relative to the
    // L1 range, so without it they become 0 too, while the strengths remain.
    constexpr int absent = 0x80000;
    struct Case {
        int type;
        Rtcm3Satellite sent;
        sim::Record expected;
        int SNR1, SNR2;
    };
    // 70 light-milliseconds are 20985472.06 m, 70 times 1575420 cycles on L1 and 70 times 1227600 on L2.
    const Case cases[] = {
        {1004,
         {.id = 32,
          .range = 0,
          .l1Phase = 2000,
          .l1Cnr = 23,
          .l2Code = 3,
          .l2Range = -50,
          .l2Phase = -2000,
          .l2Cnr = 250},
         {0, "G32", 20985472.06, 0, 0, 20985471.06, 110279405.255, 85931995.905, 5.75, 62.5},
         1,
         9},
        {1004,
         {.l1Code = 1, .range = 0, .l2Code = 0, .l2Range = 50, .l2Cnr = 0},
         {0, "G01", 0, 20985473.06, 20985472.06, 0, 110279400, 85932000, 45, 0},
         7,
         0},
        {1004,
         {.range = 50, .l1Phase = absent, .l1Cnr = 0, .l2Range = 0x2000, .l2Phase = absent, .l2Cnr = 0},
         {0, "G01", 20985473.06},
         0,
         0},
        {1004, {.range = absent}, {0, "G01", 0, 0, 0, 0, 0, 0, 45, 40}, 0, 0},
        {1002, {.range = 0}, {0, "G01", 20985472.06, 0, 0, 0, 110279400, 0, 45}, 7, 0},
        {1012,
         {.id = 24, .channel = -7, .range = 0, .ambiguity = 35},
         {0, "R24", 20985472.06, 0, 0, 20985472.06, 111864375, 87005625, 45, 40},
         7,
         6},
        {1010, {.channel = 13, .range = 0, .ambiguity = 35}, {0, "R01", 20985472.06, 0, 0, 0, 112651875, 0, 45}, 7, 0},
    };
    // Each case is copied because its expected time is filled in from the clock.
    for (Case c : cases) {
        const auto got =
            decode(decoder, Rtcm3Message{c.type, c.type < 1010 ? 100'000 : 10'882'000, false, {c.sent}}.frame());
        ASSERT_EQ(got.size(), 1);
        c.expected.gpsMs = clock.gpsMs();
        EXPECT_EQ(toRecord(got[0]), c.expected);
        EXPECT_EQ(std::pair(got[0].SNR1, got[0].SNR2), std::pair(c.SNR1, c.SNR2)) << c.expected;
    }
}

TEST_F(Rtcm3, AnEpochEndsWithItsLastMessageOrWithTheNextTime) {
    EXPECT_EQ(seen(gps(100'200, true)), "");
    EXPECT_EQ(seen(glonass(100'200, false)), "G01@100.2 R01@100.2");
    EXPECT_EQ(seen(glonass(100'400, true) + gps(100'400, true)), "");
    // The new time releases the epoch of 100.4. R01 of 100.6 is complete as well, but comes out
    // with the next message.
    EXPECT_EQ(seen(glonass(100'600, false)), "R01@100.4 G01@100.4");
    EXPECT_EQ(seen(gps(100'800, true)), "R01@100.6");
}

// GPS numbers 20 to 30 are sent twice and may appear once. Of the numbers 0 to 50, GPS keeps 1 to
// 32; GLONASS keeps 1 to 24 and comes first because it was sent first.
TEST_F(Rtcm3, AnEpochHoldsEverySatelliteOnce) {
    std::vector<Rtcm3Satellite> low, high;
    for (int id = 0; id < 31; ++id) {
        low.push_back({.id = id});
        high.push_back({.id = id + 20});
    }
    const auto got = decode(decoder, glonass(100'000, true, low) + gps(100'000, true, low) + gps(100'000, false, high));
    ASSERT_EQ(got.size(), 24 + 32); // without number 0, GLONASS beyond 24 and SBAS
    for (int i = 0; i < std::ssize(got); ++i) {
        EXPECT_EQ(std::pair(got[i].satSys, got[i].satNum), i < 24 ? std::pair('R', i + 1) : std::pair('G', i - 23));
        EXPECT_EQ(got[i].L1, got[i < 24 ? 0 : 24].L1);
    }
}

// The GPS epoch of 100 s is held open while the bad messages arrive. Those with a time are later,
// so accepting one would release G01 early. The GLONASS message then completes the untouched
// epoch.
TEST_F(Rtcm3, UnusableMessagesChangeNothing) {
    std::string badCrc = gps(101'000, false);
    badCrc.back() ^= 1;
    EXPECT_EQ(seen(gps(100'000, true) + badCrc + Rtcm3Message{.timeMs = 102'000, .claimedCount = 2}.frame() +
                   Rtcm3Message{.type = 1003, .timeMs = 103'000}.frame() + sim::rtcm3Frame("") +
                   sim::rtcm3Frame(std::string(1023, '\xD3'))),
              "");
    EXPECT_EQ(seen(glonass(100'000, false)), "G01@100 R01@100");
}

TEST_F(Rtcm3, FindsItsTimeAgainAfterAStrayTagOrAnOutage) {
    const auto times = [&](const std::string& bytes) {
        std::vector<std::int64_t> result;
        for (const auto& record : toRecords(decode(decoder, bytes)))
            result.push_back(record.gpsMs);
        return result;
    };
    // The way back from the stray tag looks like the turn of the week.
    EXPECT_THAT(times(gps(400'000'000, false) + gps(100'000, false)), testing::ElementsAre(testing::_, clock.gpsMs()));

    // Sixteen days later it is 01:30 in Moscow, second 5400 of a day that has not yet begun in
    // UTC.
    clock.set("2024-04-02T22:30:00");
    EXPECT_THAT(times(Rtcm3Message{1012, 5'400'000}.frame()), testing::ElementsAre(clock.gpsMs()));
}

TEST_F(Rtcm3, WarnsOfAnEpochWithoutAmbiguityAndStillDeliversIt) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(seen(gps(100'000, false) + gps(101'000, false, {{.ambiguity = 0}})), "G01@100 G01@101");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No valid RINEX! All values are modulo 299792.458!\n");
}

// The tag 5999 loses its fraction and gives 75618 + 5 = 75623, 7 s ahead of the clock. The third
// case would be 700 s ahead, so it goes back a day and into the week before: 75918 - 86400 +
// 604800 = 594318. Leap seconds follow the date: in 2009 Moscow midnight is at 75615.
TEST(GlonassTime, IsPlacedNearTheCurrentGpsTime) {
    struct Case {
        int week, second, tk, expectedWeek, expectedSecond;
    };
    // Since 2017 Moscow midnight is at second 75618 of a GPS day.
    const Case cases[] = {
        {2306, 75616, 5'999, 2306, 75623},       // already the next day
        {2306, 75628, 86'395'000, 2306, 75613},  // still the day before
        {2306, 75218, 300'000, 2305, 594318},    // too late in the day to be the next one
        {2305, 604799, 10'783'000, 2306, 1},     // over the turn of the week
        {1562, 515220, 7'605'000, 1562, 515220}, // 2009, with 15 leap seconds
        {1929, 601200, 7'200'000, 1929, 601217}, // New Year 2017 in Moscow, an hour before the leap second
        {1930, 3600, 14'400'000, 1930, 3618},    // and an hour after it
    };
    for (Case c : cases) {
        updatetime(&c.week, &c.second, c.tk);
        EXPECT_EQ(std::pair(c.week, c.second), std::pair(c.expectedWeek, c.expectedSecond)) << c.tk;
    }
}

} // namespace
