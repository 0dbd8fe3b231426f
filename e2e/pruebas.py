#!/usr/bin/env python3
"""End-to-end tests: the real program driven with real X events.

    pruebas.py --programa build/bin GRUPO [CASO...]

Each group runs under its own X server, with one copy of the program that
goes from case to case; a case that ends the program (or leaves it in
another state than the main window alone and active) fails, and the next
case starts a fresh copy. The last line reads "N passed, M failed".
"""
import argparse
import os
from contextlib import closing
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from corvo_e2e import LIMITE, Corvo, Fallo, Pantalla, esperar  # noqa: E402


def tw(twips):
    """Twips of the window layouts in pixels."""
    return round(twips / 15)


# ---- what every case checks ----------------------------------------------------------

def esc_en(c, detras, abrir):
    """abrir() shows a dialog or message box over the window detras; Esc closes
    it, the program lives and detras is there and takes the keys again."""
    antes = c.ventanas()
    abrir()
    caja = c.nueva_ventana(antes)
    c.activa(caja)
    c.x.teclas("Escape")
    c.sin_ventana(caja)
    c.activa(detras)
    esperar(lambda: detras in c.ventanas(), "la ventana de detrás, abierta")
    return caja


def cerrar_con_esc(c, ventana):
    c.activa(ventana)
    c.x.teclas("Escape")
    c.sin_ventana(ventana)


def minimizar_modal(c, ventana, cerrar, reabrir):
    """The window manager is asked to minimise a modal window (as its title
    bar's button or a task bar does), and the user goes back to the main
    window: the modal window is there again, in front and taking the keys
    (openbox minimises it with the window it belongs to, and brings both back
    together; a window minimised alone comes back by itself), and closes
    with Esc; then the main window takes the keys."""
    c.x.xdo("windowminimize", str(ventana))
    c.x.xdo("windowactivate", str(c.principal), comprobar=False)
    esperar(lambda: ventana in c.ventanas(), "que la ventana modal vuelva")
    cerrar(ventana)
    c.activa(c.principal)
    cerrar(reabrir())


# ---- the windows ---------------------------------------------------------------------

def menu(c, entrada, elemento):
    """Alt and the bar entry's letter opens its drop-down; then the item's letter."""
    c.activa(c.principal)
    antes = c.ventanas()
    c.x.teclas("alt+" + entrada)
    desplegable = c.nueva_ventana(antes)
    c.x.teclas(elemento)
    c.sin_ventana(desplegable)


def opciones(c):
    c.activa(c.principal)
    c.x.teclas("F9")
    o = c.ventana("^Opciones$")
    c.activa(o)
    return o


def disenador(c):
    """Herramientas > Diseñador de facturas: the options window, on its
    printing page, opens the designer over it."""
    menu(c, "h", "d")
    d = c.ventana("Diseñador de facturas$")
    c.activa(d)
    return d


def cerrar_disenador(c, d):
    cerrar_con_esc(c, d)
    cerrar_con_esc(c, c.ventana("^Opciones$"))


def respaldo(c):
    c.activa(c.principal)
    c.x.teclas("F6")
    r = c.ventana("^Respaldo de información$")
    c.activa(r)
    return r


def acerca(c):
    menu(c, "y", "c")  # Ayuda > Acerca de...
    a = c.ventana("^Acerca de Orvantis Software$")
    c.activa(a)
    return a


# Options window: pages in the tree, the printing page's detail line box, the VAT list page.
def opciones_lineas_de_detalle(c):
    o = opciones(c)
    c.x.teclas("End")  # the printing page, last of the tree
    c.clic(o, tw(1770 + 2280 + 225), tw(405 + 3240 + 142))  # txtLinDetalle
    c.x.teclas("ctrl+a", "4", "5")
    esc_en(c, o, lambda: c.x.teclas("Tab"))  # "La cantidad de lineas de detalle debe ser..."
    cerrar_con_esc(c, o)


def opciones_teclas_de_edicion(c):
    """Ctrl+A, C, X, V and Z in the detail-line box, whose key filter takes
    digits only: they select, copy, cut, paste and undo."""
    o = opciones(c)
    c.x.teclas("End")  # the printing page, last of the tree
    c.clic(o, tw(1770 + 2280 + 225), tw(405 + 3240 + 142))  # txtLinDetalle
    antes = texto_de_la_caja(c)
    c.x.teclas("End", "ctrl+a", "2", "5")
    esperar(lambda: texto_de_la_caja(c) == "25", 'Líneas con "25" tras Ctrl+A y 25 (tenía "%s")' % antes)
    c.x.teclas("ctrl+a", "ctrl+c")
    esperar(lambda: c.x.portapapeles() == "25", 'Ctrl+C copia "25"')
    c.x.teclas("ctrl+x", "7")  # cut: the box empty, a digit goes in
    esperar(lambda: texto_de_la_caja(c) == "7", 'Líneas con "7" tras Ctrl+X y 7')
    esperar(lambda: c.x.portapapeles() == "25", 'Ctrl+X deja "25" en el portapapeles')
    c.x.teclas("ctrl+a", "ctrl+v")
    esperar(lambda: texto_de_la_caja(c) == "25", 'Líneas con "25" tras Ctrl+V')
    c.x.teclas("ctrl+z")
    esperar(lambda: texto_de_la_caja(c) == "7", 'Líneas con "7" tras Ctrl+Z')
    cerrar_con_esc(c, o)


def opciones_no_se_puede_borrar(c):
    o = opciones(c)
    c.clic(o, tw(1770 + 60 + 1500), tw(405 + 345 + 400))  # the one VAT row
    esc_en(c, o, lambda: c.clic(o, tw(1770 + 60 + 2 * 1275 + 600), tw(405 + 3840 + 180)))  # Eliminar
    cerrar_con_esc(c, o)


