/*
 * Channel-set arithmetic for the dialogs. It covers per-model channel counts and bit masks,
 * clamping of step distances, and delays that line each channel up with the farthest one. It also
 * covers delay groups, edited one current group at a time while channels of other groups stay
 * held, and subwoofer masks with a cap on their size.
 */
#include "dialogs/channel_sets.h"

#include <algorithm>
#include <bit>

#include "model/device_info.h"

int DialogChannelCount(int modelClass) {
    // Model classes 0 to 4 each have their own count; any other value falls back to kChannelCount.
    return modelClass >= 0 && modelClass <= 4 ? ChannelCountForModel(modelClass) : kChannelCount;
}

std::uint16_t ChannelsMask(int count) {
    // The count is clamped first: 3 gives 0b111, and a negative count gives 0.
    count = std::clamp(count, 0, kChannelCount);
    return static_cast<std::uint16_t>((1u << count) - 1u);
}

std::uint32_t ClampDistance(long long distance, int stepCount) {
    // Distances run from 0 to stepCount-1; a stepCount below 1 acts as 1, which makes every
    // distance 0.
    const long long last = std::max(stepCount, 1) - 1;
    return static_cast<std::uint32_t>(std::clamp(distance, 0LL, last));
}

ChannelSteps DelaysFromDistances(const ChannelSteps& distances, int channelCount) {
    const int shown = std::clamp(channelCount, 1, kChannelCount);
    // Only the shown channels decide the farthest distance, but every entry gets a delay. Shown
    // distances 5, 8, 3 give delays 3, 0, 5, and an unshown channel at or past the farthest gets
    // 0.
    const std::uint32_t farthest = *std::max_element(distances.begin(), distances.begin() + shown);
    ChannelSteps delays{};
    for (std::size_t c = 0; c < delays.size(); ++c)
        delays[c] = distances[c] < farthest ? farthest - distances[c] : 0;
    return delays;
}

// A current group outside 0..groupCount-1 falls back to group 0. groupCount limits only this
// check; all kDelayGroupCount masks are copied.
CDelayGroupSet::CDelayGroupSet(const std::uint16_t (&masks)[kDelayGroupCount], int current, int groupCount)
    : m_current(current >= 0 && current < std::clamp(groupCount, 1, kDelayGroupCount) ? current : 0) {
    std::copy(std::begin(masks), std::end(masks), m_masks.begin());
}

std::uint16_t CDelayGroupSet::HeldMask() const {
    std::uint16_t held = 0;
    // Held means taken by any group other than the current one, whether or not that group is
    // within the dialog's group count.
    for (int g = 0; g < kDelayGroupCount; ++g)
        if (g != m_current)
            held |= m_masks[static_cast<std::size_t>(g)];
    return held;
}

CDelayGroupSet::ChannelState CDelayGroupSet::StateOf(int channel) const {
    if (channel < 0 || channel >= kChannelCount)
        return ChannelState::Free;
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << channel);
    // A bit that another group holds reports Held even when the current group also has it.
    if (HeldMask() & bit)
        return ChannelState::Held;
    return (Mask(m_current) & bit) ? ChannelState::InCurrent : ChannelState::Free;
}

bool CDelayGroupSet::ToggleChannel(int channel) {
    if (channel < 0 || channel >= kChannelCount || StateOf(channel) == ChannelState::Held)
        return false;
    // XOR adds a free channel, or removes one that is already in the current group.
    m_masks[static_cast<std::size_t>(m_current)] ^= static_cast<std::uint16_t>(1u << channel);
    return true;
}

bool CDelayGroupSet::SelectGroup(int group) {
    if (group < 0 || group >= kDelayGroupCount || group == m_current)
        return false;
    m_current = group;
    return true;
}

bool CDelayGroupSet::DeleteGroup(int group) {
    if (group < 0 || group >= kDelayGroupCount)
        return false;
    // Deleting empties the group and makes it current. It reports a change unless the group was
    // already current and empty.
    const bool changed = group != m_current || m_masks[static_cast<std::size_t>(group)] != 0;
    m_current = group;
    m_masks[static_cast<std::size_t>(group)] = 0;
    return changed;
}

std::string DelayGroupRowText(std::uint16_t mask, const std::string (&names)[kChannelCount]) {
    std::string text;
    // Two spaces lead the first name, and the separator goes between later names.
    for (int c = 0; c < kChannelCount; ++c) {
        if (!(mask & (1u << c)))
            continue;
        text += text.empty() ? "  " : "\xE3\x80\x81"; // U+3001
        text += names[c];
    }
    return text;
}

int SubwooferCount(std::uint16_t mask, int channelCount) {
    // Only the bits of the first channelCount channels are counted.
    return std::popcount(static_cast<unsigned>(mask & ChannelsMask(channelCount)));
}

bool ToggleSubwooferChannel(std::uint16_t& mask, int channel, int channelCount) {
    if (channel < 0 || channel >= kChannelCount)
        return false;
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << channel);
    // Clearing a bit always succeeds. Setting a bit is refused once kMaxSubwooferChannels channels
    // are set, counting only channels within channelCount.
    if (mask & bit) {
        mask = static_cast<std::uint16_t>(mask & ~bit);
        return true;
    }
    if (SubwooferCount(mask, channelCount) >= kMaxSubwooferChannels)
        return false;
    mask = static_cast<std::uint16_t>(mask | bit);
    return true;
}
