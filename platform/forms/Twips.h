#pragma once
// Positions and sizes of windows and controls are kept in twips, at a fixed
// 15 twips per logical pixel, whatever the screen.
#include <cmath>

constexpr int TwipsPerPixel = 15;

// Twips -> pixels, to the nearest pixel.
inline int TwipsToPx(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }
// Pixels -> twips.
inline int PxToTwips(int px) { return px * TwipsPerPixel; }