def opciones_minimizada(c):
    minimizar_modal(c, opciones(c), lambda v: cerrar_con_esc(c, v), lambda: opciones(c))


# Invoice designer, its two dialogs and its file dialogs.
BOTON_DISENADOR = {  # centre of each button of the bar, in pixels
    "abrir": (tw(30 + 120) + 64, tw(180) + 12),
    "guardar": (tw(30 + 120) + 64, tw(570) + 12),
    "etiqueta": (tw(30 + 4440) + 64, tw(180) + 12),
    "campos": (tw(30 + 4440) + 64, tw(570) + 12),
}


def disenador_dialogos_de_archivo(c):
    d = disenador(c)
    for boton in ("guardar", "abrir"):
        esc_en(c, d, lambda: c.clic(d, *BOTON_DISENADOR[boton]))
    cerrar_disenador(c, d)


def completar_proc(c):
    """"/proc/" typed in the active file dialog's name box: its completion
    lists the folders of /proc (the dialog reads the folder) and Esc closes
    it."""
    antes = c.ventanas()
    c.x.escribir("/proc/")
    completado = c.nueva_ventana(antes)
    c.x.teclas("Escape")
    c.sin_ventana(completado)


def cerrar_tras_completar(c, dialogo):
    """Esc until the file dialog closes. The completion of its name box hides
    while the folder typed is being read and shows again once it is read; an
    Esc then closes the completion, not the dialog: one more Esc each time
    the program's windows changed. An Esc pressed while the completion is
    hidden for the reading goes to the completion, which then changes no
    window: after a short idle wait the Esc is pressed again, a few times at
    most (the program, answering, closes the dialog within them)."""
    sin_cambio = 0
    while dialogo in c.ventanas():
        c.activa(dialogo)
        antes = set(c.ventanas())
        c.x.teclas("Escape")
        try:
            esperar(lambda: set(c.ventanas()) != antes, "que el Esc cierre la ventana %d o su lista" % dialogo,
                    min(LIMITE, 5))
            sin_cambio = 0
        except Fallo:
            sin_cambio += 1
            if sin_cambio >= 6:
                raise


def disenador_ocultar_campo(c):
    d = disenador(c)
    # "Descuento" on the page: double-click asks "Desea ocultar el campo seleccionado?".
    esc_en(c, d, lambda: c.clic(d, tw(30 + 180 + 5880 + 800), tw(840 + 270 + 5700 + 120), veces=2))
    cerrar_disenador(c, d)


def disenador_etiqueta(c):
    d = disenador(c)
    antes = c.ventanas()
    c.clic(d, *BOTON_DISENADOR["etiqueta"])
    e = c.nueva_ventana(antes)
    if c.x.nombre(e) != "Insertar etiqueta de texto":
        raise Fallo("se esperaba el diálogo de etiquetas, se abrió " + c.x.nombre(e))
    c.activa(e)
    # "Agregar" with no text: "Debe ingresar el contenido de la etiqueta."
    esc_en(c, e, lambda: c.clic(e, tw(90 + 4560 + 667), tw(30 + 480 + 157)))
    cerrar_con_esc(c, e)
    c.activa(d)
    antes = c.ventanas()
    c.clic(d, *BOTON_DISENADOR["campos"])
    a = c.nueva_ventana(antes)
    cerrar_con_esc(c, a)
    c.activa(d)
    cerrar_disenador(c, d)


def disenador_nota_deja_pasar_el_clic(c):
    """A paste cut to the label box says so in a notice under the box, which
    covers the width box below it; a click there reaches the width box (it
    takes the focus) and puts the notice away."""
    d = disenador(c)
    antes = c.ventanas()
    c.clic(d, *BOTON_DISENADOR["etiqueta"])
    e = c.nueva_ventana(antes)
    c.activa(e)
    c.x.copiar("x" * 150)  # the box takes 100
    antes = c.ventanas()
    c.x.teclas("ctrl+v")
    nota = c.nueva_ventana(antes)
    nx, ny, nancho, nalto = c.x.cliente(nota)
    ex, ey, _, _ = c.x.cliente(e)
    # txtSize, in the dialog's client area: its middle, where the notice covers it
    x, arriba, abajo = ex + tw(90 + 2880 + 300), ey + tw(30 + 930), ey + tw(30 + 930 + 315)
    y = (max(arriba, ny) + min(abajo, ny + nalto)) // 2
    if not (nx <= x < nx + nancho and ny <= y < ny + nalto and arriba <= y < abajo):
        raise Fallo("la nota (%d,%d %dx%d) no cubre la caja del tamaño (x %d, y %d-%d)"
                    % (nx, ny, nancho, nalto, x, arriba, abajo))
    c.x.xdo("mousemove", str(x), str(y))
    c.x.xdo("click", "1")
    c.sin_ventana(nota)
    esperar(lambda: texto_de_la_caja(c) == "75", 'la caja del tamaño con su "75" (el clic la alcanzó)')
    cerrar_con_esc(c, e)
    c.activa(d)
    cerrar_disenador(c, d)


def disenador_minimizado(c):
    minimizar_modal(c, disenador(c), lambda v: cerrar_disenador(c, v), lambda: disenador(c))


# Backup window: the folder dialog of each page and the restore page's message.
def respaldo_examinar(c):
    r = respaldo(c)
    esc_en(c, r, lambda: c.clic(r, tw(2100 + 3870 + 555), tw(60 + 2595 + 165)))
    cerrar_con_esc(c, r)


