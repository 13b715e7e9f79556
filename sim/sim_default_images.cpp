/*
 * Hands out copies of the build-generated factory images, cut to the size the caller asks for.
 */
#include "sim/sim_default_images.h"

#include "model/param_images.h"

#include <algorithm>

// Written by sim_default_image_gen into the build tree.
extern const std::uint8_t kSimDefaultImageA[kImageACapacity];
extern const std::uint8_t kSimDefaultImageB[5][kImageBCapacity];
extern const std::uint8_t kSimDefaultImageC[kImageCSize];

namespace {
SimBytes Prefix(const std::uint8_t* data, int capacity, int size) {
    // A negative size gives an empty image, and one past the capacity gives the whole table.
    size = std::clamp(size, 0, capacity);
    return SimBytes(data, data + size);
}
} // namespace

SimBytes DefaultImageA(int size) {
    return Prefix(kSimDefaultImageA, kImageACapacity, size);
}

SimBytes DefaultImageB(int modelClass, int size) {
    // Classes outside 0..4 take the nearest row.
    return Prefix(kSimDefaultImageB[std::clamp(modelClass, 0, 4)], kImageBCapacity, size);
}

SimBytes DefaultImageC() {
    return Prefix(kSimDefaultImageC, kImageCSize, kImageCSize);
}
