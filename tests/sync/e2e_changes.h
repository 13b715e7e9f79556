#pragma once
// Store changes made one after another against the console's link side after a read-all: each shows
// in the store's images and is on the device within a few ticks of the upload.

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "model/param_images.h"
#include "tests/support/sim_console.h"

struct StoreChange {
    const char* name;
    std::function<void()> apply;
};

// The store's image A or B as the upload sends it (B without the view's overlay).
inline std::vector<std::uint8_t> StoreImage(SimImage which) {
    if (which == SimImage::A) {
        SerializeImageA();
        return {g_imageA, g_imageA + GetImageASize()};
    }
    SerializeImageB(0);
    return {g_imageB, g_imageB + GetImageBSize()};
}

// Applies each change in turn: it changes at least one of `images` in the store, and then the device
// holds all of them.
inline void ExpectEachChangeReachesTheDevice(CTestConsole& console, CSimulatedDevice& sim,
                                             std::span<const StoreChange> changes,
                                             std::initializer_list<SimImage> images) {
    const auto storeImages = [&] {
        std::vector<std::vector<std::uint8_t>> out;
        for (SimImage image : images)
            out.push_back(StoreImage(image));
        return out;
    };
    for (const StoreChange& change : changes) {
        SCOPED_TRACE(change.name);
        const auto before = storeImages();
        change.apply();
        const auto after = storeImages();
        ASSERT_NE(before, after) << "the change is in an image";
        EXPECT_TRUE(console.loop.RunUntil(
            [&] {
                std::size_t i = 0;
                for (SimImage image : images)
                    if (sim.Device().Image(image) != after[i++])
                        return false;
                return true;
            },
            std::chrono::seconds(10)));
    }
}
