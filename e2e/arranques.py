#!/usr/bin/env python3
"""Starts with the desktop: the program started many times, each on a new X
server whose window manager (openbox) starts at the same moment as the
program (as a desktop session starts the programs it opens), with the
machine loaded (--carga busy processes per processor this process may run
on, two unless told, started and ended here). In every start:
- a window shows (mapped and viewable, the program alive) within LIMITE
  seconds of the program's start;
- the main window shows after the splash;
- the main window still shows once the program, the X server and the window
  manager have stood idle for CALMA seconds (a manager that lags can withdraw
  a window after it showed it).
The LIMITE seconds leave out the time the program's main thread waited for
a processor (a window lost leaves the program idle, and that time counts; a
machine loaded more than by this test slows the start without failing it).
A window is otherwise waited for as long as the program, the X server and
the manager keep working (corvo_e2e's wait): a first window that comes after
LIMITE is late; a window that never comes makes a start with no window.

    arranques.py --programa build/bin [--veces 30] [--carga 2] [--a-la-vez 3]
                 [--gestor-olvidadizo PROGRAMA] [--capturas DIR]

Then, with --gestor-olvidadizo, starts whose window manager (the stand-in of
e2e/tool, started once the splash shows) loses the first one, two and three
requests to show a window, loses every request for fifteen seconds, or
answers every request late: the main window shows within LIMITE seconds of
the moment the manager begins to answer (the splash's end, or the end of its
losses), counted the same way, and still shows once the manager has answered
every request it holds. And a start whose main window the user minimises
while the manager loses its requests: it stays minimised.

The test runs alone (RUN_SERIAL); --a-la-vez starts run side by side, each on
its own X server. A start that fails keeps the screen, the program's log and
the window tree in the --capturas folder. Prints each start's times; the
last lines give the starts with no window and read "N passed, M failed".
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corvo_e2e  # noqa: E402
from corvo_e2e import Corvo, Fallo, Pantalla, Reloj  # noqa: E402

LIMITE = 5.0
PRESENTACION = 5.0  # the splash's seconds
CALMA = 2.0
PRINCIPAL = "^Orvantis - Corvo"

# The stand-in manager's ways of failing: its arguments, and the seconds
# after the first request it loses until it answers again.
OLVIDOS = [(["--pierde", "1"], 0.0), (["--pierde", "2"], 0.0), (["--pierde", "3"], 0.0),
           (["--pierde-durante", "15"], 15.0), (["--tarda", "1.5"], 0.0)]

# A busy process: it ends by itself when the test that started it is gone,
# and after a bound in any case.
OCUPADO = """import os, time
padre, fin = os.getppid(), time.monotonic() + %d
while os.getppid() == padre and time.monotonic() < fin:
    pass
"""


def carga():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def en_cola(pid):
    """Seconds the process's main thread has waited for a processor (the
    kernel's schedstat); 0 once it is gone."""
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[1]) / 1e9
    except (OSError, ValueError, IndexError):
        return 0.0


def vista(c, nombre):
    return c.x.buscar("--onlyvisible", "--pid", str(c.proc.pid), "--name", nombre)


def a_tiempo(c, nombre, desde):
    """(whether a window of the program named as told came, mapped and
    viewable, seconds from desde() to it or to the end of the wait, of them
    the seconds the program's main thread waited for a processor). The wait
    ends when the time not spent waiting for a processor passes LIMITE, or
    the program ends."""
    cola0 = None
    while True:
        visto = vista(c, nombre)
        # (once the look is over: never less than the time taken)
        t = time.monotonic() - desde()
        if cola0 is None and t >= 0:
            cola0 = en_cola(c.proc.pid) if desde() != c.inicio else 0.0
        cola = 0.0 if cola0 is None else en_cola(c.proc.pid) - cola0
        if not c.vivo() or t - cola > LIMITE:
            return False, t, cola
        if visto:
            return True, max(0.0, t), cola
        time.sleep(0.05)  # between two looks at the screen


def mas_tarde(c, nombre, pids):
    """Seconds from the program's start to the window when it comes while
    the start's processes keep working (corvo_e2e's wait); None when it never
    comes (they stood idle past corvo_e2e.LIMITE) or the program ended."""
    def llega():
        return not c.vivo() or vista(c, nombre)
    try:
        corvo_e2e.esperar(llega, "la ventana " + nombre, vigilados=pids)
    except Fallo:
        return None
    return time.monotonic() - c.inicio if c.vivo() else None


class Resultado:
    def __init__(self, nombre):
        self.nombre, self.bien, self.sin_ventana, self.texto = nombre, False, False, ""


class Piezas:
    """What a start runs (its X server, the program, a stand-in window
    manager), all closed when the start ends."""
    x = c = gestor = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.c is not None:
            self.c.cerrar()
            self.c.borrar()
        if self.gestor is not None:
            self.gestor.cerrar()
        if self.x is not None:
            self.x.cerrar()


def probar(nombre, arranque, *argumentos):
    """Runs a start (arranque(its Resultado, *argumentos)); a check that
    failed on the way fails it."""
    r = Resultado(nombre)
    try:
        return arranque(r, *argumentos)
    except Fallo as e:
        r.bien, r.texto = False, "FALLO  %s: %s" % (nombre, e)
        return r


