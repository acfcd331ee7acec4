#pragma once

#include "gpsdecoder.h"
#include "wallclock.h"

#include <cstdlib>
#include <string_view>

inline void require(bool holds) {
    if (!holds)
        std::abort();
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Splits off a piece whose length the first byte gives.
inline std::string_view takePiece(std::string_view& input) {
    const std::string_view piece = input.substr(1, static_cast<unsigned char>(input[0]));
    input.remove_prefix(1 + piece.size());
    return piece;
}

/// The observations must be sane, and the same whether the bytes come at once or in small chunks.
template <typename Decoder>
void checkDecoder(std::string_view bytes) {
    wallclock::freeze(std::chrono::sys_days{std::chrono::year{2024} / 3 / 17});
    Decoder atOnce, inChunks;
    atOnce.Decode(bytes.data(), static_cast<int>(bytes.size()));
    for (std::size_t at = 0, size = 1 + bytes.size() % 7; at < bytes.size(); at += size)
        inChunks.Decode(&bytes[at], static_cast<int>(bytes.substr(at, size).size()));

    require(atOnce.obsList == inChunks.obsList);
    for (const Observation& obs : atOnce.obsList) {
        require((obs.satSys == 'G' && obs.satNum >= 1) || (obs.satSys == 'R' && obs.satNum >= 0));
        require(obs.satNum <= 32 && obs.GPSWeeks >= 0);
        require(std::isfinite(obs.C1 + obs.C2 + obs.P1 + obs.P2 + obs.L1 + obs.L2 + obs.S1 + obs.S2));
    }
}
