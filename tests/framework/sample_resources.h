#pragma once
// The framework tests' own template and skin ids, registered when the test program starts. They are not
// part of the console.

#include "framework/win_types.h"

// A small template exercising each control kind.
constexpr UINT kSampleTemplate = 64100;
constexpr UINT kSampleEdit = 64101;
constexpr UINT kSampleLabel = 64102;
constexpr UINT kSampleCombo = 64103;
constexpr UINT kSampleSlider = 64104;
constexpr UINT kSampleProgress = 64105;
constexpr int kSampleControlCount = 7;

// Bitmaps of the general painter roles; kSampleSolid is also a PNG of another size, and no icon.
constexpr UINT kSampleSolid = 64201;
constexpr UINT kSampleButtonFace = 64202;
constexpr UINT kSampleButtonFacePressed = 64203;
constexpr UINT kSampleClose = 64204;
constexpr UINT kSampleClosePressed = 64205;
