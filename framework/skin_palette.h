#pragma once
// The colours of the skin, one name each: the skin painter, the windows' own painting and their
// answers to the controls' colour requests all take them from here. Qt-free, like win_types.h.
//
//   out->back = kSkinBack;

#include "framework/win_types.h"

// The windows' background under every control: the main window, the filter setup, the painted bitmaps'
// margins and the slider tracks.
inline constexpr COLORREF kSkinBack = RGB(40, 44, 51);
// Faces of the dialogs' text buttons and option switches.
inline constexpr COLORREF kSkinFace = RGB(58, 58, 60);
// What is on or selected: lit dots, marked tabs, the selected text button.
inline constexpr COLORREF kSkinAccent = RGB(241, 130, 0);
// Slider thumbs.
inline constexpr COLORREF kSkinThumb = RGB(214, 214, 214);
// A link that is up (and a phase of 180 degrees), a link that is down (and a muted channel).
inline constexpr COLORREF kSkinGreen = RGB(123, 213, 74);
inline constexpr COLORREF kSkinRed = RGB(204, 68, 41);
// Text and line art in two greys: light for what is read at once (prompts, the main window's captions,
// pressed text buttons, the caption buttons' glyphs), dim for what waits (the other labels, text buttons
// at rest, combo items and arrows, what is off).
inline constexpr COLORREF kSkinTextLight = RGB(204, 204, 204);
inline constexpr COLORREF kSkinTextDim = RGB(153, 153, 153);
// Near-white, for what is current or heads a section: the current channel's name, the names on the
// curve buttons of the channels shown, the labels of the input in use, the main window's and the filter
// setup's headings.
inline constexpr COLORREF kSkinTextBright = RGB(254, 254, 254);
// White: the secondary dialogs' title band and the close box on it, and the text of what is on or held
// down (link and bridge buttons that are on, pressed text buttons and close crosses, the logo's Enter
// while pressed, the mixer's labels of the input in use).
inline constexpr COLORREF kSkinWhite = RGB(255, 255, 255);
// The names of the subwoofer channels on their channel buttons.
inline constexpr COLORREF kSkinSubwooferName = RGB(231, 0, 18);
// The dark body of the secondary dialogs (and their titles on the white band) and of the combo boxes'
// closed box and list; deeper, what lies sunk in it: the combo item under the pointer, the response
// view's background, the mixer's band behind the active input.
inline constexpr COLORREF kSkinBody = RGB(38, 37, 37);
inline constexpr COLORREF kSkinBodyDeep = RGB(26, 24, 24);
// What is typed: the text of the secondary dialogs' edits and the mixer's lit tracks.
inline constexpr COLORREF kSkinEditText = RGB(0, 183, 238);
// The thin light border of the secondary dialogs and of the current group row.
inline constexpr COLORREF kSkinBorder = RGB(170, 170, 170);
// Behind what is typed or listed: the edits and list boxes, and a disabled edit or mixer cell.
inline constexpr COLORREF kSkinEditBack = RGB(0, 0, 0);

// The platform's text of a disabled control.
inline constexpr COLORREF kGrayText = RGB(109, 109, 109);

// One colour per channel and per group number 0..15: a channel's curve and its curve button, the text
// of delay group g's delay units and the outline of link group g's buttons, so a link group and a
// delay group of the same number look alike.
inline constexpr COLORREF kDelayGroupColor[16] = {
    RGB(207, 196, 1), RGB(241, 130, 0),  RGB(231, 0, 18),    RGB(119, 153, 0),
    RGB(1, 169, 100), RGB(0, 188, 195),  RGB(30, 78, 255),   RGB(73, 67, 189),
    RGB(255, 241, 0), RGB(255, 183, 98), RGB(255, 108, 160), RGB(156, 255, 83),
    RGB(0, 255, 168), RGB(92, 249, 255), RGB(118, 182, 255), RGB(148, 142, 255)};
