/*
 * Converts the given GPS time to Moscow time, picks the Moscow day to which `tk` belongs, and
 * converts that day and time back to GPS week and second.
 */
#include "glonasstime.h"

#include "gnss.h"
#include "leapseconds.h"

void updatetime(int* week, int* secOfWeek, int tk) {
    using namespace std::chrono;
    constexpr sys_seconds gpsEpoch{seconds{gnss::epochUnixSeconds}};
    constexpr auto moscowMinusUtc = 3h;

    const sys_seconds gpsNow = gpsEpoch + seconds{gnss::secondsSinceEpoch(*week, *secOfWeek)};
    const sys_seconds moscowNow = gpsNow - seconds{gpsMinusUtc(gpsNow)} + moscowMinusUtc;
    const milliseconds epochOfDay{tk};

    auto day = floor<days>(moscowNow);
    const auto nowOfDay = moscowNow - day;
    // When it is 23:59:50 in Moscow, a `tk` of 5000 ms belongs to the next day; without this step
    // the epoch would land a day early.
    if (epochOfDay < 5min && nowOfDay > 23h)
        day += days{1};
    else if (nowOfDay < 5min && epochOfDay > 23h)
        day -= days{1};

    // GLONASS takes a leap second together with UTC, at 03:00 in Moscow, so the UTC date decides.
    const sys_seconds utc = day + floor<seconds>(epochOfDay) - moscowMinusUtc;
    const seconds sinceEpoch = utc + seconds{gpsMinusUtc(utc)} - gpsEpoch;
    const auto wholeWeeks = floor<weeks>(sinceEpoch);
    *week = static_cast<int>(wholeWeeks.count());
    *secOfWeek = static_cast<int>((sinceEpoch - wholeWeeks).count());
}
