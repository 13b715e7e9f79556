#pragma once
// Channel sets the secondary dialogs edit without widgets: the delay calculator's results, the delay
// groups and the subwoofer set. UI thread only; nothing here reads or writes the store.

#include <array>
#include <cstdint>
#include <string>

#include "model/dsp_model.h"

// Output channels a dialog shows for a model class: 6, 8, 12, 10 or 16; any other class all 16.
int DialogChannelCount(int modelClass);
// Bits of the channels 0..count-1.
std::uint16_t ChannelsMask(int count);

// --- Delay calculator -----------------------------------------------------------------------------

using ChannelSteps = std::array<std::uint32_t, kChannelCount>;

// A distance brought into the device's steps 0..stepCount-1 (a distance kept from a device with more
// steps, or a negative one, never leaves the range).
std::uint32_t ClampDistance(long long distance, int stepCount);

// The delay of every channel from its distance: the farthest of the channels the model has gets 0,
// every other channel the difference to it (0 when it is farther, which only a hidden one can be).
ChannelSteps DelaysFromDistances(const ChannelSteps& distances, int channelCount);

// lParam of WM_DELAY_RESULT: the distance in the high word, the delay in the low word.
constexpr std::intptr_t PackDelayResult(std::uint32_t distance, std::uint32_t delay) {
    return static_cast<std::intptr_t>(((distance & 0xFFFFu) << 16) | (delay & 0xFFFFu));
}

// --- Delay groups ---------------------------------------------------------------------------------

// The working copy of the 16 delay groups and the current one. A channel held by a group other than
// the current one cannot be toggled; the held set is always derived from the masks, so no edit puts
// a channel into a second group and overlapping masks from the device stay held on both sides.
class CDelayGroupSet {
  public:
    enum class ChannelState { Free = 0, Held = 1, InCurrent = 2 };

    // groupCount: the groups the model shows (as many as its channels); a current group beyond them
    // starts as group 0.
    CDelayGroupSet(const std::uint16_t (&masks)[kDelayGroupCount], int current, int groupCount);

    int Current() const { return m_current; }
    std::uint16_t Mask(int group) const { return m_masks[static_cast<std::size_t>(group)]; }
    const std::array<std::uint16_t, kDelayGroupCount>& Masks() const { return m_masks; }
    // Channels held by the groups other than the current one.
    std::uint16_t HeldMask() const;
    ChannelState StateOf(int channel) const;

    // Each returns whether anything changed.
    bool ToggleChannel(int channel); // a held channel stays where it is
    bool SelectGroup(int group);
    bool DeleteGroup(int group); // makes the group current and empty

  private:
    std::array<std::uint16_t, kDelayGroupCount> m_masks{};
    int m_current = 0;
};

// "  " and the names of the mask's channels, ascending, joined by "、"; empty for an empty mask.
std::string DelayGroupRowText(std::uint16_t mask, const std::string (&names)[kChannelCount]);

// --- Subwoofer set --------------------------------------------------------------------------------

inline constexpr int kMaxSubwooferChannels = 4;

// Marked channels among the ones the model has.
int SubwooferCount(std::uint16_t mask, int channelCount);
// Unmarking always works; marking is refused once four of the model's channels are marked. Returns
// whether the mask changed.
bool ToggleSubwooferChannel(std::uint16_t& mask, int channel, int channelCount);
