// A window manager that loses requests and answers late, for the start
// tests: it takes the root window's map and configure requests and shows the
// windows asked for with no frame, as a real one may fail to while it starts
// or while the machine is loaded:
//
//   --pierde N           the first N requests to show a window are lost;
//   --pierde-durante S   every request to show a window is lost for S seconds
//                        from the first one received;
//   --tarda S            every request is answered S seconds late, in the order
//                        received (a busy manager). A request to show a window
//                        it already shows, or is about to, is taken for that
//                        one; a window its client withdraws (the client's
//                        unmap, told to the root as the conventions ask) is
//                        unmapped when that is answered. So an unmap and a map
//                        back to back, made while a window is being shown,
//                        leave the window withdrawn.
//
// A window shown gets WM_STATE NormalState; a withdrawn one loses it; one
// its client or the user asks to minimise (WM_CHANGE_STATE) gets IconicState
// and leaves the screen, until its client asks for it to be shown again. It
// prints "listo" once it holds the root, then a line for each request lost
// ("perdido 0x..."), each window shown, withdrawn or minimised ("muestra
// 0x...", "retira 0x...", "minimiza 0x...") and each change of the number of
// requests it holds unanswered ("pendientes N").
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>

namespace {

bool g_otro = false;

int alFallar(Display*, XErrorEvent* e)
{
    // another window manager holds the root; or a window gone meanwhile
    if (e->error_code == BadAccess)
        g_otro = true;
    return 0;
}

double ahora()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void decir(const char* formato, unsigned long ventana)
{
    std::printf(formato, ventana);
    std::printf("\n");
    std::fflush(stdout);
}

Window ventanaDe(const XEvent& ev)
{
    switch (ev.type) {
    case MapRequest: return ev.xmaprequest.window;
    case UnmapNotify: return ev.xunmap.window;
    case ConfigureRequest: return ev.xconfigurerequest.window;
    case ClientMessage: return ev.xclient.window;
    default: return None;
    }
}

struct Pedido {
    double cuando;
    XEvent ev;
};

class Gestor {
public:
    Gestor(Display* d, double tarda) : m_d(d), m_tarda(tarda)
    {
        m_wmState = XInternAtom(d, "WM_STATE", False);
        m_cambiarEstado = XInternAtom(d, "WM_CHANGE_STATE", False);
    }

    // An event as it arrives; what it asks is answered by responder.
    void recibir(const XEvent& ev, bool perder)
    {
        const Window w = ventanaDe(ev);
        switch (ev.type) {
        case MapRequest:
            if (perder) {
                decir("perdido 0x%lx", w);
                return;
            }
            if (m_mostradas.count(w) || pendiente(MapRequest, w))
                return;
            break;
        case UnmapNotify:
            // Only the client's own word counts (its unmap as told to the
            // root); the server's notice of an unmap is the same act, or ours.
            if (!ev.xunmap.send_event)
                return;
            break;
        case ConfigureRequest:
            break;
        case ClientMessage:
            if (ev.xclient.message_type != m_cambiarEstado || ev.xclient.data.l[0] != IconicState)
                return;
            break;
        case DestroyNotify:
            m_mostradas.erase(ev.xdestroywindow.window);
            for (auto it = m_cola.begin(); it != m_cola.end();)
                it = ventanaDe(it->ev) == ev.xdestroywindow.window ? m_cola.erase(it) : it + 1;
            return;
        default:
            return;
        }
        m_cola.push_back({ahora() + m_tarda, ev});
    }

    // Answers what is due; returns the seconds to the next answer (-1: none).
    double responder()
    {
        while (!m_cola.empty() && m_cola.front().cuando <= ahora()) {
            const XEvent ev = m_cola.front().ev;
            m_cola.pop_front();
            contestar(ev);
        }
        if (m_cola.size() != m_dichos) {
            m_dichos = m_cola.size();
            decir("pendientes %lu", m_dichos);
        }
        return m_cola.empty() ? -1 : m_cola.front().cuando - ahora();
    }

private:
    bool pendiente(int tipo, Window w) const
    {
        for (const Pedido& p : m_cola)
            if (p.ev.type == tipo && ventanaDe(p.ev) == w)
                return true;
        return false;
    }

    void contestar(const XEvent& ev)
    {
        const Window w = ventanaDe(ev);
        if (ev.type == MapRequest) {
            ponerEstado(w, NormalState);
            XMapWindow(m_d, w);
            m_mostradas.insert(w);
            decir("muestra 0x%lx", w);
        } else if (ev.type == UnmapNotify) {
            XDeleteProperty(m_d, w, m_wmState);
            if (m_mostradas.erase(w)) {
                XUnmapWindow(m_d, w);
                decir("retira 0x%lx", w);
            }
        } else if (ev.type == ClientMessage) {
            ponerEstado(w, IconicState);
            if (m_mostradas.erase(w))
                XUnmapWindow(m_d, w);
            decir("minimiza 0x%lx", w);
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
            XConfigureWindow(m_d, w, unsigned(r.value_mask), &c);
        }
    }

    void ponerEstado(Window w, long estado)
    {
        const long valor[2] = {estado, None};
        XChangeProperty(m_d, w, m_wmState, m_wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(valor), 2);
    }

    Display* m_d;
    double m_tarda;
    Atom m_wmState;
    Atom m_cambiarEstado;
    std::deque<Pedido> m_cola;
    std::set<Window> m_mostradas;
    std::size_t m_dichos = 0;
};

double numero(const char* texto)
{
    char* fin = nullptr;
    const double n = std::strtod(texto, &fin);
    if (fin == texto || *fin || n < 0) {
        std::fprintf(stderr, "no es un número: %s\n", texto);
        std::exit(2);
    }
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    int pierde = 0;
    double pierdeDurante = -1;
    double tarda = 0;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && !std::strcmp(argv[i], "--pierde"))
            pierde = int(numero(argv[++i]));
        else if (i + 1 < argc && !std::strcmp(argv[i], "--pierde-durante"))
            pierdeDurante = numero(argv[++i]);
        else if (i + 1 < argc && !std::strcmp(argv[i], "--tarda"))
            tarda = numero(argv[++i]);
        else {
            std::fprintf(stderr, "uso: %s [--pierde N] [--pierde-durante S] [--tarda S]\n", argv[0]);
            return 2;
        }
    }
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
    Gestor gestor(d, tarda);
    int perdidos = 0;
    double pierdeHasta = -1;
    for (;;) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            bool perder = false;
            if (ev.type == MapRequest) {
                if (pierdeDurante >= 0 && pierdeHasta < 0)
                    pierdeHasta = ahora() + pierdeDurante;
                perder = perdidos < pierde || ahora() < pierdeHasta;
                perdidos += perder;
            }
            gestor.recibir(ev, perder);
        }
        const double espera = gestor.responder();
        XFlush(d);
        if (XPending(d))
            continue;
        fd_set listos;
        FD_ZERO(&listos);
        FD_SET(ConnectionNumber(d), &listos);
        timeval t{};
        if (espera >= 0) {
            t.tv_sec = long(espera);
            t.tv_usec = long((espera - double(t.tv_sec)) * 1e6);
        }
        select(ConnectionNumber(d) + 1, &listos, nullptr, nullptr, espera >= 0 ? &t : nullptr);
    }
}
