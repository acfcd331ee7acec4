/*
 * Checks the text pieces of a RINEX 2.11 observation file: the name part and end of a file's
 * interval, the epoch records, and the header with or without a skeleton. RINEX is read by column,
 * so expected texts are compared with their exact spacing. The header tests share one stream
 * description and a frozen clock, and build their expectations from the same generated records.
 */
#include "fixtures.h"
#include "rinexformat.h"
#include "rinexinterval.h"

namespace {

// The added Z makes the time UTC, so the zone of the machine has no influence.
QDateTime at(const QString& time) {
    return QDateTime::fromString(time + 'Z', Qt::ISODateWithMs);
}

// The letter is the hour, A for 0 to X for 23, and the digits are the minute at which the interval
// began. Intervals are counted from the full hour and cut at the next: with 7 minutes, 00:58
// belongs to the one from 56, which ends at 01:00 and not at 01:03. An option of 0 minutes acts
// like 15, and an empty one like a day.
TEST(RinexInterval, GivesTheNameAndTheEnd) {
    const std::array<QString, 4> cases[] = {
        {"15 min", "10:07:30", "K00", "15T10:15"}, {"15 min", "10:15:00", "K15", "15T10:30"},
        {"15 min", "23:50:00", "X45", "16T00:00"}, {"1 min", "12:59:30", "M59", "15T13:00"},
        {"7 min", "00:58:00", "A56", "15T01:00"},  {"0 min", "00:20:00", "A15", "15T00:30"},
        {"1 hour", "23:10:00", "X", "16T00:00"},   {"1 day", "10:00:00", "0", "16T00:00"},
        {"", "00:00:00", "0", "16T00:00"},
    };
    for (const auto& [option, time, namePart, end] : cases) {
        const RinexInterval interval = rinexInterval(option, at("2007-03-15T" + time));
        EXPECT_EQ(interval.namePart, namePart);
        EXPECT_EQ(interval.end, at("2007-03-" + end)) << end.toStdString();
    }
}

// Second 382025.2 of week 1418 is four days and 10:07:05.2, and the first observation sets the
// time for both. A value has 14 columns: -999999999.999 just fits, while -1e9 and 9999999999.9996,
// which rounds up to one digit more, are written as 0 like NAN. Signal digits above 9 become 9.
// Each satellite takes two lines, five values and then three.
TEST(RinexEpoch, KeepsItsColumnsWhateverTheValues) {
    const Observation usual{.satNum = 5,
                            .GPSWeek = 1418,
                            .GPSWeeks = 382025.2,
                            .C1 = 22003486.1256,
                            .P2 = 22003489.074,
                            .L1 = 115629057.377,
                            .L2 = -0.25,
                            .S1 = 50,
                            .S2 = 42.25,
                            .SNR1 = 8};
    const Observation odd{.satSys = 'R',
                          .satNum = 12,
                          .C1 = 9999999999.999,
                          .C2 = 9999999999.9996,
                          .P1 = -999999999.999,
                          .P2 = -1e9,
                          .L1 = NAN,
                          .SNR1 = 39,
                          .SNR2 = 10};
    EXPECT_EQ(rinex::formatEpoch(std::vector{usual, odd}),
              " 07 03 15 10 07  5.2000000  0  2G 5R12\n"
              "  22003486.126           0.000           0.000    22003489.074   115629057.377 8\n"
              "        -0.250 0        50.000          42.250\n"
              "9999999999.999           0.000  -999999999.999           0.000           0.000 9\n"
              "         0.000 9         0.000           0.000\n");
}

// A line has room for twelve satellites; the rest follow after 32 blanks, under the first of them.
// Observations without a time show the start of GPS time.
TEST(RinexEpoch, TheThirteenthSatelliteStartsANewLine) {
    const std::string twelve = "G 1G 1G 1G 1G 1G 1G 1G 1G 1G 1G 1G 1\n";
    const auto text = [](std::size_t count) {
        return rinex::formatEpoch(std::vector(count, Observation{.satNum = 1}));
    };
    EXPECT_THAT(text(12), testing::StartsWith(" 80 01 06 00 00  0.0000000  0 12" + twelve + "         0.000"));
    EXPECT_THAT(text(13),
                testing::StartsWith(" 80 01 06 00 00  0.0000000  0 13" + twelve + std::string(32, ' ') + "G 1\n"));
}

class RinexHeader : public testing::Test {
protected:
    std::string header(const QByteArrayList& skeleton) const {
        return rinex::formatHeader(stream, skeleton, at("2007-03-15T10:07:05.200"));
    }

