/*
 * Turns the observations of one second into a text block or a raw byte block, framed by the same
 * begin and end marks. Both functions build a single string in the order of the span, and an empty
 * span still yields the two marks.
 */
#include "syncformat.h"

#include "fixedpoint.h"

#include <fmt/compile.h>

namespace syncformat {
namespace {

void appendLine(std::string& text, const Observation& obs) {
    // The identifier comes from a caster, and must not add a field or a line.
    for (const unsigned char c : std::string_view(obs.StatID))
        text += c <= ' ' ? '_' : static_cast<char>(c);
    fmt::format_to(std::back_inserter(text), FMT_COMPILE(" {}{:02} {:4} {:14.7f}"), obs.satSys, obs.satNum, obs.GPSWeek,
                   obs.GPSWeeks);
    for (const double value : {obs.C1, obs.C2, obs.P1, obs.P2, obs.L1, obs.L2, obs.S1, obs.S2})
        appendFixed14_3(text += ' ', value);
    fmt::format_to(std::back_inserter(text), FMT_COMPILE(" {} {}\n"), obs.SNR1, obs.SNR2);
}

} // namespace

std::string ascii(std::span<const Observation> second) {
    constexpr std::size_t usualLineLength = 160;
    // Braces give the two characters themselves; parentheses would mean 65 line breaks, 'A' being
    // taken as a count.
    std::string text{begEpoch, '\n'};
    text.reserve((second.size() + 1) * usualLineLength);
    for (const Observation& obs : second)
        appendLine(text, obs);
    text += {endEpoch, '\n'};
    return text;
}

std::string binary(std::span<const Observation> second) {
    std::string bytes{begEpoch};
    // Two bytes for the outer marks, and for each observation one for begObs plus the record, so
    // the appends need no further allocation.
    bytes.reserve(2 + second.size() * (1 + sizeof(Observation)));
    for (const Observation& obs : second)
        bytes.append(1, begObs).append(reinterpret_cast<const char*>(&obs), sizeof obs);
    bytes += endEpoch;
    return bytes;
}

} // namespace syncformat
