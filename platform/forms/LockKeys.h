#pragma once
// The keyboard's own lock states, read from the X server's keyboard
// indicators when the program runs on X11 and the build has the X keyboard
// extension. -1 when they cannot be read that way.
namespace LockKeys {
int capsLock();
int numLock();
}
