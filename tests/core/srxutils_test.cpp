/*
 * Checks the expansion of environment references in paths and the conversions between UTC, GPS
 * weeks and calendar time. The tests set the time zone and freeze the clock, so their results do
 * not depend on the machine.
 */
#include "fixtures.h"
#include "leapseconds.h"
#include "srxutils.h"

TEST(Paths, EachEnvironmentReferenceIsExpandedOnItsOwn) {
    const ScopedVariable home("SRX_HOME", "/home/jürgen-東京");
    const ScopedVariable user("SRX_USER", "${SRX_HOME}");
    // An unset variable becomes empty text, whereas a reference without a name or closing brace
    // stays as it is.
    const std::pair<QString, QString> cases[] = {
        {"/plain/$SRX_HOME", "/plain/$SRX_HOME"},
        {"${SRX_HOME}/rnx/${SRX_HOME}", "/home/jürgen-東京/rnx//home/jürgen-東京"},
        {"a${SRX_UNSET}b", "ab"},
        {"${}/${SRX_UNSET}x", "${}/x"},
        {"open${SRX_HOME", "open${SRX_HOME"},
        {"${SRX_USER}", "${SRX_HOME}"}, // a value is not expanded again
    };
    // Copies each pair, because expandEnvVar changes its argument in place.
    for (auto [text, expected] : cases) {
        expandEnvVar(text);
        EXPECT_EQ(text, expected);
    }
}

TEST(GpsTime, CurrentWeekAndSecondComeFromUtc) {
    // A POSIX zone nine hours ahead of UTC, which would shift the results if local time were used.
    const ScopedVariable zone("TZ", "XXX-9");
    // Leap seconds are not added: the start of a week in 2019 gives 0, not 18. In the last case,
    // Monday 01:00:00.500 is 86400 + 3600 + 0.5 seconds.
    const std::tuple<const char*, int, double> cases[] = {
        {"1980-01-06T00:00:00", 0, 0},
        {"1980-01-12T23:59:59.999", 0, 604799.999},
        {"2019-04-07T00:00:00", 2048, 0},
        {"2058-07-08T01:00:00.500", 4096, 90000.5},
    };
    for (const auto& [utc, expectedWeek, expectedSecond] : cases) {
        const FrozenClock clock(utc);
        int week = -1;
        double second = -1;
        currentGPSWeeks(week, second);
        EXPECT_EQ(week, expectedWeek) << utc;
        EXPECT_EQ(second, expectedSecond) << utc;
    }
}

TEST(GpsTime, CalendarTimeIsTruncatedAndIgnoresTheTimeZone) {
    const ScopedVariable zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // 604799.9996 must not round up into the next week. 1.001 is stored slightly too small, so
    // cutting 1000 times its value to whole milliseconds would lose one.
    const std::tuple<int, double, QString> cases[] = {
        {1, 86400, "1980-01-14 00:00:00.000"},       {0, 10.0009, "1980-01-06 00:00:10.000"},
        {0, 604799.9996, "1980-01-12 23:59:59.999"}, {0, 1.001, "1980-01-06 00:00:01.001"},
        {2308, 9000, "2024-03-31 02:30:00.000"}, // the hour that the zone skips
    };
    for (const auto& [week, second, expected] : cases)
        EXPECT_EQ(dateAndTimeFromGPSweek(week, second).toString("yyyy-MM-dd hh:mm:ss.zzz"), expected);
}

TEST(GpsTime, LeapSecondsCountFromTheDayAfter) {
    // Dates outside the calendar count by their order: June 31 falls after June 30, and month 13
    // after December.
    const std::array<int, 4> cases[] = {{1981, 6, 30, 0},   {1997, 6, 30, 11}, {1997, 7, 1, 12}, {1997, 6, 31, 12},
                                        {2008, 12, 31, 14}, {2008, 13, 1, 15}, {2012, 7, 1, 16}, {2015, 7, 1, 17},
                                        {2016, 12, 31, 17}, {2017, 1, 1, 18},  {2050, 1, 1, 18}};
    for (const auto& [year, month, day, expected] : cases)
        EXPECT_EQ(gnumleap(year, month, day), expected) << year << '-' << month << '-' << day;
}
