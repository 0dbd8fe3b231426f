// A window manager that loses requests, for the start tests: it takes the
// root window's map and configure requests, and the first map requests it
// receives are lost, as a real one may lose a request made while it starts.
// Afterwards it maps every window asked for, with no frame. It prints
// "listo" once it holds the root.
//
//     corvo_gestor_olvidadizo <pedidos de mostrar que pierde>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool g_otro = false;

int alFallar(Display*, XErrorEvent* e)
{
    // another window manager holds the root; or a window gone meanwhile
    if (e->error_code == BadAccess)
        g_otro = true;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int pierde = argc > 1 ? std::atoi(argv[1]) : 1;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no se abrió la pantalla\n");
        return 2;
    }
    XSetErrorHandler(alFallar);
    const Window raiz = DefaultRootWindow(d);
    XSelectInput(d, raiz, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    if (g_otro) {
        std::fprintf(stderr, "otro gestor de ventanas tiene la pantalla\n");
        return 2;
    }
    std::printf("listo\n");
    std::fflush(stdout);
    int perdidos = 0;
    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == MapRequest) {
            if (perdidos < pierde) {
                std::fprintf(stderr, "pedido de mostrar la ventana 0x%lx perdido (%d)\n", ev.xmaprequest.window,
                             ++perdidos);
                continue;
            }
            XMapWindow(d, ev.xmaprequest.window);
        } else if (ev.type == ConfigureRequest) {
            const XConfigureRequestEvent& r = ev.xconfigurerequest;
            XWindowChanges c{};
            c.x = r.x;
            c.y = r.y;
            c.width = r.width;
            c.height = r.height;
            c.border_width = r.border_width;
            c.sibling = r.above;
            c.stack_mode = r.detail;
            XConfigureWindow(d, r.window, unsigned(r.value_mask), &c);
        }
        XFlush(d);
    }
}