def fallo(r, c, x, args, base, que):
    """Records a failed start, with what it leaves in --capturas."""
    ruta = os.path.join(args.capturas, base)
    x.captura(ruta + ".png")
    if c.vivo():
        r.texto = "FALLO  %s: %s (pantalla: %s.png; %s)" % (r.nombre, que, ruta, c.conservar(ruta))
    else:
        r.texto = "FALLO  %s: el programa terminó (código %s); %s" % (r.nombre, c.proc.returncode, c.conservar(ruta))
        r.sin_ventana = True
    return r


def arranque(r, n, args):
    """A start whose openbox starts with the program."""
    with Piezas() as p:
        x = p.x = Pantalla("800x600", esperar_gestor=False)
        c = p.c = Corvo(x, args.programa, esperar_principal=False)
        pids = [c.proc.pid, x.xvfb.pid, x.wm.pid]
        base = "e2e-arranques-%d" % n
        visto, t, cola = a_tiempo(c, ".*", lambda: c.inicio)
        tarde = not visto
        if tarde:
            luego = mas_tarde(c, ".*", pids)
            if luego is None:
                r.sin_ventana = True
                return fallo(r, c, x, args, base, "sin ventana")
            primera = "primera ventana tarde: a %.2f s (%.2f s en espera de un procesador)" % (
                luego, en_cola(c.proc.pid))
        else:
            primera = "primera ventana a %.2f s (%.2f s en espera de un procesador)" % (t - cola, cola)
        luego = mas_tarde(c, PRINCIPAL, pids)
        if luego is None:
            r.sin_ventana = True
            return fallo(r, c, x, args, base, "%s; sin ventana principal" % primera)
        principal = "principal a %.2f s del arranque" % luego
        # Once everyone has had time to act on what is still on its way, the
        # window still shows.
        reloj = Reloj(pids)
        while reloj.marca() < CALMA:
            time.sleep(0.05)
        if not vista(c, PRINCIPAL):
            r.sin_ventana = mas_tarde(c, PRINCIPAL, pids) is None
            return fallo(r, c, x, args, base, "%s, %s, y dejó de verse%s" % (
                primera, principal, "" if r.sin_ventana else " un tiempo"))
        if tarde:
            return fallo(r, c, x, args, base, "%s, %s" % (primera, principal))
        r.bien = True
        r.texto = "ok     %s: %s, %s" % (r.nombre, primera, principal)
        return r


