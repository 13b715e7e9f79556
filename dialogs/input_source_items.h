#pragma once
// The input source dialog's list: each item's text and the source it stands for.

#include "framework/win_types.h"

struct InputSourceItem {
    UINT stringId;
    int source; // InputSource code
};

// High Level, AUX, Bluetooth, Analog BT/AUX2, Coaxial, AUX1&AUX2.
inline constexpr InputSourceItem kInputSourceItems[] = {{129, 1}, {130, 2}, {131, 3},
                                                        {132, 4}, {133, 8}, {134, 6}};
inline constexpr int kInputSourceItemCount = 6;

// The item of a source, -1 when the list has none for it.
constexpr int InputSourceItemIndex(int source) {
    for (int i = 0; i < kInputSourceItemCount; ++i)
        if (kInputSourceItems[i].source == source)
            return i;
    return -1;
}
// The source of an item, 0 for no item.
constexpr int InputSourceOfItem(int index) {
    return index >= 0 && index < kInputSourceItemCount ? kInputSourceItems[index].source : 0;
}
