// Images A, B and C as the device sends them: each is decoded into the setup, encoded, decoded again
// and encoded again; the second encoding must equal the first (whatever the decoders repair, they
// repair in one go). Input: a byte choosing the device (kFuzzConfigs), then image A's bytes, image B's
// and image C's (short input: the rest are zeros).

#include "fuzz/fuzz_support.h"

#include "link/device_identity.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "model/param_images.h"

#include <algorithm>
#include <cstring>

namespace {

void Load(std::uint8_t* image, std::uint8_t* shadow, std::span<const std::uint8_t> bytes, int capacity) {
    std::memset(image, 0, static_cast<std::size_t>(capacity));
    std::copy(bytes.begin(), bytes.end(), image);
    std::memcpy(shadow, image, static_cast<std::size_t>(capacity));
}

// decode, encode, decode, encode: the two encodings of the whole buffer are the same.
template <class Decode, class Encode>
void CheckFixedPoint(std::uint8_t* image, int capacity, Decode decode, Encode encode) {
    decode();
    encode();
    std::vector<std::uint8_t> first(image, image + capacity);
    decode();
    encode();
    FUZZ_CHECK(std::equal(first.begin(), first.end(), image));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const SimConfig& config = FuzzConfig(in.Byte());
    ResetModelState();
    const std::string text = BuildIdentityText(config);
    std::memcpy(g_deviceIdText, text.data(), kDeviceIdTextBytes);
    DecodeDeviceIdentity();
    FUZZ_CHECK(g_modelClass.load() == config.modelClass);

    // Only the bytes of this device's image size come from the device; the rest of the buffer is zero.
    Load(g_imageA, g_imageAShadow, in.Take(static_cast<std::size_t>(GetImageASize())), kImageACapacity);
    Load(g_imageB, g_imageBShadow, in.Take(static_cast<std::size_t>(GetImageBSize())), kImageBCapacity);
    Load(g_imageC, g_imageCShadow, in.Take(kImageCSize), kImageCSize);

    CheckFixedPoint(
        g_imageA, kImageACapacity,
        [] {
            DecodeImageA({g_imageAShadow, g_modelClass});
        },
        [] { SerializeImageA(); });
    std::uint16_t overlay = 0;
    CheckFixedPoint(
        g_imageB, kImageBCapacity, [&] { overlay = DecodeImageB().overlayMask; },
        [&] { SerializeImageB(overlay); });
    CheckFixedPoint(
        g_imageC, kImageCSize, [] { DecodeImageC(); }, [] { SerializeImageC(); });
    return 0;
}