def respaldo_examinar_proc(c):
    """"Examinar", "/proc/" typed in the chooser's name box: its completion
    lists the folders of /proc (the chooser reads the folder, and /proc/kmsg,
    whose reading waits for the kernel's next message, is among the first it
    lists), and the program goes on answering: Esc closes the completion,
    then the chooser, then the backup window."""
    r = respaldo(c)
    antes = c.ventanas()
    c.clic(r, tw(2100 + 3870 + 555), tw(60 + 2595 + 165))
    selector = c.nueva_ventana(antes)
    c.activa(selector)
    completar_proc(c)
    cerrar_tras_completar(c, selector)
    c.activa(r)
    cerrar_con_esc(c, r)


def respaldo_recuperar(c):
    r = respaldo(c)
    c.clic(r, tw(120 + 180 + 750), tw(60 + 1020 + 210))  # the restore page
    # "Recuperar" with no backup in the folder: a message.
    esc_en(c, r, lambda: c.clic(r, tw(2100 + 180 + 850), tw(60 + 3150 + 187)))
    esc_en(c, r, lambda: c.clic(r, tw(2100 + 3870 + 555), tw(60 + 2595 + 165)))  # its folder dialog
    cerrar_con_esc(c, r)


def respaldo_minimizado(c):
    minimizar_modal(c, respaldo(c), lambda v: cerrar_con_esc(c, v), lambda: respaldo(c))


def acerca_minimizada(c):
    minimizar_modal(c, acerca(c), lambda v: cerrar_con_esc(c, v), lambda: acerca(c))


# Sale window (F8): the access key of "Cantidad", then typing; paste into the box.
# The sale window's Cantidad box, in the main window at its first size.
CANTIDAD = (665, 278)


# The main window's area for its windows, inside its edges (at its first
# size): one grey while no window is open there. The rest of the main window
# (a toolbar button under the pointer or pressed for an open window) is no
# sign of the sale window.
AREA_DE_VENTANAS = (12, 100, 770, 430)


def area_de_ventanas(c):
    return c.x.imagen(c.principal, *AREA_DE_VENTANAS)


def ventas(c):
    """Opens the sale window; returns how the main window's area for its
    windows looks without it."""
    c.activa(c.principal)
    # (a window just closed over it, as the calculator, may not be repainted yet)
    vacia = esperar(lambda: (lambda i: i if colores(i) == 1 else None)(area_de_ventanas(c)),
                    "la ventana principal sin otras ventanas")
    c.x.teclas("F8")
    # The window is a child of the main window: it shows inside it.
    esperar(lambda: area_de_ventanas(c) != vacia, "la ventana de ventas")
    return vacia


def sin_ventas(c, vacia):
    esperar(lambda: area_de_ventanas(c) == vacia, "la ventana principal sin la de ventas")


def cerrar_ventas(c, vacia):
    c.x.teclas("F8")  # shows and hides the sale window
    sin_ventas(c, vacia)


def texto_de_la_caja(c):
    """The text of the box with the focus, read through the selection."""
    c.x.teclas("End", "shift+Home")
    return c.x.seleccion()


def ventas_alt_c_y_cinco(c):
    vacia = ventas(c)
    c.clic(c.principal, *CANTIDAD)
    esperar(lambda: texto_de_la_caja(c) == "1", 'Cantidad con su "1"')
    c.x.teclas("Tab")  # the focus elsewhere; Alt+C brings it back
    c.x.teclas("alt+c")
    c.x.teclas("5")
    esperar(lambda: texto_de_la_caja(c) == "5", 'Cantidad con "5" (el 5 tras Alt+C)')
    # A letter is filtered out by the box, and opens no menu.
    c.x.teclas("h")
    esperar(lambda: texto_de_la_caja(c) == "5", "Cantidad sin cambio tras una letra")
    if c.ventanas() != [c.principal]:
        raise Fallo("la tecla h abrió una ventana")
    cerrar_ventas(c, vacia)


def ventas_pegar(c):
    vacia = ventas(c)
    c.clic(c.principal, *CANTIDAD)
    esperar(lambda: texto_de_la_caja(c) == "1", 'Cantidad con su "1"')
    # Valid text goes in; text the box's filter refuses is not taken at all.
    # Control characters are not taken, the rest is.
    for pegado, donde, queda in (("15", ["Home", "shift+End"], "15"), ("2x", ["End"], "15"),
                                 ("07", ["End"], "1507"), ("3\t4\x07", ["Home", "shift+End"], "34")):
        c.x.copiar(pegado)
        c.x.teclas(*donde, "ctrl+v")
        esperar(lambda: texto_de_la_caja(c) == queda, 'Cantidad con "%s" tras pegar "%s"' % (queda, pegado))
    cerrar_ventas(c, vacia)


# Full screen (F11) held down.
def geometria(c, ventana):
    """(x, y, width, height) of a window's client area on the screen."""
    salida = c.x.xdo("getwindowgeometry", str(ventana))
    pos = salida.split("Position:")[1].split("(")[0].strip().split(",")
    tam = salida.split("Geometry:")[1].strip().split("x")
    return int(pos[0]), int(pos[1]), int(tam[0]), int(tam[1])


def pantalla_completa_mantenida(c):
    p = c.principal
    c.activa(p)
    _, _, ancho, alto = geometria(c, p)
    pantalla = (0, 0, 1280, 1024)
    visto = {"completa": False, "salio": False}

    def mirar():
        completa = geometria(c, p) == pantalla
        visto["salio"] = visto["salio"] or (visto["completa"] and not completa)
        visto["completa"] = visto["completa"] or completa
    c.x.mantener("F11", 12, durante=mirar)
    if visto["salio"]:
        raise Fallo("la pantalla completa se alternó mientras F11 seguía pulsada")
    esperar(lambda: geometria(c, p) == pantalla, "la pantalla completa")
    c.activa(p)
    c.x.teclas("F11")
    # Back to its normal size, with its title bar on the screen.
    esperar(lambda: geometria(c, p)[2:] == (ancho, alto) and geometria(c, p)[1] > 0,
            "la ventana principal de nuevo en su tamaño normal (%dx%d)" % (ancho, alto))


