#!/usr/bin/env python3
"""What a user waits for in the real program, under a private X server: a key
press timed to the screen settled (or to the message that follows), with the
window's answers to the window manager's pings (a window that does not answer
is frozen) and the pointer's picture, by corvo_asentado; the bare Qt program
(corvo_desnudo) or the raw read measured in the same rounds, and the load
average.

    bench/pantalla.py --programa build/bin --datos /tmp/corvo-bench-2-100000-20000-1000000 \\
                      --herramientas build/bench [--rondas 5] [--solo secciones|contado|venta]

secciones  opening and reopening the customer, sale, statistics, article,
           supplier and account sections (F4, F8, F12, F2, F3, F7; --secciones
           picks some; --primero F4 opens and closes the customers first),
           against both bare programs opening and reopening a
           window of the same rows ("desnudo": a string per cell read;
           "alpintar": the rows kept as read, a string made when a cell is
           painted; for the statistics, a bar chart of the current month's
           sales per day) and the raw read of those rows (sqlite3 in C)
contado    the account window's cash-sales list ("Ventas contado"), against
           both bare programs showing the same rows and the raw read of its
           columns: the click to the first rows painted (the first pixel
           changed in the list's rows) and to the screen settled, then the
           same click again (the next listing of the same process). A data set of 3,000,000 sales (about 1,200,000 of
           them cash sales without customer) is the generator's (bench/generate.h),
           made once by build/bench/bench_contado --ventas=3000000 --rondas=0
           (/tmp/corvo-bench-2-100000-20000-3000000)
venta      "Sí" to "Desea imprimir el ticket?" on a real print queue, to the
           message that follows, against `lp` of the same document (needs a
           running print server with the queue named by --cola)
cierre     (only when asked) the main window closed with Alt+F4 --espera ms
           after the click on "Ventas contado": to the program's end
memoria    (only when asked) the program's resident memory at start, after the
           account window's cash-sales list was shown and its section closed
           (and how long that closing took to the screen settled), and after
           150 section switches (the last section closed)
mes        (only when asked) the statistics section opened on a data set whose
           current month holds millions of rows, against the raw read of the
           month through the date index and a plain scan. Such a set: a copy of
           the generated one with the month's sales appended, e.g. for December
           2026 (build/bench/corvo_planes_mes times the ways to read it in C):
             sqlite3 Datos/ventas.mdb "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL
               SELECT i+1 FROM s WHERE i<3000000) INSERT INTO Ventas(fecha, hora,
               idcliente, tipo, total) SELECT printf('%02d/12/2026', 1+(i-1)*31/3000000),
               '10:00', '0', CASE WHEN i%20=0 THEN 'DevContado' ELSE 'Contado' END,
               printf('$ %d,%02d', (i*7919)%4800, (i*7)%100) FROM s"
"""
import argparse
import collections
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from corvo_e2e import Pantalla, esperar  # noqa: E402


def carga():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class Medida:
    """What corvo_asentado wrote about one key press."""

    def __init__(self, salida):
        self.pantalla = []
        self.cursores = []
        self.ventanas = []
        self.pings = []
        self.zona = None
        for linea in salida.splitlines():
            p = linea.split()
            if not p:
                continue
            if p[0] == "pantalla":
                self.pantalla.append((float(p[1]), int(p[4]), int(p[5])))
            elif p[0] == "cursor":
                self.cursores.append((float(p[1]), p[2]))
            elif p[0] == "ventana":
                self.ventanas.append(float(p[1]))
            elif p[0] == "ping":
                self.pings.append((float(p[1]), float(p[2])))
            elif p[0] == "zona":
                self.zona = float(p[1])

    def asentada(self):
        """The last drawing of the screen (thin strokes, a caret, left out)."""
        t = [x for x, ancho, alto in self.pantalla if ancho > 3 and alto > 3]
        return max(t) if t else 0.0

    def primer_dibujo(self):
        """The first drawing of the screen (thin strokes, a caret, left out)."""
        t = [x for x, ancho, alto in self.pantalla if ancho > 3 and alto > 3]
        return min(t) if t else 0.0

    def primera_ventana(self):
        return self.ventanas[0] if self.ventanas else None

    def congelada(self):
        """The longest wait for an answer to a ping: how long the window was frozen."""
        return max((espera for _, espera in self.pings), default=0.0)

    def ocupado(self):
        """Whether the busy pointer showed."""
        return any(nombre in ("wait", "watch") for _, nombre in self.cursores)


