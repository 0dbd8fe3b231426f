// What a user sees after a key press, as the X server sees it: presses a key
// (X test extension) and writes, in milliseconds from the press, every change
// of the screen, of the pointer's picture and every new window, and how long
// the program's window took to answer the window manager's ping (a window that
// does not answer is frozen). It stops once the screen has been still for a
// while, or at the time limit.
//
//   corvo_asentado --ventana ID (--tecla Return | --clic X,Y) [--quieto 400] [--limite 30000]
//                  [--ping 10] [--hasta-ventana] [--zona X,Y,ANCHO,ALTO]
//
// --ventana   the program's window (its id, as xdotool gives it): it is pinged
// --tecla     an X key name, with modifiers joined by "+" ("ctrl+F6")
// --clic      instead of a key, a click of the first button at X,Y of the screen
// --quieto    how long the screen must stay still to count as settled (ms)
// --hasta-ventana  also wait until a new window shows (a message box)
// --zona      a part of the screen (the rows of a list): the first time a
//             drawing changes a pixel of it is written, and the screen is not
//             settled before it
//
// Output, one event a line (times in ms from the key press):
//   pantalla T X Y ANCHO ALTO   a part of the screen was drawn
//   cursor T NOMBRE ANCHO ALTO XHOT YHOT   the pointer's picture changed
//   ventana T ID                 a window was mapped
//   ping T ESPERA                a ping sent at T was answered ESPERA ms later
//   zona T                       the first change of a pixel of the zone
//   fin T                        the last event seen
// The X libraries' damage and test extensions are declared here, so only the
// base X and XFixes development files are needed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern "C" {
typedef XID Damage;
Bool XDamageQueryExtension(Display*, int* eventBase, int* errorBase);
Damage XDamageCreate(Display*, Drawable, int level);
Bool XTestQueryExtension(Display*, int*, int*, int*, int*);
int XTestFakeKeyEvent(Display*, unsigned int keycode, Bool isPress, unsigned long delay);
int XTestFakeMotionEvent(Display*, int screen, int x, int y, unsigned long delay);
int XTestFakeButtonEvent(Display*, unsigned int button, Bool isPress, unsigned long delay);
}