# Account window (F7), a child of the main window: its customer picker,
# over its list, closes with Esc. The calculator (F5), a window of its own,
# closes with its own key, F5.
SELECCIONAR_CLIENTE = (154, 126)  # its button, in the main window at its first size
LISTA_ESTADOS = (10, 150, 780, 340)  # its list, where the picker shows


def estados_selector(c):
    c.activa(c.principal)
    vacia = c.x.imagen(c.principal)
    c.x.teclas("F7")
    esperar(lambda: c.x.imagen(c.principal) != vacia, "la ventana de estados de cuenta")
    lista = c.x.imagen(c.principal, *LISTA_ESTADOS)
    c.clic(c.principal, *SELECCIONAR_CLIENTE)
    esperar(lambda: c.x.imagen(c.principal, *LISTA_ESTADOS) != lista, "el selector de clientes")
    c.x.teclas("Escape")
    esperar(lambda: c.x.imagen(c.principal, *LISTA_ESTADOS) == lista, "la lista de estados sin el selector")
    c.x.teclas("F7")  # shows and hides the account window
    esperar(lambda: c.x.imagen(c.principal) == vacia, "la ventana principal sin la de estados")


# The cash sheet's boxes ("Caja" on the account window): one click on a
# field of the time box, then digits, replace the field.
CAJA = (SELECCIONAR_CLIENTE[0] - 104, SELECCIONAR_CLIENTE[1])  # the "Caja" button
HASTA_HORA = (SELECCIONAR_CLIENTE[0] + 358, SELECCIONAR_CLIENTE[1])  # "23:59", its left edge
MINUTOS, HORAS = 27, 12  # the middle of each field, from the box's left edge


def estados_caja_hora(c):
    c.activa(c.principal)
    vacia = c.x.imagen(c.principal)
    c.x.teclas("F7")
    esperar(lambda: c.x.imagen(c.principal) != vacia, "la ventana de estados de cuenta")
    c.clic(c.principal, *CAJA)
    x, y = HASTA_HORA

    def campo(dx):
        """The field's text, read by selecting it with a double click. A
        click on the other field goes first: a click at the same place just
        before the double click (the one that chose the field, when the
        digits came quickly after it) makes it a triple click, which
        selects the whole box."""
        c.clic(c.principal, x + (HORAS if dx == MINUTOS else MINUTOS), y)
        c.clic(c.principal, x + dx, y, veces=2)
        return c.x.seleccion()
    esperar(lambda: campo(MINUTOS) == "59", 'los minutos "59" de "hasta las"')
    c.clic(c.principal, x + HORAS, y)
    c.x.teclas("0", "8")
    esperar(lambda: campo(HORAS) == "08", 'la hora "08" tras un clic y 08')
    c.clic(c.principal, x + MINUTOS, y)
    c.x.teclas("1", "5")
    esperar(lambda: campo(MINUTOS) == "15", 'los minutos "15" tras un clic y 15')
    c.x.teclas("F7")  # shows and hides the account window
    esperar(lambda: c.x.imagen(c.principal) == vacia, "la ventana principal sin la de estados")


def calculadora(c):
    c.activa(c.principal)
    c.x.teclas("F5")
    calc = c.ventana("^Calculadora - Orvantis$")
    c.activa(calc)
    c.x.teclas("F5")
    c.sin_ventana(calc)


# ---- the windows' sizes and frames, as the window manager makes them ---------------

# The program folder of the run (main sets it): cases that need a screen of
# another size start a copy of their own there.
PROGRAMA = None


def otra_pantalla(tamano, caso):
    """Runs caso(c) on a copy of the program started on a screen of its own."""
    x = Pantalla(tamano)
    otro = None
    try:
        otro = Corvo(x, PROGRAMA, preparar_datos)
        caso(otro)
    finally:
        if otro is not None:
            otro.cerrar()
            otro.borrar()
        x.cerrar()


def exterior(c, ventana):
    """The window's outer rectangle, once the window manager has framed it."""
    return esperar(lambda: c.x.exterior(ventana), "el marco de la ventana %d" % ventana)


def ajuste(c, carpeta_config, clave):
    """A value of the program's settings file (None when it is not there)."""
    for raiz, _, archivos in os.walk(carpeta_config):
        for nombre in archivos:
            if nombre.endswith(".ini"):
                with open(os.path.join(raiz, nombre), encoding="utf-8", errors="replace") as f:
                    for linea in f:
                        if linea.strip().startswith(clave + "="):
                            return linea.split("=", 1)[1].strip()
    return None


