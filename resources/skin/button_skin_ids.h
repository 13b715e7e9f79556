#pragma once
// Bitmap families of the main window's owner-drawn buttons and link pictures: one image as five
// bitmap ids, one per density bin (96, 120, 144, 168, 192). The drawing, the skin rows that paint
// them and the tests all read these tables.

#include "framework/skin.h"
#include "framework/skin_palette.h"
#include "model/dsp_model.h"
#include "resources/layout/main_layout.h"
#include "resources/skin/dialogs_skin_ids.h"
#include "resources/skin/mainwindow_skin_ids.h"

#include <iterator>

// Routing cell: lit when the output's mask holds the input.
inline constexpr SkinBinFamily kRouteCellLit{238, 366, 367, 664, 368};
inline constexpr SkinBinFamily kRouteCellUnlit{239, 372, 373, 666, 374};

// Band bypass: the band of the current channel is flat (0 dB) or not.
inline constexpr SkinBinFamily kBandBypassFlat{161, 320, 321, 605, 322};
inline constexpr SkinBinFamily kBandBypassGain{177, 317, 318, 604, 319};

// Channel select by model class: marked, not marked.
inline constexpr SkinBinFamily kChannelMarked[kModelClassCount] = {{813, 814, 815, 734, 817},
                                                                   {692, 693, 694, 695, 696},
                                                                   {261, 503, 504, 919, 513},
                                                                   {559, 567, 570, 662, 573},
                                                                   {861, 862, 863, 864, 865}};
inline constexpr SkinBinFamily kChannelUnmarked[kModelClassCount] = {{818, 819, 820, 821, 822},
                                                                     {697, 698, 699, 700, 701},
                                                                     {263, 507, 508, 918, 515},
                                                                     {561, 569, 572, 663, 575},
                                                                     {866, 867, 868, 869, 870}};

inline constexpr SkinBinFamily kPhase180{269, 509, 510, 670, 533};
inline constexpr SkinBinFamily kPhase0{229, 511, 512, 671, 534};

inline constexpr SkinBinFamily kMuteOn{165, 364, 501, 668, 531};
inline constexpr SkinBinFamily kMuteOff{167, 365, 502, 669, 532};
inline constexpr SkinBinFamily kMasterMuteOn{271, 358, 359, 641, 360};
inline constexpr SkinBinFamily kMasterMuteOff{272, 361, 362, 642, 363};

inline constexpr SkinBinFamily kDelayUnit{758, 764, 765, 761, 763};

// Link: one family per link group (its outline in that group's colour), and the ungrouped one.
inline constexpr SkinBinFamily kLinkGroup[kChannelCount] = {
    {240, 461, 476, 647, 519}, {241, 462, 477, 648, 520}, {242, 463, 478, 649, 521},
    {243, 464, 479, 650, 522}, {244, 465, 480, 651, 523}, {245, 466, 481, 652, 524},
    {246, 467, 482, 653, 525}, {247, 468, 483, 654, 526}, {436, 469, 484, 655, 527},
    {437, 470, 485, 656, 528}, {438, 471, 486, 657, 529}, {439, 472, 487, 658, 530},
    {872, 873, 874, 875, 876}, {877, 878, 879, 880, 881}, {882, 883, 884, 885, 886},
    {887, 888, 889, 890, 891}};
inline constexpr SkinBinFamily kLinkUngrouped{268, 460, 475, 646, 518};

// Bridge by model class: disabled, on, off. Class 2 stands for any unknown class too.
struct BridgeFamilies {
    SkinBinFamily disabled, on, off;
};
inline constexpr BridgeFamilies kBridge[kModelClassCount] = {
    {{828, 829, 830, 831, 832}, {823, 824, 825, 826, 827}, {833, 834, 835, 836, 837}},
    {{551, 552, 553, 644, 554}, {266, 458, 473, 643, 516}, {267, 459, 474, 645, 517}},
    {{960, 961, 962, 963, 964}, {955, 956, 957, 958, 959}, {965, 966, 967, 968, 969}},
    {{751, 767, 774, 802, 805}, {750, 766, 773, 801, 804}, {752, 768, 775, 803, 806}},
    {{851, 852, 853, 854, 855}, {846, 847, 848, 849, 850}, {856, 857, 858, 859, 860}}};

// Curve overlay: the channel's own colour while overlaid, one grey family otherwise.
inline constexpr SkinBinFamily kCurveOn[kChannelCount] = {
    {248, 323, 777, 626, 325}, {250, 326, 778, 627, 328}, {251, 329, 779, 628, 331},
    {252, 332, 780, 629, 334}, {253, 335, 781, 630, 337}, {254, 338, 782, 631, 340},
    {255, 341, 783, 632, 343}, {256, 344, 784, 633, 346}, {440, 441, 785, 634, 443},
    {444, 445, 786, 635, 447}, {448, 449, 787, 636, 451}, {452, 453, 788, 637, 455},
    {892, 893, 894, 895, 896}, {897, 898, 899, 900, 901}, {902, 903, 904, 905, 906},
    {907, 908, 909, 910, 911}};
inline constexpr SkinBinFamily kCurveOff{249, 347, 776, 638, 349};

// Text buttons: the launchers of newer firmware, the launchers of older firmware (and the preset
// manager always), and the equaliser commands.
inline constexpr SkinButtonImages kTextButtonNew{{925, 926, 927, 928, 929}, {920, 921, 922, 923, 924}};
inline constexpr SkinButtonImages kTextButtonOld = kPresetManagerButtonImages; // the preset manager's faces
inline constexpr SkinButtonImages kTextButtonEq{{200, 772, 791, 798, 808}, {199, 771, 790, 797, 807}};
// Hidden command buttons: one size at every density.
inline constexpr SkinButtonImages kHiddenCommand{{200, 200, 200, 200, 200}, {199, 199, 199, 199, 199}};

// High-level mix: not available for the source, on, off (the chooser's model dots share on and off).
inline constexpr SkinBinFamily kHiMixUnavailable{314, 417, 418, 606, 419};
inline constexpr SkinBinFamily kHiMixOn = kModelDotImages.pressed;
inline constexpr SkinBinFamily kHiMixOff = kModelDotImages.normal;

// Link pictures: USB by density; network (28 x 22 at every density) by the TCP state 0, 1, 2.
inline constexpr SkinBinFamily kUsbConnected{192, 429, 430, 660, 431};
inline constexpr SkinBinFamily kUsbDisconnected{193, 432, 433, 661, 434};
inline constexpr UINT kNetPicture[3] = {191, 187, 190};

// The palette has a colour for every delay and link group.
static_assert(std::size(kDelayGroupColor) == kDelayGroupCount);
