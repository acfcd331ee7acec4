/*
 * Decodes RTIGS records, one written out as bytes and others from the test encoder, and checks
 * times, ranges and phases. A record is a 12-byte header and 21 bytes per satellite, which
 * explains lengths such as 33 and 54. Damaged records are followed by a good one that must still
 * be found.
 */
#include "RTIGSDecoder.h"
#include "fixtures.h"

using namespace std::string_literals;
using sim::rtigsHeader;
using sim::rtigsRecord;

namespace {

TEST(Rtigs, DecodesARecordGivenByteByByte) {
    const std::string record = "\x00\xC8\x01\x02\x3B\x9A\xCA\x00\x00\x21\x00\x01" // at 1000000000 s, one block
                               "\x20\x00\x00"                                     // PRN 32
                               "\x80\x00\x00\x27\x10\xFF"                         // 10 m
                               "\x01\x77\x00\x00\x00\x3C"                         // L2: 1.5 m further
                               "\x00\x00\x00\x00\x00\x00"s;
    EXPECT_EQ(CGPS_Transform::GetRTIGSHdrStaID(reinterpret_cast<const std::uint8_t*>(record.data())), 0x0102);

    RTIGSDecoder decoder;
    // The garbage must be dropped without losing the header behind it, with one byte arriving at a
    // time. 1000000000 - 1653 * 604800 leaves second 265600.
    const auto got = decode(decoder, "garbage" + record, 1);
    ASSERT_EQ(summary(got), "G32@265600");
    EXPECT_EQ(got[0].GPSWeek, 1653);
    EXPECT_EQ(std::tuple(got[0].C1, got[0].P1, got[0].P2), std::tuple(10.0, 10.0, 11.5));
    EXPECT_DOUBLE_EQ(got[0].L1, 28.181791757169766);
    EXPECT_DOUBLE_EQ(got[0].L2, 15.817588483880785);
    EXPECT_EQ(std::tuple(got[0].S1, got[0].SNR1, got[0].S2, got[0].SNR2), std::tuple(255.0, 39, 60.0, 9));
}

TEST(Rtigs, EachPhaseIsExtendedByItsOwnFlagBeforeItsSignIsApplied) {
    RTIGSDecoder decoder;
    // Ranges count millimetres and phases 0.00002 m from the 10 m base, so -2500000 means 50 m
    // less. The two satellites swap which band needs the extension. Multiplying by the wavelength
    // turns cycles back into metres.
    const auto got = decode(decoder, rtigsRecord(0, {{.l1 = {-250, -2'500'000}, .l2 = {0, 500'000}},
                                                     {.l1 = {0, -500'000}, .l2 = {0, 2'500'000}}}));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].P1, 9.75);
    EXPECT_NEAR(got[0].L1 * 0.19029367279836487, 10 - 50, 1e-7);
    EXPECT_NEAR(got[0].L2 * 0.24421021342456825, 10 + 10, 1e-7);
    EXPECT_NEAR(got[1].L1 * 0.19029367279836487, 10 - 10, 1e-7);
    EXPECT_NEAR(got[1].L2 * 0.24421021342456825, 10 + 50, 1e-7);
}

TEST(Rtigs, WhatIsUnusableCostsNoLaterRecord) {
    const std::string twoBlocks = rtigsRecord(1, {{.prn = 1}, {.prn = 2}}).substr(12);
    // An invalid satellite is skipped alone, but number 33 ends its record and G03 is lost. A
    // length of 265 is one more than twelve satellites take, 12 + 12 * 21, so the decoder must not
    // wait for those bytes.
    const std::pair<std::string, std::string> cases[] = {
        {rtigsRecord(1, {{.prn = 1}, {.prn = 2, .valid = false}, {.prn = 3}}), "G01@1 G03@1 "},
        {rtigsRecord(1, {{.prn = 1}, {.prn = 33}, {.prn = 3}}), "G01@1 "},
        {rtigsHeader(200, 1, 53, 2) + twoBlocks.substr(0, 41), "G01@1 "},
        {rtigsHeader(200, 1, 54, 13) + twoBlocks, ""},
        {rtigsHeader(300, 1, 54, 2) + twoBlocks, ""},
        {rtigsHeader(200, 1, 265, 1), ""},
        {rtigsHeader(200, 1, 0, 1), ""},
    };
    for (const auto& [bytes, expected] : cases) {
        RTIGSDecoder decoder;
        EXPECT_EQ(summary(decode(decoder, bytes + rtigsRecord(2, {{.prn = 9}}))), expected + "G09@2");
    }
}

} // namespace
