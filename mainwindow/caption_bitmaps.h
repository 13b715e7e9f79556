#pragma once
// Bitmap families of the main window's caption buttons by density bin, pressed and not pressed. The
// layout sizes the buttons from the pressed ones; the painting draws both.

#include "framework/dpi.h"

inline constexpr unsigned kMinimizeBitmap[kDpiBinCount] = {276, 399, 400, 613, 401};
inline constexpr unsigned kMinimizeUpBitmap[kDpiBinCount] = {277, 402, 403, 614, 404};
inline constexpr unsigned kCloseBitmap[kDpiBinCount] = {274, 387, 388, 609, 389};
inline constexpr unsigned kCloseUpBitmap[kDpiBinCount] = {275, 390, 391, 610, 392};
inline constexpr unsigned kSetupBitmap[kDpiBinCount] = {285, 405, 406, 615, 407};
inline constexpr unsigned kSetupUpBitmap[kDpiBinCount] = {286, 408, 409, 616, 410};
