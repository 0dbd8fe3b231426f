#include "platform/forms/WindowOnScreen.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef CORVO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace WindowOnScreen {

#ifdef CORVO_HAVE_XCB
namespace {

xcb_connection_t* connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t nativeWindow(const QWidget& window)
{
    const QWindow* w = window.windowHandle();
    return w && w->handle() ? xcb_window_t(w->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t wmState(xcb_connection_t* c)
{
    // (the program has one X connection for its whole life)
    static const xcb_atom_t atom = [c] {
        constexpr char kName[] = "WM_STATE";
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }();
    return atom;
}

} // namespace
#endif

bool available()
{
#ifdef CORVO_HAVE_XCB
    return connection() != nullptr;
#else
    return false;
#endif
}

State state(const QWidget& window)
{
#ifdef CORVO_HAVE_XCB
    xcb_connection_t* c = connection();
    const xcb_window_t w = nativeWindow(window);
    if (!c || w == XCB_WINDOW_NONE)
        return State::Unknown;
    const xcb_atom_t atom = wmState(c);
    // Both asked at once: one round trip.
    const xcb_get_window_attributes_cookie_t attributes = xcb_get_window_attributes(c, w);
    const xcb_get_property_cookie_t property = xcb_get_property(c, 0, w, atom, atom, 0, 1);
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, attributes, nullptr);
    xcb_get_property_reply_t* p = xcb_get_property_reply(c, property, nullptr);
    constexpr uint32_t kIconicState = 3;  // the conventions' value
    State s = State::Unknown;
    if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
        s = State::Viewable;
    else if (p && p->format == 32 && xcb_get_property_value_length(p) >= 4
             && *static_cast<const uint32_t*>(xcb_get_property_value(p)) == kIconicState)
        s = State::Iconic;
    else if (a)
        s = State::Unmapped;
    std::free(a);
    std::free(p);
    return s;
#else
    (void)window;
    return State::Unknown;
#endif
}

void askToShow(QWidget& window)
{
#ifdef CORVO_HAVE_XCB
    xcb_connection_t* c = connection();
    const xcb_window_t w = nativeWindow(window);
    if (!c || w == XCB_WINDOW_NONE)
        return;
    xcb_map_window(c, w);
    window.raise();
    xcb_flush(c);
#else
    (void)window;
#endif
}

} // namespace WindowOnScreen
