#pragma once

#include "station.h"

/// Strict readers of the program's outputs. They throw for anything that is out of its place.
namespace sim {

/// An empty text has no records.
std::vector<Record> readRinex(const std::string& text);

// These give one station's observations in the order in which they were sent, which within a second is the reverse of
// the order in the output.
std::vector<Record> readAscii(const std::string& text, const std::string& station);
std::vector<Record> readBinary(const std::string& bytes, const std::string& station);

} // namespace sim
