#include "mainwindow/channel_ring.h"

#include "framework/message_ids.h"
#include "model/dsp_model.h"

namespace {

// The last channel of each model class's ring.
int LastChannel(int modelClass) {
    switch (modelClass) {
    case 0:
        return 5;
    case 1:
        return 7;
    case 3:
        return 9;
    case 4:
        return 15;
    default:
        return 11;
    }
}

} // namespace

int NeighbourChannel(int channel, UINT key, int modelClass) {
    if (channel < 0 || channel >= kChannelCount)
        return -1;
    if (key == VK_LEFT)
        return channel == 0 ? LastChannel(modelClass) : channel - 1;
    if (key != VK_RIGHT)
        return -1;
    // The ring closes after each class's last strip; the table is the strips' order, so a hidden edit
    // of a smaller class goes on as the larger classes do.
    switch (channel) {
    case 5:
        return modelClass == 0 ? 0 : 6;
    case 7:
        return modelClass == 1 ? 0 : 8;
    case 9:
        return modelClass == 3 ? 0 : 10;
    case 11:
        return modelClass == 4 ? 12 : 0;
    case 15:
        return 0;
    default:
        return channel + 1;
    }
}
