#pragma once
// Pieces every fuzz target shares: the device set-ups the simulated device can be, a check that turns
// a broken invariant into a crash, and a reader that takes bytes off the front of an input.

#include "sim/sim_config.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include <iconv.h>

// A wrong result is a finding like a crash: libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// Model classes and firmware dates on both sides of every date the layouts change at.
inline const std::array<SimConfig, 10> kFuzzConfigs{{
    {.modelClass = 0, .firmwareDate = 210416},
    {.modelClass = 1, .firmwareDate = 190101},
    {.modelClass = 1, .modelPlus = true, .firmwareDate = 191013},
    {.modelClass = 1, .firmwareDate = 201007},
    {.modelClass = 2, .firmwareDate = 190101},
    {.modelClass = 2, .modelFamily = true, .firmwareDate = 201006},
    {.modelClass = 3, .firmwareDate = 201007},
    {.modelClass = 4, .firmwareDate = 190820},
    {.modelClass = 4, .firmwareDate = 210416},
    {.modelClass = 2, .firmwareDate = 201007},
}};
inline const SimConfig& FuzzConfig(std::uint8_t selector) {
    return kFuzzConfigs[selector % kFuzzConfigs.size()];
}

// The code pages names travel in.
inline constexpr std::array<const char*, 5> kFuzzCodePages{{"CP1252", "GBK", "CP932", "CP949", "CP1251"}};

// glibc loads a code page's converter at iconv_open and unloads it at the last iconv_close: a descriptor
// per code page held for the whole run spares the fuzzers a reload for every name they convert. The
// list is never destroyed, so the leak check at exit still finds the descriptors it holds.
inline void KeepCodePagesLoaded() {
    static const std::vector<iconv_t>* const held = [] {
        auto* cds = new std::vector<iconv_t>;
        for (const char* codePage : kFuzzCodePages) {
            cds->push_back(iconv_open("UTF-8", codePage));
            cds->push_back(iconv_open(codePage, "UTF-8"));
        }
        return cds;
    }();
    (void)held;
}

// Takes header bytes off the front of an input; past the end it reads zeros.
class CFuzzInput {
  public:
    CFuzzInput(const std::uint8_t* data, std::size_t size) : m_rest(data, size) {}
    std::uint8_t Byte() {
        if (m_rest.empty())
            return 0;
        const std::uint8_t b = m_rest.front();
        m_rest = m_rest.subspan(1);
        return b;
    }
    std::span<const std::uint8_t> Take(std::size_t n) {
        n = n < m_rest.size() ? n : m_rest.size();
        auto out = m_rest.first(n);
        m_rest = m_rest.subspan(n);
        return out;
    }
    std::span<const std::uint8_t> Rest() const { return m_rest; }

  private:
    std::span<const std::uint8_t> m_rest;
};
