#pragma once
// The fonts the windows were laid out with. Tahoma comes with the system's
// Wine font package, outside the font path; its regular face is registered
// for this process so captions measure as designed, and bold Tahoma is that
// face emboldened (the package's bold file draws no bold glyphs). Call once
// after the application object exists; a font that is not installed is
// skipped (Qt falls back).
//
// Font sizes in points are taken at 96 dots per inch, as the windows were
// designed, whatever the screen reports: Tahoma 8.25 pt (and 8 pt) is 11
// pixels high, so every caption fits where it was placed.
class QFont;

namespace Fonts {
void RegistrarFuentes();

// Pixel height of a design size in points (96 dots per inch, rounded as
// the system rounds it: 8 and 8.25 give 11, 9.75 gives 13, 12 gives 16).
int DesignPixels(double points);
// Sets the font's size to the design size of these points.
void SetDesignSize(QFont& f, double points);
// The font's size in points as the windows read it back (11 pixels: 8.25).
double DesignPoints(const QFont& f);
}
