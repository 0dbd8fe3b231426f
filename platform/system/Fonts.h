#pragma once
// The fonts the windows were laid out with. Tahoma comes with the system's
// Wine font package, outside the font path; it is registered for this
// process so captions measure as designed. Call once after the application
// object exists; a font that is not installed is skipped (Qt falls back).
namespace Fonts {
void RegistrarFuentes();
}
