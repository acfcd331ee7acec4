#pragma once

#include "rtcm3parser.h"

#include <span>

/// Looks for the next transport frame with a good CRC and drops everything before it. Returns false when more bytes
/// are needed; `bytesNeeded` then says how many `frameBuf` must hold.
bool GetMessage(RTCM3ParserData* parser);

/// The message in the frame that `GetMessage` has just found.
std::span<const std::uint8_t> payload(const RTCM3ParserData& parser);
