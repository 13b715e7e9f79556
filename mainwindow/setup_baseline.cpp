/*
 * Holds a baseline of the setup store so that an edit can be detected and taken back. Two copies
 * are kept: the store encoded as images A, B and C, used only for comparing, and raw copies of
 * every editable store value, used only for restoring. Take records both, StoreDiffers encodes the
 * store again and compares bytes, and RefuseChange either accepts the current values as the new
 * baseline or writes the saved ones back.
 */
#include "mainwindow/setup_baseline.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "model/dsp_model.h"
#include "model/param_images.h"

// The arrays have the images' full capacity, and the defaulted comparison covers every byte of
// each, unused tail included.
struct CSetupBaseline::Images {
    std::array<std::uint8_t, kImageACapacity> a{};
    std::array<std::uint8_t, kImageBCapacity> b{};
    std::array<std::uint8_t, kImageCSize> c{};

    // Fresh zeroed buffers each time: image B's encoder keeps a received mix attenuation beyond 60 from
    // the buffer it writes, which must not make two encodings of one store differ.
    static Images OfStore() {
        Images images;
        SerializeImageA(images.a.data());
        SerializeImageB(0, images.b.data()); // the view's overlay is no setup
        SerializeImageC(images.c.data());
        return images;
    }
    bool operator==(const Images&) const = default;
};

// Every store value an edit may change, in one list for taking and putting back.
struct CSetupBaseline::Values {
    int eqFreq[kChannelCount][kBandCount];
    int eqGain[kChannelCount][kBandCount];
    double eqQ[kChannelCount][kBandCount];
    int eqQIndex[kChannelCount][kBandCount];
    int eqGainBypassSave[kChannelCount][kBandCount];
    int lowCutFreq[kChannelCount];
    int highCutFreq[kChannelCount];
    int lowCutType[kChannelCount];
    int highCutType[kChannelCount];
    int lowCutSlope[kChannelCount];
    int highCutSlope[kChannelCount];
    int chGain[kChannelCount];
    int chGainBeforeMute[kChannelCount];
    std::uint32_t routeMask[kChannelCount];
    int mixGain[kChannelCount][kMixColumnCount];
    std::uint32_t delayStep[kChannelCount];
    std::uint32_t prevDelayStep[kChannelCount];
    int masterAtten;
    int masterAttenBeforeMute;
    int muteBits;
    int phaseBits;
    int linkPair[kPairCount];
    int link4;
    int linkGroups[kChannelCount];
    std::uint16_t delayGroup[kDelayGroupCount];
    std::uint16_t curDelayGroup;
    std::uint16_t subwooferMask;
    int hiMixAtten;
    std::uint8_t hiMixOn;
    std::uint16_t imageCWord;

    // fn(own copy, store value) for each of them.
    template <class Fn> void ForEach(Fn fn) {
        fn(eqFreq, g_eqFreq);
        fn(eqGain, g_eqGain);
        fn(eqQ, g_eqQ);
        fn(eqQIndex, g_eqQIndex);
        fn(eqGainBypassSave, g_eqGainBypassSave);
        fn(lowCutFreq, g_lowCutFreq);
        fn(highCutFreq, g_highCutFreq);
        fn(lowCutType, g_lowCutType);
        fn(highCutType, g_highCutType);
        fn(lowCutSlope, g_lowCutSlope);
        fn(highCutSlope, g_highCutSlope);
        fn(chGain, g_chGain);
        fn(chGainBeforeMute, g_chGainBeforeMute);
        fn(routeMask, g_routeMask);
        fn(mixGain, g_mixGain);
        fn(delayStep, g_delayStep);
        fn(prevDelayStep, g_prevDelayStep);
        fn(masterAtten, g_masterAtten);
        fn(masterAttenBeforeMute, g_masterAttenBeforeMute);
        fn(muteBits, g_muteBits);
        fn(phaseBits, g_phaseBits);
        fn(linkPair, g_linkPair);
        fn(link4, g_link4);
        fn(linkGroups, g_linkGroups);
        fn(delayGroup, g_delayGroup);
        fn(curDelayGroup, g_curDelayGroup);
        fn(subwooferMask, g_subwooferMask);
        fn(hiMixAtten, g_hiMixAtten);
        fn(hiMixOn, g_hiMixOn);
        fn(imageCWord, g_imageCWord);
    }
    void TakeStore() {
        ForEach([](auto& own, const auto& store) {
            // Checked at compile time for each member type, because ForEach instantiates this
            // lambda once per pair.
            static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(own)>>);
            // The size copied is the own member's, so each store global must have the same layout
            // as its copy.
            std::memcpy(&own, &store, sizeof own);
        });
    }
    void PutBack() {
        ForEach([](const auto& own, auto& store) { std::memcpy(&store, &own, sizeof own); });
    }
};

// The baseline starts as the store at construction.
CSetupBaseline::CSetupBaseline()
    : m_images(std::make_unique<Images>()), m_values(std::make_unique<Values>()) {
    Take();
}

// Defaulted here, where Images and Values are complete, as the unique_ptr deleters require.
CSetupBaseline::~CSetupBaseline() = default;

void CSetupBaseline::Take() {
    *m_images = Images::OfStore();
    m_values->TakeStore();
}

bool CSetupBaseline::StoreDiffers() const {
    // Each call encodes all three images anew.
    return !(Images::OfStore() == *m_images);
}

// Returns true when the encoded store differs: the saved values are put back and the images stay
// as they were. When the encodings match, any change that touches no encoded byte is accepted by
// taking the values again.
bool CSetupBaseline::RefuseChange() {
    if (!StoreDiffers()) {
        m_values->TakeStore();
        return false;
    }
    m_values->PutBack();
    return true;
}