def asentado(x, herramientas, ventana, tecla, hasta_ventana=False, quieto=600, zona=None):
    """tecla: an X key name, or a click as (x, y) on the screen; zona: (x, y,
    width, height) of the screen whose first changed pixel is timed."""
    accion = ["--clic", "%d,%d" % tecla] if isinstance(tecla, tuple) else ["--tecla", tecla]
    args = [os.path.join(herramientas, "corvo_asentado"), "--ventana", str(ventana), *accion, "--quieto", str(quieto)]
    if hasta_ventana:
        args.append("--hasta-ventana")
    if zona:
        args += ["--zona", "%d,%d,%d,%d" % zona]
    r = subprocess.run(args, env=x.env, capture_output=True, text=True, timeout=120)
    return Medida(r.stdout)


class Programa:
    """corvo from a folder of its own: the executable, its resources and the data set."""

    def __init__(self, x, binarios, datos):
        self.x = x
        self.carpeta = tempfile.mkdtemp(prefix="corvo-pantalla-")
        shutil.copy2(os.path.join(binarios, "corvo"), self.carpeta)
        shutil.copytree(os.path.join(binarios, "resources"), os.path.join(self.carpeta, "resources"))
        shutil.copytree(os.path.join(datos, "Datos"), os.path.join(self.carpeta, "Datos"))
        if os.path.isdir(os.path.join(datos, "facturas")):
            shutil.copytree(os.path.join(datos, "facturas"), os.path.join(self.carpeta, "facturas"))
        entorno = dict(x.env, XDG_CONFIG_HOME=os.path.join(self.carpeta, "config"))
        self.proc = subprocess.Popen([os.path.join(self.carpeta, "corvo")], cwd=self.carpeta, env=entorno,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.ventana = esperar(lambda: self.buscar("^Orvantis - Corvo"), "la ventana principal", 60)
        time.sleep(6)  # the splash's five seconds
        self.ventana = esperar(lambda: self.buscar("^Orvantis - Corvo"), "la ventana principal", 60)
        x.xdo("windowactivate", str(self.ventana), comprobar=False)
        x.xdo("mousemove", "--window", str(self.ventana), "500", "400")
        time.sleep(1)

    def buscar(self, nombre):
        v = self.x.buscar("--onlyvisible", "--pid", str(self.proc.pid), "--name", nombre)
        return v[0] if v else None

    def cerrar(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.carpeta, ignore_errors=True)


class Desnudo:
    def __init__(self, x, herramientas, archivo, consulta, *modo):
        self.proc = subprocess.Popen([os.path.join(herramientas, "corvo_desnudo"), archivo, consulta, *modo], env=x.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.ventana = esperar(lambda: (x.buscar("--onlyvisible", "--pid", str(self.proc.pid), "--name", "corvo_desnudo")
                                        or [None])[0], "el programa desnudo", 60)
        x.xdo("windowactivate", str(self.ventana), comprobar=False)
        x.xdo("mousemove", "--window", str(self.ventana), "500", "400")
        time.sleep(1)

    def cerrar(self):
        self.proc.kill()
        self.proc.wait()


def lectura_cruda(herramientas, archivo, consulta):
    """The raw read of the query's rows (sqlite3 in C, corvo_desnudo leer), in ms."""
    r = subprocess.run([os.path.join(herramientas, "corvo_desnudo"), archivo, consulta, "leer"], capture_output=True,
                       text=True, timeout=600)
    return float(r.stdout.split()[0]) if r.returncode == 0 and r.stdout else float("nan")


def esquina(x, ventana):
    """The top left corner of the window, as the window manager placed it."""
    pos = [l for l in x.xdo("getwindowgeometry", str(ventana)).splitlines() if "Position" in l][0]
    return tuple(int(n) for n in pos.split()[1].split(","))


def razon(a, b):
    return a / b if b else float("nan")


def mediana(v):
    return statistics.median(v) if v else float("nan")


def secciones(x, a, rondas):
    """Each round: every program folder given (--programa, then --antes when
    given), then the bare program, opening, closing and reopening the section."""
    datos = os.path.join(a.datos, "Datos")
    # the statistics section opens on the current month: the bare program draws
    # the same month's sales per day as a bar chart, read through the date index
    hoy = time.localtime()
    mes_actual = ("SELECT substr(fecha, 1, 2), sum(total) FROM Ventas WHERE "
                  "(substr(fecha,7,4)||'/'||substr(fecha,4,2)||'/'||substr(fecha,1,2)) "
                  "BETWEEN '%04d/%02d/01' AND '%04d/%02d/31' GROUP BY 1 ORDER BY 1"
                  % (hoy.tm_year, hoy.tm_mon, hoy.tm_year, hoy.tm_mon))
    casos = [
        ("clientes", "F4", "Clientes.mdb", "SELECT codigo, nombre, nfiscal, ifiscal, tel1, id FROM Clientes"),
        ("ventas", "F8", "articulos.mdb",
         "SELECT codigo, codbarras1, nombre, stock, subtotal, idtipoiva, id, idtipoiva FROM Articulos"),
        ("estadisticas", "F12", "ventas.mdb", mes_actual, "grafico"),
        ("articulos", "F2", "articulos.mdb",
         "SELECT codigo, nombre, stock, pcompra, subtotal, idtipoiva, subtotal, id, idcategoria1 FROM Articulos"),
        ("proveedores", "F3", "Proveedores.mdb", "SELECT codigo, nombre, nfiscal, ifiscal, telefono, id FROM Proveedores"),
        ("estado", "F7", "Clientes.mdb", "SELECT codigo, nombre, tel1, ifiscal, id FROM Clientes"),
    ]
    if a.secciones:
        casos = [c for c in casos if c[0] in a.secciones.split(",")]
    programas = [("programa", a.programa)] + ([("antes", a.antes)] if a.antes else [])
    for nombre, tecla, archivo, consulta, *modo in casos:
        v = {}

        def poner(clave, valor):
            v.setdefault(clave, []).append(valor)
        for ronda in range(rondas):
            for etiqueta, carpeta in programas:
                p = Programa(x, carpeta, a.datos)
                try:
                    for antes in a.primero.split(",") if a.primero else []:
                        # another section opened and closed first
                        asentado(x, a.herramientas, p.ventana, antes)
                        asentado(x, a.herramientas, p.ventana, antes)
                    m = asentado(x, a.herramientas, p.ventana, tecla)
                    poner(etiqueta + "_abrir", m.asentada())
                    poner(etiqueta + "_ocupado", 1 if m.ocupado() else 0)
                    asentado(x, a.herramientas, p.ventana, tecla)  # closes it
                    m = asentado(x, a.herramientas, p.ventana, tecla)
                    poner(etiqueta + "_reabrir", m.asentada())
                    poner(etiqueta + "_ocupado", 1 if m.ocupado() else 0)
                finally:
                    p.cerrar()
            if archivo:
                # the bare programs: a string per cell, and (not for the chart) strings made when painted
                for desnudo, m in [("desnudo", modo)] + ([("alpintar", ["alpintar"])] if not modo else []):
                    d = Desnudo(x, a.herramientas, os.path.join(datos, archivo), consulta, *m)
                    try:
                        poner(desnudo + "_abrir", asentado(x, a.herramientas, d.ventana, "F2").asentada())
                        asentado(x, a.herramientas, d.ventana, "F2")
                        poner(desnudo + "_reabrir", asentado(x, a.herramientas, d.ventana, "F2").asentada())
                    finally:
                        d.cerrar()
                poner("cruda", lectura_cruda(a.herramientas, os.path.join(datos, archivo), consulta))
        for etiqueta, _ in programas:
            ab, re_ = mediana(v[etiqueta + "_abrir"]), mediana(v[etiqueta + "_reabrir"])
            linea = "%-13s %-8s abrir %6.0f ms  reabrir %6.0f ms" % (nombre, etiqueta, ab, re_)
            if archivo:
                for desnudo in ("desnudo", "alpintar"):
                    if desnudo + "_abrir" in v:
                        da, dr = mediana(v[desnudo + "_abrir"]), mediana(v[desnudo + "_reabrir"])
                        linea += "  | %s %6.0f / %6.0f ms | abrir %.2fx  reabrir %.2fx" % (desnudo, da, dr, ab / da, re_ / dr)
                linea += "  | lectura cruda %5.0f ms (%.2fx)" % (mediana(v["cruda"]), ab / mediana(v["cruda"]))
            linea += "  | cursor ocupado %d/%d | carga %s" % (sum(v[etiqueta + "_ocupado"]), 2 * rondas, carga())
            print(linea, flush=True)
        print("    " + " ".join("%s=%s" % (k, [round(t) for t in l]) for k, l in sorted(v.items()) if "ocupado" not in k),
              flush=True)


def venta(x, a, rondas):
    """A sale of one line (the first article, quantity 1) emitted with "Emitir
    Comprobante" and "Sí" to the confirmation; then "Sí" to "Desea imprimir el
    ticket?" is the key timed, to the message that follows. `lp` of the PDF the
    queue made of the same ticket is timed in the same round."""
    programas = [("programa", a.programa)] + ([("antes", a.antes)] if a.antes else [])
    v = {}

    def poner(clave, valor):
        v.setdefault(clave, []).append(valor)
    salida = os.path.expanduser("~/PDF")
    for ronda in range(rondas):
        for etiqueta, carpeta in programas:
            p = Programa(x, carpeta, a.datos)
            try:
                asentado(x, a.herramientas, p.ventana, "F8")
                # the buttons' places in the 800x600 main window, from its top left corner as the
                # window manager gives it
                ox, oy = esquina(x, p.ventana)
                x.xdo("mousemove", str(ox + 748), str(oy + 258), "click", "1")   # Agregar
                time.sleep(1)
                antes = set(x.buscar("--onlyvisible", "--pid", str(p.proc.pid), "--name", ".*"))
                x.xdo("mousemove", str(ox + 264), str(oy + 380), "click", "1")   # Emitir Comprobante
                confirma = esperar(lambda: [w for w in x.buscar("--onlyvisible", "--pid", str(p.proc.pid), "--name", ".*")
                                            if w not in antes], "la confirmación")[0]
                x.xdo("windowactivate", str(confirma), comprobar=False)
                time.sleep(0.5)
                x.xdo("key", "Return")
                pregunta = esperar(lambda: [w for w in x.buscar("--onlyvisible", "--pid", str(p.proc.pid), "--name", ".*")
                                            if w not in antes and w != confirma], "la pregunta del ticket")[0]
                x.xdo("windowactivate", str(pregunta), comprobar=False)
                x.xdo("mousemove", str(ox + 400), str(oy + 300))
                time.sleep(1)
                pdfs = set(glob.glob(os.path.join(salida, "*.pdf")))
                m = asentado(x, a.herramientas, p.ventana, "Return", hasta_ventana=True, quieto=300)
                poner(etiqueta + "_mensaje", m.primera_ventana() or float("nan"))
                poner(etiqueta + "_congelada", m.congelada())
                poner(etiqueta + "_ocupado", 1 if m.ocupado() else 0)
                nuevo = esperar(lambda: sorted(set(glob.glob(os.path.join(salida, "*.pdf"))) - pdfs), "el PDF del ticket", 60)
                time.sleep(0.5)
                t = time.monotonic()
                subprocess.run(["lp", "-d", a.cola, "--", nuevo[0]], capture_output=True)
                poner(etiqueta + "_lp", (time.monotonic() - t) * 1000)
            finally:
                p.cerrar()
    for etiqueta, _ in programas:
        men, lp = mediana(v[etiqueta + "_mensaje"]), mediana(v[etiqueta + "_lp"])
        print("venta %-8s \"Sí\" al mensaje %6.0f ms  lp %5.0f ms (%.2fx)  ventana sin responder hasta %5.0f ms  "
              "cursor ocupado %d/%d | carga %s" % (etiqueta, men, lp, men / lp, mediana(v[etiqueta + "_congelada"]),
                                                   sum(v[etiqueta + "_ocupado"]), rondas, carga()), flush=True)
    print("    " + " ".join("%s=%s" % (k, [round(t) for t in l]) for k, l in sorted(v.items()) if "ocupado" not in k),
          flush=True)


def contado(x, a, rondas):
    """The account window (F7), then a click on "Ventas contado": to the list on
    screen; the bare Qt program showing the same rows and columns (read with
    sqlite3 in C) in the same round."""
    programas = [("programa", a.programa)] + ([("antes", a.antes)] if a.antes else [])
    consulta = ("SELECT fecha, hora, descripcion, numcomp, total, id FROM Ventas "
                "WHERE idcliente = '0' ORDER BY id")
    v = {}

    def poner(clave, valor):
        v.setdefault(clave, []).append(valor)
    for ronda in range(rondas):
        for etiqueta, carpeta in programas:
            p = Programa(x, carpeta, a.datos)
            try:
                asentado(x, a.herramientas, p.ventana, "F7")
                ox, oy = esquina(x, p.ventana)
                # (still long enough for a read that paints nothing for a while); the zone is the
                # rows of the empty statement the window opens with
                m = asentado(x, a.herramientas, p.ventana, (ox + 266, oy + 106), quieto=2000,   # "Ventas contado"
                             zona=(ox + 10, oy + 160, 750, 320))
                poner(etiqueta + "_lista", m.asentada())
                poner(etiqueta + "_primeras", m.zona if m.zona is not None else float("nan"))
                poner(etiqueta + "_congelada", m.congelada())
                poner(etiqueta + "_ocupado", 1 if m.ocupado() else 0)
                # the next listing of the same process: the same click again
                m = asentado(x, a.herramientas, p.ventana, (ox + 266, oy + 106), quieto=2000)
                poner(etiqueta + "_siguiente", m.asentada())
            finally:
                p.cerrar()
        for desnudo, modo in (("desnudo", []), ("alpintar", ["alpintar"])):
            d = Desnudo(x, a.herramientas, os.path.join(a.datos, "Datos", "ventas.mdb"), consulta, *modo)
            try:
                m = asentado(x, a.herramientas, d.ventana, "F2", quieto=2000)
                poner(desnudo, m.asentada())
                poner(desnudo + "_congelada", m.congelada())
            finally:
                d.cerrar()
        poner("cruda", lectura_cruda(a.herramientas, os.path.join(a.datos, "Datos", "ventas.mdb"), consulta))
    for etiqueta, _ in programas:
        li, des, alp, cru = (mediana(v[etiqueta + "_lista"]), mediana(v["desnudo"]), mediana(v["alpintar"]),
                             mediana(v["cruda"]))
        print("contado %-8s clic a las primeras filas %6.0f ms  a la lista %6.0f ms  desnudo %5.0f ms (%.2fx)  "
              "alpintar %5.0f ms (%.2fx)  lectura cruda %5.0f ms (%.2fx)  sin responder hasta %5.0f ms "
              "(desnudo %5.0f ms)  siguiente %5.0f ms (%.2fx)  cursor ocupado %d/%d | carga %s"
              % (etiqueta, mediana(v[etiqueta + "_primeras"]), li, des, razon(li, des), alp, razon(li, alp), cru, razon(li, cru),
                 mediana(v[etiqueta + "_congelada"]), mediana(v["desnudo_congelada"]),
                 mediana(v[etiqueta + "_siguiente"]), razon(mediana(v[etiqueta + "_siguiente"]), cru),
                 sum(v[etiqueta + "_ocupado"]), rondas, carga()), flush=True)
    print("    " + " ".join("%s=%s" % (k, [t if t != t else round(t) for t in l]) for k, l in sorted(v.items())
                             if "ocupado" not in k), flush=True)


def cierre(x, a, rondas):
    """The main window closed (Alt+F4, through the window manager) while the
    account window's cash-sales list is being read (--espera ms after the click
    on "Ventas contado"): to the program's end."""
    programas = [("programa", a.programa)] + ([("antes", a.antes)] if a.antes else [])
    v = {}
    for ronda in range(rondas):
        for etiqueta, carpeta in programas:
            p = Programa(x, carpeta, a.datos)
            try:
                asentado(x, a.herramientas, p.ventana, "F7")
                ox, oy = esquina(x, p.ventana)
                x.xdo("mousemove", str(ox + 266), str(oy + 106))
                x.xdo("click", "1")
                time.sleep(a.espera / 1000.0)
                en_lectura = p.proc.poll() is None
                inicio = time.monotonic()
                x.teclas("alt+F4")
                while p.proc.poll() is None and time.monotonic() - inicio < 120:
                    time.sleep(0.005)
                v.setdefault(etiqueta, []).append((time.monotonic() - inicio) * 1000 if en_lectura else float("nan"))
            finally:
                if p.proc.poll() is None:
                    p.cerrar()
                else:
                    shutil.rmtree(p.carpeta, ignore_errors=True)
    for etiqueta, _ in programas:
        print("cierre %-8s Alt+F4 %d ms tras el clic en Ventas contado: fin del programa a los %6.0f ms | carga %s"
              % (etiqueta, a.espera, mediana(v[etiqueta]), carga()), flush=True)
    print("    " + " ".join("%s=%s" % (k, [round(t) for t in l]) for k, l in sorted(v.items())), flush=True)


def residente_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for linea in f:
            if linea.startswith("VmRSS:"):
                return int(linea.split()[1]) / 1024.0
    return float("nan")


def memoria(x, a, rondas):
    """Resident memory (VmRSS, the data store's cached pages included) of one
    process: at start; after "Ventas contado" in the account window (F7) and
    F7 again, which closes the section; after 150 section switches (F4, F8,
    F12, F2, F3, F7 in turn), the last one closed. Each figure once the screen
    has settled."""
    teclas = ["F4", "F8", "F12", "F2", "F3", "F7"]
    v = collections.defaultdict(list)
    for ronda in range(rondas):
        for etiqueta, carpeta in [("programa", a.programa)] + ([("antes", a.antes)] if a.antes else []):
            p = Programa(x, carpeta, a.datos)
            try:
                v[etiqueta + "_inicio"].append(residente_mb(p.proc.pid))
                asentado(x, a.herramientas, p.ventana, "F7")
                ox, oy = esquina(x, p.ventana)
                asentado(x, a.herramientas, p.ventana, (ox + 266, oy + 106), quieto=2000)   # "Ventas contado"
                v[etiqueta + "_lista"].append(residente_mb(p.proc.pid))
                m = asentado(x, a.herramientas, p.ventana, "F7")
                v[etiqueta + "_cierre_ms"].append(m.asentada())
                v[etiqueta + "_contado"].append(residente_mb(p.proc.pid))
                for i in range(150):
                    asentado(x, a.herramientas, p.ventana, teclas[i % len(teclas)], quieto=300)
                asentado(x, a.herramientas, p.ventana, teclas[149 % len(teclas)])
                v[etiqueta + "_secciones"].append(residente_mb(p.proc.pid))
            finally:
                p.cerrar()
    for etiqueta in sorted({k.split("_")[0] for k in v}, reverse=True):
        print("memoria %-8s al empezar %5.0f MB  con la lista de contado %5.0f MB  cerrada %5.0f MB (cierre %4.0f ms)  "
              "tras 150 cambios de sección %5.0f MB | carga %s"
              % (etiqueta, mediana(v[etiqueta + "_inicio"]), mediana(v[etiqueta + "_lista"]),
                 mediana(v[etiqueta + "_contado"]), mediana(v[etiqueta + "_cierre_ms"]),
                 mediana(v[etiqueta + "_secciones"]), carga()), flush=True)
    print("    " + " ".join("%s=%s" % (k, [round(t) for t in l]) for k, l in sorted(v.items())), flush=True)


def mes(x, a, rondas):
    """The statistics section (F12) opened on a data set whose current month
    holds millions of rows: the key press to the chart settled, against the raw
    read of the month's rows in the same round (sqlite3, in C: through the date
    index, and a plain scan of the table)."""
    import sqlite3
    programas = [("programa", a.programa)] + ([("antes", a.antes)] if a.antes else [])
    hoy = time.localtime()
    desde, hasta = "%04d/%02d/01" % (hoy.tm_year, hoy.tm_mon), "%04d/%02d/31" % (hoy.tm_year, hoy.tm_mon)
    clave = "(substr(fecha,7,4)||'/'||substr(fecha,4,2)||'/'||substr(fecha,1,2))"
    v = {}

    def poner(clave_, valor):
        v.setdefault(clave_, []).append(valor)
    filas = 0
    for ronda in range(rondas):
        for etiqueta, carpeta in programas:
            p = Programa(x, carpeta, a.datos)
            try:
                # (the window shows its month and axes first and its bars once the month is
                # read: the screen counts as settled only after a quiet longer than the read)
                m = asentado(x, a.herramientas, p.ventana, "F12", quieto=5000)
                poner(etiqueta + "_grafico", m.asentada())
                poner(etiqueta + "_ejes", m.primer_dibujo())
                poner(etiqueta + "_congelada", m.congelada())
                poner(etiqueta + "_ocupado", 1 if m.ocupado() else 0)
            finally:
                p.cerrar()
        db = sqlite3.connect(os.path.join(a.datos, "Datos", "ventas.mdb"))
        t = time.monotonic()
        filas = db.execute("SELECT count(*), sum(length(fecha) + length(tipo) + length(total)) FROM Ventas "
                           "INDEXED BY ventas_fecha_amd WHERE %s BETWEEN ? AND ?" % clave, (desde, hasta)).fetchone()[0]
        poner("indice", (time.monotonic() - t) * 1000)
        t = time.monotonic()
        db.execute("SELECT count(*), sum(length(fecha) + length(tipo) + length(total)) FROM Ventas NOT INDEXED "
                   "WHERE substr(fecha, 4) = ?", ("%02d/%04d" % (hoy.tm_mon, hoy.tm_year),)).fetchone()
        poner("recorrido", (time.monotonic() - t) * 1000)
        db.close()
    for etiqueta, _ in programas:
        g, ind, rec = mediana(v[etiqueta + "_grafico"]), mediana(v["indice"]), mediana(v["recorrido"])
        print("mes %-8s F12 a los ejes %5.0f ms, al gráfico %6.0f ms (%d filas)  lectura por el índice %5.0f ms (%.2fx)  "
              "recorrido %5.0f ms (%.2fx)  sin responder hasta %5.0f ms  cursor ocupado %d/%d | carga %s"
              % (etiqueta, mediana(v[etiqueta + "_ejes"]), g, filas, ind, g / ind, rec, g / rec,
                 mediana(v[etiqueta + "_congelada"]),
                 sum(v[etiqueta + "_ocupado"]), rondas, carga()), flush=True)
    print("    " + " ".join("%s=%s" % (k, [round(t) for t in l]) for k, l in sorted(v.items()) if "ocupado" not in k),
          flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--programa", required=True, help="the folder of corvo (build/bin)")
    ap.add_argument("--antes", default="", help="another folder of corvo measured in the same rounds")
    ap.add_argument("--datos", required=True, help="the data set's program folder")
    ap.add_argument("--herramientas", required=True, help="the folder of corvo_asentado and corvo_desnudo")
    ap.add_argument("--rondas", type=int, default=5)
    ap.add_argument("--cola", default="PDF")
    ap.add_argument("--solo", default="")
    ap.add_argument("--espera", type=int, default=500, help="cierre: ms from the click to Alt+F4")
    ap.add_argument("--secciones", default="", help="secciones: only these cases (clientes,ventas,...)")
    ap.add_argument("--primero", default="",
                    help="secciones: the sections (keys, F4,F8...) each opened and closed before the one timed")
    a = ap.parse_args()
    x = Pantalla()
    try:
        print("carga al empezar %s" % carga(), flush=True)
        if a.solo in ("", "secciones"):
            secciones(x, a, a.rondas)
        if a.solo in ("", "contado"):
            contado(x, a, a.rondas)
        if a.solo in ("", "venta"):
            venta(x, a, a.rondas)
        if a.solo == "mes":
            mes(x, a, a.rondas)
        if a.solo == "memoria":
            memoria(x, a, a.rondas)
        if a.solo == "cierre":
            cierre(x, a, a.rondas)
        print("carga al terminar %s" % carga(), flush=True)
    finally:
        x.cerrar()


if __name__ == "__main__":
    main()