class Gestor:
    """The stand-in window manager, with what it says as it goes."""

    def __init__(self, programa, argumentos, env):
        self.proc = subprocess.Popen([programa, *argumentos], env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        corvo_e2e.vigilar(self.proc.pid)
        self.lineas = []  # (instant, line)
        self.pendientes = 0
        threading.Thread(target=self._leer, daemon=True).start()

    def _leer(self):
        for linea in self.proc.stdout:
            linea = linea.strip()
            if linea.startswith("pendientes "):
                self.pendientes = int(linea.split()[1])
            self.lineas.append((time.monotonic(), linea))

    def primero(self, que):
        """The instant of the first line that begins so; None if none yet."""
        for t, linea in list(self.lineas):
            if linea.startswith(que):
                return t
        return None

    def cerrar(self):
        corvo_e2e.olvidar(self.proc.pid)
        self.proc.kill()
        self.proc.wait()
        return self.proc.stderr.read().strip()


def con_gestor(p, r, argumentos, args, base):
    """The program started on a screen with no window manager, and the
    stand-in started once the splash shows (p.x, p.c, p.gestor). Returns the
    splash's end, about; None when the start failed already (said in r)."""
    x = p.x = Pantalla("800x600", esperar_gestor=False, gestor=False)
    c = p.c = Corvo(x, args.programa, esperar_principal=False)
    # With no window manager the splash is mapped at once.
    visto, t, cola = a_tiempo(c, ".*", lambda: c.inicio)
    if not visto:
        fallo(r, c, x, args, base, "sin pantalla de presentación a %.2f s" % t)
        return None
    fin_presentacion = time.monotonic() + PRESENTACION
    gestor = p.gestor = Gestor(args.gestor_olvidadizo, argumentos, x.env)
    corvo_e2e.esperar(lambda: gestor.primero("listo") or gestor.proc.poll() is not None,
                      "que el gestor de ventanas empiece")
    if gestor.primero("listo") is None:
        r.texto = "FALLO  %s: el gestor de ventanas no empezó (%s)" % (r.nombre, gestor.cerrar())
        return None
    return fin_presentacion


def arranque_olvidos(r, n, argumentos, pierde_durante, args):
    """A start whose window manager, started once the splash shows, fails
    as its arguments tell."""
    with Piezas() as p:
        base = "e2e-arranques-olvidos-%d" % n
        fin_presentacion = con_gestor(p, r, argumentos, args, base)
        if fin_presentacion is None:
            return r
        x, c, gestor = p.x, p.c, p.gestor

        def desde():
            # the moment the manager answers again: its first loss, when it
            # has one, tells the splash's end better than the estimate
            perdido = gestor.primero("perdido") if pierde_durante else None
            return (perdido or fin_presentacion) + pierde_durante

        visto, t, cola = a_tiempo(c, PRINCIPAL, desde)
        tiempos = "%.2f s de que el gestor responde, y %.2f s en espera de un procesador" % (t - cola, cola)
        if not visto:
            luego = mas_tarde(c, PRINCIPAL, [c.proc.pid, x.xvfb.pid, gestor.proc.pid])
            r.sin_ventana = luego is None
            return fallo(r, c, x, args, base, "sin ventana principal a %s%s" % (
                tiempos, "" if luego is None else "; llegó a %.2f s del arranque" % luego))

        # Shown still once the manager has answered all it holds.
        def asentada():
            antes = len(gestor.lineas)
            return gestor.pendientes == 0 and vista(c, PRINCIPAL) and len(gestor.lineas) == antes
        try:
            corvo_e2e.esperar(asentada, "la ventana principal, con el gestor al día",
                              vigilados=[c.proc.pid, x.xvfb.pid, gestor.proc.pid])
        except Fallo:
            r.sin_ventana = True
            return fallo(r, c, x, args, base, "ventana principal a %s, y el gestor la retiró" % tiempos)
        r.bien = True
        r.texto = "ok     %s: ventana principal a %s" % (r.nombre, tiempos)
        return r


def arranque_minimizada(r, args):
    """The user minimises the main window while the manager loses the
    requests to show it: once the manager answers again, the window stays
    minimised (the program asks for it no more)."""
    with Piezas() as p:
        base = "e2e-arranques-minimizada"
        if con_gestor(p, r, ["--pierde-durante", "3"], args, base) is None:
            return r
        x, c, gestor = p.x, p.c, p.gestor
        corvo_e2e.esperar(lambda: gestor.primero("perdido"), "un pedido de mostrar la ventana principal")
        principal = c.x.buscar("--pid", str(c.proc.pid), "--name", PRINCIPAL)
        if not principal:
            return fallo(r, c, x, args, base, "sin ventana principal que minimizar")
        x.xdo("windowminimize", str(principal[0]))
        corvo_e2e.esperar(lambda: gestor.primero("minimiza"), "que el gestor minimice la ventana principal")
        # Past the losses, and once everyone has had time to act.
        corvo_e2e.esperar(lambda: time.monotonic() > gestor.primero("perdido") + 3, "el fin de las pérdidas")
        reloj = Reloj([c.proc.pid, x.xvfb.pid, gestor.proc.pid])
        while reloj.marca() < CALMA:
            time.sleep(0.05)
        if vista(c, PRINCIPAL) or gestor.primero("muestra"):
            return fallo(r, c, x, args, base, "la ventana principal minimizada se mostró")
        r.bien = True
        r.texto = "ok     %s: la ventana principal sigue minimizada" % r.nombre
        return r


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--programa", required=True, help="the program folder (build/bin)")
    ap.add_argument("--capturas", default=tempfile.gettempdir(), help="folder for what a failed start leaves")
    ap.add_argument("--veces", type=int, default=30, help="starts with openbox")
    ap.add_argument("--carga", type=int, default=2, help="busy processes per processor")
    ap.add_argument("--a-la-vez", type=int, default=3, help="starts run side by side")
    ap.add_argument("--gestor-olvidadizo", help="the window manager that loses requests (e2e/tool)")
    args = ap.parse_args()
    os.makedirs(args.capturas, exist_ok=True)
    procesadores = len(os.sched_getaffinity(0))
    ocupados = [subprocess.Popen([sys.executable, "-c", OCUPADO % 3600]) for _ in range(args.carga * procesadores)]
    resultados = []
    try:
        print("%d procesos ocupados en %d procesadores; carga %s" % (len(ocupados), procesadores, carga()), flush=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.a_la_vez)) as hilos:
            trabajos = [hilos.submit(probar, "arranque %3d" % n, arranque, n, args) for n in range(1, args.veces + 1)]
            if args.gestor_olvidadizo:
                trabajos += [hilos.submit(probar, "olvidos %d (%s)" % (n, " ".join(argumentos)),
                                          arranque_olvidos, n, argumentos, durante, args)
                             for n, (argumentos, durante) in enumerate(OLVIDOS, 1)]
                trabajos.append(hilos.submit(probar, "minimizada", arranque_minimizada, args))
            for trabajo in concurrent.futures.as_completed(trabajos):
                r = trabajo.result()
                print(r.texto, flush=True)
                resultados.append(r)
        print("carga al final %s" % carga())
    finally:
        for p in ocupados:
            p.kill()
            p.wait()
    bien = sum(r.bien for r in resultados)
    sin = [r.nombre for r in resultados if r.sin_ventana]
    print("arranques sin ventana: %d de %d%s" % (len(sin), len(resultados), (" (" + ", ".join(sin) + ")") if sin else ""))
    print("%d passed, %d failed" % (bien, len(resultados) - bien))
    return 1 if bien < len(resultados) or not resultados else 0


if __name__ == "__main__":
    sys.exit(main())