    const ScopedVariable zone{"TZ", "XXX-2"};
    // In the zone set above this is already 01:00 on the 16th, the date expected in the program
    // record, while the first observation keeps the time it was given.
    const FrozenClock clock{"2007-03-15T23:00:00"};
    rinex::StreamInfo stream{"ABCD0",   "RTCM_3 host/ABCD0",           "50.09", "8.66", "yes",
                             "SRX 1.4", "a-user-with-a-very-long-name"};

    const std::string version = "     2.11           OBSERVATION DATA    M (MIXED)           RINEX VERSION / TYPE\n";
    // The user name is cut to its field of 20 characters, or it would push the date out of its
    // columns.
    const std::string program = "SRX 1.4             a-user-with-a-very-l16-Mar-2007         PGM / RUN BY / DATE\n";
    const std::string types = "     8    C1    C2    P1    P2    L1    L2    S1    S2      # / TYPES OF OBSERV\n";
    const std::string firstObs = "  2007    03    15    10    07   05.2000000                 TIME OF FIRST OBS\n"
                                 "RTCM_3 host/ABCD0                                           COMMENT\n";
    const std::string end = "                                                            END OF HEADER\n";
};

// The station name is cut to 60 characters so that the label stays in its column, and its line
// break becomes an underscore because it would split the record. The comment with the NMEA
// position appears here and not with the skeletons below.
TEST_F(RinexHeader, WithoutASkeletonIsTheDefaultOne) {
    stream.staID = "A\nB" + QByteArray(70, 'x');
    EXPECT_EQ(header({}), version + program +
                              "A_BxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxMARKER NAME\n"
                              "unknown             unknown                                 OBSERVER / AGENCY\n"
                              "unknown             unknown             unknown             REC # / TYPE / VERS\n"
                              "unknown             unknown                                 ANT # / TYPE\n"
                              "        0.0000        0.0000        0.0000                  APPROX POSITION XYZ\n"
                              "        0.0000        0.0000        0.0000                  ANTENNA: DELTA H/E/N\n"
                              "     1     1                                                WAVELENGTH FACT L1/2\n" +
                              types + firstObs +
                              "NMEA LAT=50.09 LONG=8.66                                    COMMENT\n" + end);
}

// A generated record takes the place of the skeleton's first one with that label, and repeats are
// dropped. If the skeleton has none, version and program go to the top, types and first
// observation before the end. The skeleton's own version and end lines are kept when complete.
TEST_F(RinexHeader, HasEachGeneratedRecordOnceWhateverTheSkeletonHolds) {
    const QByteArray ownVersion =
        QByteArray("     2.10           OBSERVATION DATA    G").leftJustified(60) + "RINEX VERSION / TYPE";
    const QByteArray ownEnd = QByteArray(60, ' ') + "END OF HEADER       \r";
    // In the second case the end label stands in the text part of a version line; the line is
    // dropped and the whole header generated. The last case feeds generated lines back in, and
    // their comment must not appear twice.
    const std::pair<QByteArrayList, std::string> cases[] = {
        {{ownVersion, "a", "TIME OF FIRST OBS", "b", "x PGM / RUN BY / DATE", "# / TYPES OF OBSERV", "c\r", ownEnd},
         ownVersion.toStdString() + "\na\n" + firstObs + "b\n" + program + types + "c\r\n" + ownEnd.toStdString() +
             '\n'},
        {{QByteArray("END OF HEADER").leftJustified(60) + "RINEX VERSION / TYPE"},
         version + program + types + firstObs + end},
        {{"", "only this"}, version + program + "only this\n" + types + firstObs + end},
        {{"# / TYPES OF OBSERV", "# / TYPES OF OBSERV", "a", "PGM / RUN BY / DATE", "PGM / RUN BY / DATE",
          "END OF HEADER"},
         version + types + "a\n" + program + firstObs + end},
        {QByteArray::fromStdString(firstObs).split('\n'), version + program + firstObs + types + end},
    };
    for (const auto& [skeleton, expected] : cases)
        EXPECT_EQ(header(skeleton), expected);
}

} // namespace
