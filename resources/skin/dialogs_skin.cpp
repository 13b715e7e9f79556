// Skin of the secondary dialogs: close button on the white title band, text-button faces and the
// preset manager's action buttons (painted by the general roles of framework_skin.cpp).
#include "framework/skin.h"
#include "framework/skin_palette.h"
#include "resources/skin/dialogs_skin_ids.h"

KORA_SKIN(dialogs_skin) {
    static const SkinImage bitmaps[] = {
        // id  role  state bin  w  h  colour  text
        {kFrameCloseImages.normal[0], "close-cross", 0, 0, 50, 32, kSkinWhite, nullptr},
        {kFrameCloseImages.normal[1], "close-cross", 0, 1, 64, 41, kSkinWhite, nullptr},
        {kFrameCloseImages.normal[2], "close-cross", 0, 2, 78, 50, kSkinWhite, nullptr},
        {kFrameCloseImages.normal[3], "close-cross", 0, 3, 87, 56, kSkinWhite, nullptr},
        {kFrameCloseImages.normal[4], "close-cross", 0, 4, 103, 66, kSkinWhite, nullptr},
        // Family A (also the preset manager's smallest size), family B.
        {kTextButtonAImages.pressed[0], "button-face", 1, 0, 144, 26, kSkinFace, nullptr},
        {kTextButtonAImages.normal[0], "button-face", 0, 0, 144, 26, kSkinFace, nullptr},
        {kTextButtonBSelected, "button-face", 0, 0, 83, 23, kSkinAccent, nullptr},
        {kTextButtonBImages.pressed[0], "button-face", 1, 0, 83, 23, kSkinFace, nullptr},
        {kTextButtonBImages.normal[0], "button-face", 0, 0, 83, 23, kSkinFace, nullptr},
        // The preset manager's action buttons at the larger densities.
        {kPresetManagerButtonImages.pressed[1], "button-face", 1, 1, 166, 32, kSkinFace, nullptr},
        {kPresetManagerButtonImages.pressed[2], "button-face", 1, 2, 207, 34, kSkinFace, nullptr},
        {kPresetManagerButtonImages.pressed[3], "button-face", 1, 3, 246, 40, kSkinFace, nullptr},
        {kPresetManagerButtonImages.pressed[4], "button-face", 1, 4, 269, 46, kSkinFace, nullptr},
        {kPresetManagerButtonImages.normal[1], "button-face", 0, 1, 166, 32, kSkinFace, nullptr},
        {kPresetManagerButtonImages.normal[2], "button-face", 0, 2, 207, 34, kSkinFace, nullptr},
        {kPresetManagerButtonImages.normal[3], "button-face", 0, 3, 246, 40, kSkinFace, nullptr},
        {kPresetManagerButtonImages.normal[4], "button-face", 0, 4, 269, 46, kSkinFace, nullptr},
    };
    return SkinTable{bitmaps, {}, {}, {}};
}
