#pragma once

#include "observation.h"

#include <span>
#include <string>

/// The two forms of a synchronised second.
namespace syncformat {

inline constexpr char begEpoch = 'A';
inline constexpr char begObs = 'B';
inline constexpr char endEpoch = 'C';

/// The line "A", one line per observation, and the line "C".
std::string ascii(std::span<const Observation> second);

/// `begEpoch`, then `begObs` and the record as it lies in memory for each observation, then `endEpoch`.
std::string binary(std::span<const Observation> second);

} // namespace syncformat
