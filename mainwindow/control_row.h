/*
 * Keeps each control of a row as its own concrete type inside a tuple, plus a matching array of
 * base pointers, so callers index the row through the base class. The band rows generate their
 * types Item<1> to Item<kBandCount> from an index sequence. The channel rows list their sixteen
 * types by hand. The static asserts at the end check the row lengths against the model's counts
 * when the code compiles.
 */
#pragma once
// A row of controls of the main dialog whose members have classes of their own (one class per channel
// or band) but are used by index through their common base: m_editDelay[c].SetValue(...).

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "controls/delay_edits.h"
#include "controls/eq_band_edits.h"
#include "controls/gain_edits.h"
#include "model/dsp_model.h"

template <class Base, class... Items> class TControlRow {
  public:
    static constexpr int kSize = static_cast<int>(sizeof...(Items));

    TControlRow() {
        // std::apply unpacks the tuple in declaration order, so slot i points at the (i+1)th
        // listed type.
        std::apply([this](Items&... item) { m_items = {static_cast<Base*>(&item)...}; }, m_members);
    }
    // A copy would keep pointers into the source object's tuple, so copying and assignment are
    // deleted.
    TControlRow(const TControlRow&) = delete;
    TControlRow& operator=(const TControlRow&) = delete;

    // No bounds check: i must lie in 0..kSize-1.
    Base& operator[](int i) { return *m_items[static_cast<std::size_t>(i)]; }
    const Base& operator[](int i) const { return *m_items[static_cast<std::size_t>(i)]; }
    static constexpr int size() { return kSize; }
    // Iteration yields Base* pointers, not references.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

  private:
    std::tuple<Items...> m_members;
    std::array<Base*, sizeof...(Items)> m_items{};
};

namespace control_row_detail {
// Only the index_sequence specialisation is defined. The I + 1 makes the band types run from
// Item<1>, so band index 0 is the class numbered 1.
template <class Base, template <int> class Item, class Seq> struct Generated;
template <class Base, template <int> class Item, std::size_t... I>
struct Generated<Base, Item, std::index_sequence<I...>> {
    using type = TControlRow<Base, Item<static_cast<int>(I) + 1>...>;
};
template <int N> using FreqEdit = TEqBandEdit<CEqFreqEdit, N>;
template <int N> using GainEdit = TEqBandEdit<CEqGainEdit, N>;
template <int N> using QEdit = TEqBandEdit<CEqQEdit, N>;
template <class Base, template <int> class Item>
using BandRow = typename Generated<Base, Item, std::make_index_sequence<kBandCount>>::type;
} // namespace control_row_detail

// CEditFre1 .. CEditFre31, CEditFreqGain1 .. CEditFreqGain31, CEditQ1 .. CEditQ31.
using CEqFreqEditRow = control_row_detail::BandRow<CEqFreqEdit, control_row_detail::FreqEdit>;
using CEqGainEditRow = control_row_detail::BandRow<CEqGainEdit, control_row_detail::GainEdit>;
using CEqQEditRow = control_row_detail::BandRow<CEqQEdit, control_row_detail::QEdit>;

// Channels 1..6 have their own classes, channels 7..16 share CEditDelay / CEditGain.
using CDelayEditRow =
    TControlRow<CEditDelay, CEditDelayFL, CEditDelayFR, CEditDelayRL, CEditDelayRR, CEditDelayCenter,
                CEditDelaySubwoofer, CEditDelay, CEditDelay, CEditDelay, CEditDelay, CEditDelay, CEditDelay,
                CEditDelay, CEditDelay, CEditDelay, CEditDelay>;
using CChGainEditRow =
    TControlRow<CEditGain, CEditGainFL, CEditGainFR, CEditGainRL, CEditGainRR, CEditGainCenter,
                CEditGainSubwoofer, CEditGain, CEditGain, CEditGain, CEditGain, CEditGain, CEditGain,
                CEditGain, CEditGain, CEditGain, CEditGain>;
// A change to the channel or band counts that no longer matches the listed types fails to compile
// here.
static_assert(CDelayEditRow::kSize == kChannelCount && CChGainEditRow::kSize == kChannelCount);
static_assert(CEqFreqEditRow::kSize == kBandCount);
