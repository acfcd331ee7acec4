#pragma once

#include "observation.h"

#include <QByteArrayList>
#include <QDateTime>

#include <span>
#include <string>

/// The text of RINEX 2.11 observation files. No value, however odd, shifts a column.
namespace rinex {

// Header labels that skeletons are searched for.
inline constexpr char versionLabel[] = "RINEX VERSION";
inline constexpr char programLabel[] = "PGM / RUN BY / DATE";
inline constexpr char typesLabel[] = "# / TYPES OF OBSERV";
inline constexpr char firstObsLabel[] = "TIME OF FIRST OBS";
inline constexpr char endLabel[] = "END OF HEADER";

inline constexpr char versionRecord[] =
    "     2.11           OBSERVATION DATA    M (MIXED)           RINEX VERSION / TYPE";
inline constexpr char wavelengthRecord[] =
    "     1     1                                                WAVELENGTH FACT L1/2";

/// What a header says about its stream.
struct StreamInfo {
    QByteArray staID;
    QByteArray source; ///< format, host and path
    QByteArray latitude, longitude, nmea;
    QByteArray pgmName, userName;
};

/// A header made of the skeleton's lines, or the default header when there are none. Whatever the skeleton holds, the
/// header has the version, program, observation-types, first-observation and end records, each once.
std::string formatHeader(const StreamInfo& stream, const QByteArrayList& skeleton, const QDateTime& firstEpoch);

/// The epoch record of observations that share their time. There must be at least one.
std::string formatEpoch(std::span<const Observation> observations);

} // namespace rinex