namespace {

constexpr int kDamageReportRawRectangles = 0;

struct DamageNotify {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Drawable drawable;
    Damage damage;
    int level;
    Bool more;
    Time timestamp;
    XRectangle area;
    XRectangle geometry;
};

double ahora()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

int uso()
{
    std::fprintf(stderr, "uso: corvo_asentado --ventana ID (--tecla TECLA | --clic X,Y) [--quieto MS] [--limite MS] [--ping MS] "
                         "[--hasta-ventana]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Window ventana = 0;
    std::string tecla;
    int clicX = -1, clicY = -1;
    double quieto = 400, limite = 30000, cadaPing = 10;
    bool hastaVentana = false;
    struct {
        int x = 0, y = 0, ancho = 0, alto = 0;
    } zona;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto valor = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--ventana" && (v = valor()))
            ventana = Window(std::strtoul(v, nullptr, 0));
        else if (a == "--tecla" && (v = valor()))
            tecla = v;
        else if (a == "--clic" && (v = valor()) && std::sscanf(v, "%d,%d", &clicX, &clicY) == 2)
            ;
        else if (a == "--quieto" && (v = valor()))
            quieto = std::atof(v);
        else if (a == "--limite" && (v = valor()))
            limite = std::atof(v);
        else if (a == "--ping" && (v = valor()))
            cadaPing = std::atof(v);
        else if (a == "--hasta-ventana")
            hastaVentana = true;
        else if (a == "--zona" && (v = valor()) && std::sscanf(v, "%d,%d,%d,%d", &zona.x, &zona.y, &zona.ancho, &zona.alto) == 4)
            ;
        else
            return uso();
    }
    if (!ventana || (tecla.empty() && clicX < 0))
        return uso();

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no se pudo abrir la pantalla\n");
        return 1;
    }
    int damageEvento = 0, damageError = 0, fixesEvento = 0, fixesError = 0, x1, x2, x3, x4;
    if (!XDamageQueryExtension(d, &damageEvento, &damageError) || !XFixesQueryExtension(d, &fixesEvento, &fixesError)
        || !XTestQueryExtension(d, &x1, &x2, &x3, &x4)) {
        std::fprintf(stderr, "faltan extensiones del servidor X (DAMAGE, XFIXES, XTEST)\n");
        return 1;
    }
    const Window raiz = DefaultRootWindow(d);
    XDamageCreate(d, raiz, kDamageReportRawRectangles);
    XFixesSelectCursorInput(d, raiz, XFixesDisplayCursorNotifyMask);
    // (the toolkit answers pings to the root window's structure listeners)
    XSelectInput(d, raiz, SubstructureNotifyMask | StructureNotifyMask);
    const Atom protocolos = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);

    // The key and its modifiers, pressed in order and released backwards.
    std::vector<KeyCode> codigos;
    for (size_t desde = 0; !tecla.empty() && desde <= tecla.size();) {
        size_t hasta = tecla.find('+', desde);
        if (hasta == std::string::npos)
            hasta = tecla.size();
        std::string nombre = tecla.substr(desde, hasta - desde);
        if (nombre == "ctrl")
            nombre = "Control_L";
        else if (nombre == "shift")
            nombre = "Shift_L";
        else if (nombre == "alt")
            nombre = "Alt_L";
        const KeySym ks = XStringToKeysym(nombre.c_str());
        const KeyCode kc = ks == NoSymbol ? 0 : XKeysymToKeycode(d, ks);
        if (!kc) {
            std::fprintf(stderr, "tecla desconocida: %s\n", nombre.c_str());
            return 2;
        }
        codigos.push_back(kc);
        desde = hasta + 1;
    }
    if (clicX >= 0)
        XTestFakeMotionEvent(d, -1, clicX, clicY, CurrentTime);
    XSync(d, False);
    // what was pending before the press is not the press's
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
    }
    // the zone's pixels before the press, compared at every drawing on it until one differs
    auto pixeles = [&] {
        std::string bytes;
        if (XImage* img = XGetImage(d, raiz, zona.x, zona.y, unsigned(zona.ancho), unsigned(zona.alto), AllPlanes, ZPixmap)) {
            bytes.assign(img->data, size_t(img->bytes_per_line) * size_t(img->height));
            XDestroyImage(img);
        }
        return bytes;
    };
    const bool conZona = zona.ancho > 0 && zona.alto > 0;
    const std::string zonaAntes = conZona ? pixeles() : std::string();
    bool zonaCambiada = !conZona;

    const double t0 = ahora();
    for (KeyCode kc : codigos)
        XTestFakeKeyEvent(d, kc, True, CurrentTime);
    for (auto it = codigos.rbegin(); it != codigos.rend(); ++it)
        XTestFakeKeyEvent(d, *it, False, CurrentTime);
    if (clicX >= 0) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    XFlush(d);

    std::map<long, double> pings;  // sequence -> time sent
    long secuencia = 0;
    double proximoPing = 0, ultimoCambio = 0, ultimo = 0;
    bool ventanaNueva = false;
    std::string cursorAnterior;
    const int fd = ConnectionNumber(d);
    for (;;) {
        const double t = ahora() - t0;
        if (t > limite)
            break;
        // settled: still for a while, and the window answers again (and the
        // zone changed, when one is watched)
        const bool responde = pings.empty() || pings.begin()->second > t - 2 * cadaPing - 20;
        if (t - ultimoCambio > quieto && responde && (!hastaVentana || ventanaNueva) && zonaCambiada)
            break;
        if (cadaPing > 0 && t >= proximoPing) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = ventana;
            e.xclient.message_type = protocolos;
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(ping);
            e.xclient.data.l[1] = ++secuencia;
            e.xclient.data.l[2] = long(ventana);
            XSendEvent(d, ventana, False, NoEventMask, &e);
            XFlush(d);
            pings[secuencia] = t;
            proximoPing = t + cadaPing;
        }
        if (!XPending(d)) {
            pollfd p{fd, POLLIN, 0};
            const double espera = cadaPing > 0 ? proximoPing - (ahora() - t0) : 20;
            poll(&p, 1, espera > 0 ? int(espera) + 1 : 0);
            if (!XPending(d))
                continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        const double te = ahora() - t0;
        if (e.type == damageEvento) {
            const auto* n = reinterpret_cast<const DamageNotify*>(&e);
            std::printf("pantalla %.1f %d %d %d %d\n", te, n->area.x, n->area.y, n->area.width, n->area.height);
            ultimoCambio = ultimo = te;
            if (!zonaCambiada && n->area.x < zona.x + zona.ancho && zona.x < n->area.x + n->area.width
                && n->area.y < zona.y + zona.alto && zona.y < n->area.y + n->area.height && pixeles() != zonaAntes) {
                zonaCambiada = true;
                std::printf("zona %.1f\n", te);
            }
        } else if (e.type == fixesEvento + XFixesCursorNotify) {
            XFixesCursorImage* img = XFixesGetCursorImage(d);
            if (img) {
                // an animated pointer changes picture all the time: only a
                // change of kind is written
                char tipo[160];
                std::snprintf(tipo, sizeof tipo, "%s %d %d %d %d", img->name && *img->name ? img->name : "-", img->width,
                              img->height, img->xhot, img->yhot);
                if (cursorAnterior != tipo)
                    std::printf("cursor %.1f %s\n", te, tipo);
                cursorAnterior = tipo;
                XFree(img);
            }
            ultimo = te;
        } else if (e.type == MapNotify) {
            std::printf("ventana %.1f %lu\n", te, e.xmap.window);
            ventanaNueva = true;
            ultimoCambio = ultimo = te;
        } else if (e.type == ClientMessage && e.xclient.message_type == protocolos && Atom(e.xclient.data.l[0]) == ping) {
            auto it = pings.find(e.xclient.data.l[1]);
            if (it != pings.end()) {
                std::printf("ping %.1f %.1f\n", it->second, te - it->second);
                pings.erase(it);
            }
        }
        std::fflush(stdout);
    }
    // pings never answered: the window was frozen until the end
    for (const auto& [s, enviado] : pings)
        std::printf("ping %.1f %.1f sin-respuesta\n", enviado, ahora() - t0 - enviado);
    std::printf("fin %.1f\n", ultimo);
    XCloseDisplay(d);
    return 0;
}
