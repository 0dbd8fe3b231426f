#include "platform/forms/LockKeys.h"

#include <QGuiApplication>

#ifdef CORVO_HAVE_XKB
#include <QtGui/qguiapplication_platform.h>
// The X headers come last: their macros clash with Qt's names.
#include <X11/XKBlib.h>
#endif

namespace {

#ifdef CORVO_HAVE_XKB
int indicator(const char* name, unsigned int modifierMask)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return -1;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* d = x11 ? x11->display() : nullptr;
    if (!d)
        return -1;
    const Atom atom = XInternAtom(d, name, True);
    Bool on = False;
    if (atom != None && XkbGetNamedIndicator(d, atom, nullptr, &on, nullptr, nullptr))
        return on ? 1 : 0;
    // No such indicator in the keymap: the locked modifiers tell the same.
    XkbStateRec state;
    if (XkbGetState(d, XkbUseCoreKbd, &state) == Success)
        return (state.locked_mods & modifierMask) ? 1 : 0;
    return -1;
}
#endif

} // namespace

namespace LockKeys {

int capsLock()
{
#ifdef CORVO_HAVE_XKB
    return indicator("Caps Lock", LockMask);
#else
    return -1;
#endif
}

int numLock()
{
#ifdef CORVO_HAVE_XKB
    return indicator("Num Lock", Mod2Mask);
#else
    return -1;
#endif
}

} // namespace LockKeys
