#pragma once
// A message a window under test was sent, as the windows that stand in for its owner record them.

#include "framework/win_types.h"

#include <ostream>

struct SentMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const SentMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SentMessage& m) {
    return os << "{0x" << std::hex << m.msg << std::dec << ", " << m.wParam << ", " << m.lParam << "}";
}
