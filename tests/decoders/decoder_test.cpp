// What holds for every decoder.

#include "RTCM2Decoder.h"
#include "RTCM3Decoder.h"
#include "RTIGSDecoder.h"
#include "fixtures.h"

#include <random>

using sim::Format;

namespace {

// Each test runs once per format, and GetParam() selects both the simulated station and the
// decoder that has to understand it.
class EveryDecoder : public testing::TestWithParam<Format> {
protected:
    // Starts with a new decoder on every call, so that no state from an earlier run can help or
    // disturb the result.
    static std::vector<Observation> decodeAfresh(std::string_view bytes, std::size_t chunkSize) {
        std::unique_ptr<GPSDecoder> decoder = std::make_unique<RTIGSDecoder>();
        if (GetParam() == Format::Rtcm2)
            decoder = std::make_unique<RTCM2Decoder>();
        if (GetParam() == Format::Rtcm3)
            decoder = std::make_unique<RTCM3Decoder>();
        return decode(*decoder, bytes, chunkSize);
    }

    sim::Station station{GetParam()};
};

TEST_P(EveryDecoder, ReproducesAStationAcrossTheTurnsOfTime) {
    // The GPS week, Moscow midnight, and the years in which 32-bit counts of seconds since 1970 and 1980 overflow.
    for (const char* utc :
         {"2024-03-16T23:59:39", "2024-03-15T20:59:57", "2038-01-19T03:14:05", "2049-06-01T12:00:00"}) {
        // The messages do not carry the full date, so the decoder completes it from the clock,
        // which has to agree with the simulated epochs. The first time is 23:59:57 in GPS time, 18
        // seconds ahead of UTC, so the six epochs straddle the change of week.
        const FrozenClock clock(utc);
        const std::string bytes = sim::Station(GetParam()).epochs(clock.gpsMs(), 6);
        EXPECT_EQ(toRecords(decodeAfresh(bytes, bytes.size())), station.records(clock.gpsMs(), 6)) << utc;
    }
}

TEST_P(EveryDecoder, RecoversFromGarbageHoweverTheBytesAreCut) {
    const FrozenClock clock("2024-03-15T10:00:00");
    // The fixed seed makes every run damage the same bytes.
    std::mt19937 random(1);
    std::string bytes = station.epochs(clock.gpsMs(), 40);
    for (int i = 0; i < 20; ++i)
        bytes[random() % bytes.size()] ^= 0x04;
    // A megabyte without a message would take minutes if it were searched again for every byte.
    std::generate_n(std::back_inserter(bytes), 1 << 20, [&] { return static_cast<char>(random()); });
    bytes += station.epochs(clock.gpsMs() + 40'000, 10);

    const auto atOnce = decodeAfresh(bytes, bytes.size());
    // The chunk size must not matter: single bytes, pieces that cut across words, and 1500 bytes,
    // about a network packet.
    for (const std::size_t chunkSize : {1, 7, 1500})
        EXPECT_TRUE(decodeAfresh(bytes, chunkSize) == atOnce) << "chunks of " << chunkSize;

    const auto records = toRecords(atOnce);
    // The epoch at 40 s may be lost while the decoder finds its way out of the garbage; the nine
    // from 41 s on must be exact.
    const auto lastEpochs = station.records(clock.gpsMs() + 41'000, 9);
    // Shows that a good part of the damaged first 40 epochs came through as well, and not just the
    // end.
    ASSERT_GT(records.size(), 3 * lastEpochs.size());
    EXPECT_EQ(std::vector(records.end() - std::ssize(lastEpochs), records.end()), lastEpochs);
}

// The names become part of the test names, so the first six characters must be valid there and
// differ between the formats.
INSTANTIATE_TEST_SUITE_P(, EveryDecoder, testing::Values(Format::Rtcm2, Format::Rtcm3, Format::Rtigs),
                         [](const auto& info) { return sim::formatName(info.param).substr(0, 6); });

} // namespace
