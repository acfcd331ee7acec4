#pragma once

#define SRX_VERSION "1.4"

/// How the program names itself to casters and in RINEX headers.
inline constexpr char programVersion[] = "SRX " SRX_VERSION;
