#pragma once
// Parameter images A (channel parameters), B (routing, mixer, links) and C (subwoofer and delay
// groups): the byte form in which the setup travels to and from the device. Big-endian fields.
//
// Each image has a working copy, which the encoders rewrite from the store, and a shadow holding the
// bytes last known to be on the device. The link's reply dispatchers write received blocks into both;
// the synchronisation compares them over the image's size and copies what it sends into the shadow.
//
// Encoders take the buffer to write (default: the process-wide image), so a simulated device can
// build images of its own. They write every field of the largest layout, whatever the size.
// Decoders read the process-wide image, repair out-of-range values silently and store into the setup;
// they run on the UI thread (the dispatcher announces a complete image with a synchronous message).

#include <atomic>
#include <cstdint>

inline constexpr int kImageACapacity = 3163;
inline constexpr int kImageBCapacity = 405;
inline constexpr int kImageCSize = 36;

inline constexpr int kImageAHeadSize = 19;
inline constexpr int kImageABodySize = 194;   // channels 1..6
inline constexpr int kImageARecordSize = 198; // channels 7..16
inline constexpr int kImageARecordStart = 1183;

extern uint8_t g_imageA[kImageACapacity];
extern uint8_t g_imageAShadow[kImageACapacity];
extern uint8_t g_imageB[kImageBCapacity];
extern uint8_t g_imageBShadow[kImageBCapacity];
extern uint8_t g_imageC[kImageCSize];
extern uint8_t g_imageCShadow[kImageCSize];
extern std::atomic<int> g_imageCEnabled; // image C received on this link, takes part in the sync

// Sizes by model class and firmware date: A 1579 / 2371 / 3163, B 178 / 242 / 341 / 405.
int GetImageASize(int modelClass, int firmwareDate);
int GetImageBSize(int modelClass, int firmwareDate);
int GetImageASize(); // from g_modelClass, g_firmwareDate
int GetImageBSize();

// Encoders. The delays come from g_delayStep (clamped to 12 bits, never wrapped); image B's overlay
// mask comes from the response view (CSpectrum::GetOverlayMask).
void SerializeImageA(uint8_t* image = g_imageA);
void SerializeImageB(uint16_t overlayMask, uint8_t* image = g_imageB);
void SerializeImageC(uint8_t* image = g_imageC);

// Decoders of the received images (g_imageX and their shadows).
struct ImageADecodeResult {
    // The device is of another model class than the one held, or the equaliser received (a gain,
    // frequency or Q word of any band of a channel the image carries) is not the one held: the device
    // holds another setup.
    bool otherSetup = false;
};
// What the device held before this read: image A (the shadow as it was when the read began) and the
// model class of the device that image was read from (kNoModelClass before any was read).
inline constexpr int kNoModelClass = -1;
struct HeldImageA {
    const uint8_t* image;
    int modelClass;
};
// Whether the setup received is the one held is a property of the whole device. A device of another
// model class than the one held (so also of another channel count) holds another setup, whatever its
// equaliser; one of the same class holds another setup when its equaliser differs on any channel its
// image carries, judged against what the device held, not against edits it never received (they
// yield to this read). Another setup makes every channel forget the gains its bypasses kept
// (ForgetKeptGains), since a restore would write the earlier setup's cuts into this one. An image of
// the same model class that brings back the equaliser held (the same device after a link loss) keeps
// them. Two devices of one class whose setups are identical cannot be told apart (the device has no
// identity of its own).
ImageADecodeResult DecodeImageA(const HeldImageA& held);
struct ImageBDecodeResult {
    uint16_t overlayMask = 0; // hand to CSpectrum::SetOverlayMask
};
ImageBDecodeResult DecodeImageB();
void DecodeImageC(); // also sets g_imageCEnabled

// Clears g_imageCEnabled, g_imageCWord, g_subwooferMask and the delay groups (new link, model chosen
// by hand, parameter file loaded). Touches store values: call it on the UI thread.
void ResetImageCState();

// Process-start values: all buffers zero, image C disabled.
void ResetParamImageState();
