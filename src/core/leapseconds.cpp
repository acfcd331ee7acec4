#include "leapseconds.h"

#include <tuple>

namespace {

/// A UTC day that ends with a leap second, and TAI minus UTC from the next day on.
struct LeapSecond {
    int day, month, year, taiMinusUtc;
};

// From IERS Bulletin C. A newly announced leap second needs a row here, or GLONASS epochs are dated 1 s wrong.
constexpr LeapSecond leap[] = {
    {30, 6, 1981, 20},  {30, 6, 1982, 21},  {30, 6, 1983, 22},  {30, 6, 1985, 23},  {31, 12, 1987, 24},
    {31, 12, 1989, 25}, {31, 12, 1990, 26}, {30, 6, 1992, 27},  {30, 6, 1993, 28},  {30, 6, 1994, 29},
    {31, 12, 1995, 30}, {30, 6, 1997, 31},  {31, 12, 1998, 32}, {31, 12, 2005, 33}, {31, 12, 2008, 34},
    {30, 6, 2012, 35},  {30, 6, 2015, 36},  {31, 12, 2016, 37},
};

constexpr int taiMinusGps = 19;

} // namespace

int gnumleap(int year, int month, int day) {
    for (auto row = std::rbegin(leap); row != std::rend(leap); ++row) {
        if (std::tie(row->year, row->month, row->day) < std::tie(year, month, day))
            return row->taiMinusUtc - taiMinusGps;
    }
    return 0;
}

int gpsMinusUtc(std::chrono::sys_time<std::chrono::milliseconds> utc) {
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(utc)};
    return gnumleap(int{date.year()}, static_cast<int>(unsigned{date.month()}), static_cast<int>(unsigned{date.day()}));
}
