#pragma once
// Where the response view (control 1233) stands in the main window, per model class and density bin.
//
// The view fills the band between the title band and the band-number labels above the equaliser grid,
// from near the window's left edge to just left of the column of curve-overlay buttons. Its height
// leaves six whole rows of 5 dB (height - 32 divisible by 6), and its width holds the bin's whole
// frequency axis (954 / 1080 / 1350 / 1638 / 1770 px) with room for the gain labels at its left. The
// equaliser grid and the overlay column stand at the same place for every model class, so the view
// does too.
//
//   const SpectrumPlace r = SpectrumPlaceFor(g_modelClass, DpiBin());
//   view.SetWindowPos(nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER);

struct SpectrumPlace {
    int x;
    int y;
    int width;
    int height;
};

// Bins 96 / 120 / 144 / 168 / 192: band-number labels at y 269 / 347 / 424 / 480 / 558, overlay
// buttons from x 1021 / 1164 / 1454 / 1748 / 1890.
inline constexpr SpectrumPlace kSpectrumPlace[5] = {
    {14, 48, 1000, 218}, {20, 54, 1138, 284}, {26, 60, 1420, 356}, {30, 62, 1710, 410}, {30, 70, 1852, 482}};

constexpr SpectrumPlace SpectrumPlaceFor(int /*modelClass*/, int bin) {
    return kSpectrumPlace[bin < 0 ? 0 : (bin > 4 ? 4 : bin)];
}
