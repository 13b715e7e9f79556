#pragma once
// The commands the console queued for the device, read straight from a transmit ring while no link
// thread runs (so nothing else takes them).

#include <cstdint>
#include <vector>

#include "link/device_link.h"

using Payload = std::vector<std::uint8_t>;

// Takes every frame queued on the stream (or USB) transmit ring and returns the command payloads,
// oldest first. Both layouts carry the length in byte 1 and the payload from byte 2.
std::vector<Payload> TakeQueuedCommands(LinkKind ring = LinkKind::Stream);

// The command code (first byte) of each payload.
std::vector<std::uint8_t> Codes(const std::vector<Payload>& payloads);