def principal_tamano_exterior(c):
    """The main window's first size is its outer size, frame included: 800x600
    and centred on screens of 1024 and 1280 pixels, with full screen stored as
    12000x9000 twips and left back to 800x600; maximised on a screen of 800,
    and 640x480 once restored."""
    def normal(d):
        ancho, alto = d.x.ancho, d.x.alto
        p = d.principal
        esperar(lambda: d.x.exterior(p) == ((ancho - 800) // 2, (alto - 600) // 2, 800, 600),
                "la ventana principal de 800x600 centrada (es %s)" % (d.x.exterior(p),))
        d.activa(p)
        d.x.teclas("F11")
        esperar(lambda: d.x.cliente(p) == (0, 0, ancho, alto), "la pantalla completa")
        guardado = (ajuste(d, os.path.join(d.carpeta, "config"), "PantCompW"),
                    ajuste(d, os.path.join(d.carpeta, "config"), "PantCompH"))
        if guardado != ("12000", "9000"):
            raise Fallo("PantCompW/PantCompH guardados: %s/%s" % guardado)
        d.activa(p)
        d.x.teclas("F11")
        esperar(lambda: (d.x.exterior(p) or (0, 0, 0, 0))[2:] == (800, 600),
                "la ventana principal de nuevo de 800x600 (es %s)" % (d.x.exterior(p),))

    def maximizada(d):
        p = d.principal
        esperar(lambda: d.x.maximizada(p) and d.x.exterior(p) == (0, 0, d.x.ancho, d.x.alto),
                "la ventana principal maximizada en toda la pantalla (es %s)" % (d.x.exterior(p),))
        # restored, it takes the outer size it was given before it was maximised: 640x480
        # (a double click on the title bar, as a user restores it in openbox)
        d.x.xdo("mousemove", str(d.x.ancho // 2), "8")
        d.x.xdo("click", "--repeat", "2", "--delay", "80", "1")
        esperar(lambda: not d.x.maximizada(p) and (d.x.exterior(p) or (0, 0, 0, 0))[2:] == (640, 480),
                "la ventana principal restaurada de 640x480 (es %s)" % (d.x.exterior(p),))

    for tamano, caso in (("1024x768", normal), ("1280x1024", normal), ("800x600", maximizada)):
        try:
            otra_pantalla(tamano, caso)
        except Fallo as e:
            raise Fallo("pantalla de %s: %s" % (tamano, e))


def calculadora_borde_y_titulo(c):
    """The calculator opens with its right edge on the main window's, and its
    title bar shows its whole caption: the very pixels the window manager draws
    for the same title on a window with room to spare (an xmessage)."""
    c.activa(c.principal)
    c.x.teclas("F5")
    calc = c.ventana("^Calculadora - Orvantis$")
    c.activa(calc)
    px, _, pancho, _ = exterior(c, c.principal)
    esperar(lambda: sum(exterior(c, calc)[::2]) == px + pancho,
            "el borde derecho de la calculadora (%s) en el de la ventana principal (%s)"
            % (exterior(c, calc), exterior(c, c.principal)))
    barra = barra_de_titulo(c, calc)
    referencia = subprocess.Popen(["xmessage", "-geometry", "600x80+0+0", "-title", "Calculadora - Orvantis",
                                   "referencia"], env=c.x.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        ref = esperar(lambda: (c.x.buscar("--onlyvisible", "--class", "^Xmessage$") or [None])[0],
                      "la ventana de referencia")
        c.x.xdo("windowactivate", str(ref), comprobar=False)
        esperar(lambda: c.x.activa() == ref, "la ventana de referencia activa")
        titulo = tinta_del_titulo(barra_de_titulo(c, ref))
    finally:
        referencia.kill()
        referencia.wait()
    if not titulo or not contiene(barra, titulo):
        raise Fallo("el título de la calculadora no se ve entero")
    c.activar(calc)
    c.x.teclas("F5")
    c.sin_ventana(calc)


def apilamiento(c):
    """The windows the window manager stacks, from the bottom to the top."""
    r = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=c.x.env, capture_output=True, text=True)
    return [int(v, 16) for v in r.stdout.split("#", 1)[1].replace(",", " ").split()] if "#" in r.stdout else []


def calculadora_bajo_los_mensajes(c):
    """A message box is above the calculator: the calculator, on top of the
    main window, steps down while a question of the main window shows, and is
    on top again once it has been answered."""
    vacia = ventas(c)
    c.x.teclas("F5")
    calc = c.ventana("^Calculadora - Orvantis$")
    esperar(lambda: apilamiento(c)[-1:] == [calc], "la calculadora encima de todo")
    c.activar(c.principal)
    antes = c.ventanas()
    c.x.teclas("F9")  # "Al ingresar a las opciones del programa se cerrará el formulario de ventas..."
    caja = c.nueva_ventana(antes)
    c.activa(caja)
    esperar(lambda: calc in apilamiento(c) and apilamiento(c).index(caja) > apilamiento(c).index(calc),
            "la pregunta encima de la calculadora (apiladas %s; calculadora %d, pregunta %d)"
            % (apilamiento(c), calc, caja))
    c.x.teclas("Escape")  # No: the sale window stays
    c.sin_ventana(caja)
    c.activa(c.principal)
    esperar(lambda: apilamiento(c)[-1:] == [calc], "la calculadora encima de nuevo (apiladas %s)" % apilamiento(c))
    c.activar(calc)
    c.x.teclas("F5")
    c.sin_ventana(calc)
    c.activa(c.principal)
    cerrar_ventas(c, vacia)


def barra_de_titulo(c, ventana):
    """The pixels of the active window's title bar, as rows of RGB bytes."""
    x, y, ancho, _ = exterior(c, ventana)
    alto = c.x.cliente(ventana)[1] - y
    datos = c.x.imagen("root", x, y, ancho, alto)
    if len(datos) != ancho * alto * 3:
        raise Fallo("no se pudo leer la barra de título de la ventana %d" % ventana)
    return [datos[f * ancho * 3:(f + 1) * ancho * 3] for f in range(alto)]


def tinta_del_titulo(filas):
    """The block of a wide title bar that holds its caption: the columns whose
    pixels differ from the bar's own, leaving out the icon (the first eighth)
    and the buttons (the last fifth)."""
    ancho = len(filas[0]) // 3
    vacia = ancho // 8  # a column between the icon and the centred caption

    def tinta(col):
        return any(f[col * 3:col * 3 + 3] != f[vacia * 3:vacia * 3 + 3] for f in filas)
    columnas = [col for col in range(vacia, ancho - ancho // 5) if tinta(col)]
    if not columnas:
        return None
    return [f[columnas[0] * 3:(columnas[-1] + 1) * 3] for f in filas]


def contiene(filas, bloque):
    """Whether the block shows somewhere in the rows, at one place for all."""
    if len(bloque) != len(filas):
        return False
    largo = len(bloque[0])
    return any(all(f[x:x + largo] == b for f, b in zip(filas, bloque))
               for x in range(0, len(filas[0]) - largo + 1, 3))


# Sale window: its close box, and the program idle with it open.
VENTAS_CIERRE = (789, 94)     # the sale window's close box, in the main window at its first size
VENTAS_ARTICULO = (300, 165)  # the first row of its article list
VENTAS_PRIMERA_FILA = (12, 160, 700, 10)  # that row, across its columns
VENTAS_LINEAS = (12, 318, 770, 60)  # its list of sale lines


def colores(imagen):
    """How many colours the pixels of an image (rows of RGB bytes) have."""
    return len({imagen[i:i + 3] for i in range(0, len(imagen), 3)})


def zona_de_boton(x, y):
    """The square of a title bar's button around its centre."""
    return x - 6, y - 6, 12, 12


def clic_en_boton(c, x, y, reposo):
    """A click on a title bar's button at (x, y) of the main window, whose
    look with the pointer away is reposo: the pointer goes away until the
    program has drawn the button at rest, then onto it, and the click comes
    once the program has drawn it under the pointer (the toolkit knows which
    button a press is for only from a move it has seen)."""
    zona = zona_de_boton(x, y)
    c.x.xdo("mousemove", "--window", str(c.principal), "400", "300")
    esperar(lambda: c.x.imagen(c.principal, *zona) == reposo, "el botón con el puntero lejos")
    c.x.xdo("mousemove", "--window", str(c.principal), str(x), str(y))
    esperar(lambda: c.x.imagen(c.principal, *zona) not in (reposo, b""), "el botón bajo el puntero")
    c.x.xdo("click", "1")


def ventas_con_una_linea(c):
    """Opens the sale window and adds the first article with the quantity box;
    returns how the main window looks without the window, and the lines' list."""
    with closing(sqlite3.connect(os.path.join(c.carpeta, "Datos", "config.mdb"))) as db:
        iva = str(db.execute("SELECT id FROM Iva").fetchone()[0])
    with closing(sqlite3.connect(os.path.join(c.carpeta, "Datos", "articulos.mdb"))) as db:
        if not db.execute("SELECT 1 FROM Articulos WHERE codigo = 'A001'").fetchone():
            db.execute("INSERT INTO Articulos(codigo, codbarras1, nombre, stock, subtotal, idtipoiva) "
                       "VALUES ('A001', '7790001', 'Arroz largo', '10', '100', ?)", (iva,))
            db.commit()
    vacia = ventas(c)
    sin_lineas = c.x.imagen(c.principal, *VENTAS_LINEAS)
    # The list is filled after the window shows: its row is clicked once drawn,
    # and the quantity typed once its box has the focus.
    esperar(lambda: colores(c.x.imagen(c.principal, *VENTAS_PRIMERA_FILA)) > 2, "el artículo en la lista")
    c.clic(c.principal, *VENTAS_ARTICULO)
    c.clic(c.principal, *CANTIDAD)
    esperar(lambda: texto_de_la_caja(c) == "1", 'Cantidad con su "1", con el foco')
    c.x.teclas("Return")
    esperar(lambda: c.x.imagen(c.principal, *VENTAS_LINEAS) != sin_lineas, "la línea de la venta")
    return vacia, c.x.imagen(c.principal, *VENTAS_LINEAS)


def ventas_cuadro_de_cierre(c):
    """The sale window's close box with a line on the sale asks first: "No"
    (Esc) keeps the window and its line, "Sí" closes it."""
    vacia, con_linea = ventas_con_una_linea(c)
    reposo = c.x.imagen(c.principal, *zona_de_boton(*VENTAS_CIERRE))  # the pointer on Cantidad
    antes = c.ventanas()
    clic_en_boton(c, *VENTAS_CIERRE, reposo)
    caja = c.nueva_ventana(antes)
    c.activa(caja)
    c.x.teclas("Escape")
    c.sin_ventana(caja)
    c.activa(c.principal)
    if c.x.imagen(c.principal, *VENTAS_LINEAS) != con_linea:
        raise Fallo("la venta no quedó como estaba tras responder No")
    clic_en_boton(c, *VENTAS_CIERRE, reposo)
    caja = c.nueva_ventana(antes)
    c.activa(caja)
    c.x.teclas("shift+Tab", "space")  # "Sí", the button before the default "No"
    c.sin_ventana(caja)
    sin_ventas(c, vacia)


def tiempo_de_cpu(pid):
    """Seconds of processor time the process has used (user and system)."""
    with open("/proc/%d/stat" % pid) as f:
        campos = f.read().rsplit(")", 1)[1].split()
    return (int(campos[11]) + int(campos[12])) / os.sysconf("SC_CLK_TCK")


def reposo_con_ventas(c):
    """Idle with the sale window open and the pointer away from the windows,
    the program uses under 0.1 % of a core (CORVO_E2E_REPOSO seconds, 60 unless
    told; the sanitizer build, whose every wake costs several times more, is
    given CORVO_E2E_REPOSO_MAX by its CTest entry)."""
    segundos = float(os.environ.get("CORVO_E2E_REPOSO", "60"))
    maximo = float(os.environ.get("CORVO_E2E_REPOSO_MAX", "0.1"))  # per cent of a core
    vacia = ventas(c)
    c.x.xdo("mousemove", "0", "0")

    def quieto():
        # The window has settled once a second passes without processor time.
        antes = tiempo_de_cpu(c.proc.pid)
        time.sleep(1)
        return tiempo_de_cpu(c.proc.pid) == antes
    esperar(quieto, "el programa en reposo")
    inicio = tiempo_de_cpu(c.proc.pid)
    time.sleep(segundos)  # the measured span itself: nothing is waited for
    usado = tiempo_de_cpu(c.proc.pid) - inicio
    with open("/proc/loadavg") as f:
        carga = f.read().split()[:3]
    print("       reposo con la ventana de ventas: %.2f s de CPU en %.0f s (%.3f %%), carga %s"
          % (usado, segundos, 100 * usado / segundos, " ".join(carga)), flush=True)
    c.activa(c.principal)
    cerrar_ventas(c, vacia)
    if usado > segundos * maximo / 100:
        raise Fallo("en reposo usó %.3f %% de un núcleo (límite %.2f %%)" % (100 * usado / segundos, maximo))
# The mouse on the menus and lists.
VENTAS_BARRA = (120, 10)  # "Ventas" on the menu bar, in the main window


def puntero_aparte(c):
    """The pointer on the empty area of the main window, over nothing that
    changes its look when the pointer passes."""
    c.x.xdo("mousemove", "--window", str(c.principal), "700", "400")


def menu_devoluciones_con_clic(c):
    """A click on "Devoluciones" opens its submenu (the pointer already rests
    where the item shows, so that no move opens it first); a second click,
    the submenu open, keeps it open; a click on its "Contado" runs it: the
    account window shows."""
    c.activa(c.principal)
    puntero_aparte(c)
    vacia = c.x.imagen(c.principal)
    reposo = c.x.imagen(c.principal, 0, 0, 400, 20)  # the bar at rest
    antes = c.ventanas()
    c.clic(c.principal, *VENTAS_BARRA)
    d = c.nueva_ventana(antes)
    x, y, ancho, alto = geometria(c, d)
    fila = (alto - 2) // 3  # Ventas, Devoluciones, Estadísticas
    devoluciones = (x + ancho // 2, y + 1 + fila + fila // 2)
    c.x.teclas("Escape", "Escape")  # the drop-down, then the bar's keyboard mode
    c.sin_ventana(d)
    # F10 puts the bar into keyboard mode only once the second Escape has
    # taken it out (a slow program may still be on the first when the
    # drop-down has gone)
    for intento in range(3):
        try:
            esperar(lambda: c.x.imagen(c.principal, 0, 0, 400, 20) == reposo, "la barra de menús en reposo",
                    limite=LIMITE / 4)
            break
        except Fallo:
            # seen once with the sanitizers on a loaded machine: the bar still
            # in keyboard mode after the two Escapes; one more takes it out
            if intento == 2:
                raise
            c.x.teclas("Escape")
    c.x.xdo("mousemove", *map(str, devoluciones))
    c.x.teclas("F10")
    esperar(lambda: c.x.imagen(c.principal, 0, 0, 400, 20) not in (reposo, b""), "la barra de menús en modo teclado")
    c.x.teclas("Right", "Right", "Down")  # the drop-down opens under the pointer
    c.nueva_ventana(antes)
    antes = c.ventanas()
    c.x.xdo("click", "1")
    submenu = c.nueva_ventana(antes)
    sx, sy, sancho, salto = geometria(c, submenu)
    c.x.xdo("click", "1")
    # "Contado", the first of its two items: it runs only if the submenu is still there
    c.x.xdo("mousemove", str(sx + sancho // 2), str(sy + 1 + (salto - 2) // 4))
    c.x.xdo("click", "1")
    esperar(lambda: c.x.imagen(c.principal) != vacia, "la ventana de estados de cuenta (Devoluciones > Contado)")
    c.sin_ventana(submenu)
    puntero_aparte(c)
    c.x.teclas("F7")  # shows and hides the account window
    esperar(lambda: c.x.imagen(c.principal) == vacia, "la ventana principal sin la de estados")


HERRAMIENTAS_BARRA = (312, 10)  # "Herramientas" on the menu bar, in the main window


def menu_en_reposo_tras_un_dialogo(c):
    """A drop-down opened with a click, its first item ("Opciones") chosen with
    the keys, the pointer still on the bar's entry: the options window opens,
    the pointer goes over to it, Esc closes it, and the bar is at rest (its
    entry was left highlighted: the bar saw no pointer leave while the
    dialog blocked it)."""
    c.activa(c.principal)
    puntero_aparte(c)
    reposo = c.x.imagen(c.principal, 0, 0, 400, 20)
    antes = c.ventanas()
    c.clic(c.principal, *HERRAMIENTAS_BARRA)
    desplegable = c.nueva_ventana(antes)
    c.x.teclas("Down", "Return")
    c.sin_ventana(desplegable)
    o = c.ventana("^Opciones$")
    c.activa(o)
    x, y, ancho, alto = geometria(c, o)
    c.x.xdo("mousemove", str(x + ancho // 2), str(y + alto // 2))
    cerrar_con_esc(c, o)
    c.activa(c.principal)
    esperar(lambda: c.x.imagen(c.principal, 0, 0, 400, 20) == reposo, "la barra de menús en reposo")


ACTUALIZAR_CLIENTES = (396, 487)       # the customer window's "Actualizar", main window at its first size
CABECERA_CLIENTES = (8, 114, 600, 12)  # the customer list's header
FILAS_CLIENTES = (8, 135, 600, 150)    # its first rows


def clientes_lista_que_crece(c):
    """Another program adds 40 customers and "Actualizar" lists them: the
    vertical scroll bar that comes brings no horizontal one (the wheel
    turned sideways moves nothing), and "Teléfono 1" shows whole."""
    c.activa(c.principal)
    puntero_aparte(c)
    vacia = c.x.imagen(c.principal)
    c.x.teclas("F4")
    esperar(lambda: c.x.imagen(c.principal) != vacia, "la ventana de clientes")
    db = sqlite3.connect(os.path.join(c.carpeta, "Datos", "Clientes.mdb"))
    db.executemany("INSERT INTO Clientes(codigo, nombre, nfiscal, ifiscal, tel1) VALUES (?, ?, ?, ?, ?)",
                   [("K%02d" % i, "Cliente %d" % i, "Fiscal %d" % i, "30-%d" % i, "4455-%04d" % i)
                    for i in range(1, 41)])
    db.commit()
    db.close()
    filas = c.x.imagen(c.principal, *FILAS_CLIENTES)
    c.clic(c.principal, *ACTUALIZAR_CLIENTES)
    esperar(lambda: c.x.imagen(c.principal, *FILAS_CLIENTES) != filas, "la lista con los 40 clientes")
    cabecera = c.x.imagen(c.principal, *CABECERA_CLIENTES)
    filas = c.x.imagen(c.principal, *FILAS_CLIENTES)
    c.x.xdo("mousemove", "--window", str(c.principal), "400", "200")
    c.x.xdo("click", "--repeat", "5", "--delay", "20", "7")  # the wheel turned to the right
    c.x.xdo("click", "--repeat", "3", "--delay", "20", "5")  # then down: the rows move
    esperar(lambda: c.x.imagen(c.principal, *FILAS_CLIENTES) != filas, "las filas de la lista, desplazadas")
    if c.x.imagen(c.principal, *CABECERA_CLIENTES) != cabecera:
        raise Fallo("la lista se desplazó de costado: tiene una barra de desplazamiento horizontal")
    puntero_aparte(c)
    c.x.teclas("F4")  # shows and hides the customer window
    esperar(lambda: c.x.imagen(c.principal) == vacia, "la ventana principal sin la de clientes")


def preparar_datos(carpeta):
    """One VAT type: the list page then refuses to delete the last one."""
    db = sqlite3.connect(os.path.join(carpeta, "Datos", "config.mdb"))
    db.execute("INSERT INTO Iva(codigo, tipo, porcentaje) VALUES ('1', 'General', '21')")
    db.commit()
    db.close()


GRUPOS = {
    "opciones": [opciones_lineas_de_detalle, opciones_teclas_de_edicion, opciones_no_se_puede_borrar,
                 opciones_minimizada, acerca_minimizada],
    "disenador": [disenador_dialogos_de_archivo, disenador_ocultar_campo, disenador_etiqueta,
                  disenador_nota_deja_pasar_el_clic, disenador_minimizado],
    "respaldo": [respaldo_examinar, respaldo_examinar_proc, respaldo_recuperar, respaldo_minimizado],
    "teclado": [ventas_alt_c_y_cinco, ventas_pegar, pantalla_completa_mantenida],
    "estados": [estados_selector, estados_caja_hora, calculadora],
    "ventanas": [principal_tamano_exterior, calculadora_borde_y_titulo, calculadora_bajo_los_mensajes,
                 ventas_cuadro_de_cierre,
                 reposo_con_ventas],
    "raton": [menu_devoluciones_con_clic, menu_en_reposo_tras_un_dialogo, clientes_lista_que_crece],
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--programa", required=True, help="the program folder (build/bin)")
    ap.add_argument("--capturas", help="folder for the screen of each failed case")
    ap.add_argument("grupo", choices=sorted(GRUPOS))
    ap.add_argument("casos", nargs="*")
    args = ap.parse_args()
    global PROGRAMA
    PROGRAMA = args.programa
    casos = [f for f in GRUPOS[args.grupo] if not args.casos or f.__name__ in args.casos]
    capturas = args.capturas or tempfile.gettempdir()
    bien = mal = 0
    x = Pantalla()
    c = None
    try:
        for caso in casos:
            inicio = time.monotonic()
            try:
                base = os.path.join(capturas, "e2e-%s-%s" % (args.grupo, caso.__name__))
                if c is None:
                    c = Corvo(x, args.programa, preparar_datos, conservar_en=base)
                caso(c)
                # Every case ends with the main window alone, taking the keys.
                esperar(lambda: c.ventanas() == [c.principal], "la ventana principal sola")
                c.activa(c.principal)
                c.comprobar_vivo()
                bien += 1
                print("ok     %-34s %5.1f s" % (caso.__name__, time.monotonic() - inicio), flush=True)
            except Exception as e:  # noqa: BLE001 - any failure of a case is reported, the next goes on
                mal += 1
                ruta = base + ".png"
                x.captura(ruta)
                # (a start that failed said where it left them in its own text)
                donde = "; " + c.conservar(base) if c is not None else ""
                print("FALLO  %-34s %5.1f s: %s (pantalla: %s%s)"
                      % (caso.__name__, time.monotonic() - inicio, e, ruta, donde), flush=True)
                if not isinstance(e, Fallo):
                    traceback.print_exc()
                if c is not None:
                    print(c.informe()[-4000:], flush=True)
                    c.cerrar()
                    c.borrar()
                    c = None
        if c is not None and ("AddressSanitizer" in c.informe() or "runtime error:" in c.informe()):
            mal += 1
            print(c.informe()[-8000:], flush=True)
    finally:
        if c is not None:
            c.cerrar()
            c.borrar()
        x.cerrar()
    print("%d passed, %d failed" % (bien, mal))
    return 1 if mal or not bien else 0


if __name__ == "__main__":
    sys.exit(main())
