#include "fixedpoint.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>

// This runs sixteen times for every observation, and general formatting made it a third of the program's own work.
void appendFixed14_3(std::string& text, double value) {
    // Below 1e12 the product is off by less than 0.001, so away from a tie it rounds as the exact value does.
    const double scaled = std::abs(value) * 1000;
    const double rounded = std::floor(scaled + 0.5);
    if (!(rounded < 1e12 && std::abs(scaled - rounded) < 0.499)) {
        fmt::format_to(std::back_inserter(text), "{:>14.3f}", value);
        return;
    }

    std::array<char, 14> field{};
    field.fill(' ');
    auto place = field.rbegin();
    auto digits = static_cast<std::uint64_t>(rounded);
    const auto putDigit = [&] {
        *place++ = static_cast<char>('0' + digits % 10);
        digits /= 10;
    };
    for (int decimal = 0; decimal < 3; ++decimal)
        putDigit();
    *place++ = '.';
    do
        putDigit();
    while (digits != 0);
    if (std::signbit(value))
        *place = '-';
    text.append(field.data(), field.size());
}
