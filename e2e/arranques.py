#!/usr/bin/env python3
"""Starts with the desktop: the program started many times, each on a new X
server whose window manager starts at the same moment as the program (as a
desktop session starts the programs it opens), with the machine loaded
(twice as many busy processes as processors this process may run on, started
and ended here). Every start shows a window (mapped and viewable, the
program alive) within LIMITE seconds of the program's start, not counting the
time its main thread waited for a processor (a window lost leaves the program
idle, and that time counts; a machine loaded more than by this test slows the
start without failing it).

    arranques.py --programa build/bin [--veces 30] [--tarde 3 --gestor-olvidadizo PROGRAMA] [--capturas DIR]

Then the main window under a window manager that loses the first requests
to show a window made after it starts (--gestor-olvidadizo, started once
the splash shows; as a real one may lose a request made while it starts):
the main window shows within LIMITE seconds of the end of the splash's five,
counted the same way, however many requests are lost (--tarde starts, one
more lost request each).

The test runs alone (RUN_SERIAL). A start that fails keeps the screen, the
program's log and the window tree in the --capturas folder. Prints the time
to the first window of each start; the last line reads "N passed, M failed".
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from corvo_e2e import Corvo, Fallo, Pantalla  # noqa: E402

LIMITE = 5.0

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


def primera_ventana(c, nombre=".*", desde=None):
    """(whether a window of the program named as told came, mapped and
    viewable, seconds from the program's start (or from `desde`) to it or to
    the end of the wait, of them the seconds its main thread waited for a
    processor). The wait ends when the time not spent waiting for a processor
    passes LIMITE, or the program ends."""
    desde = c.inicio if desde is None else desde
    cola0 = en_cola(c.proc.pid) if desde != c.inicio else 0.0
    while True:
        vista = c.x.buscar("--onlyvisible", "--pid", str(c.proc.pid), "--name", nombre)
        # (once the look is over: never less than the time taken)
        t, cola = time.monotonic() - desde, max(0.0, en_cola(c.proc.pid) - cola0)
        if not c.vivo() or t - cola > LIMITE:
            return False, t, cola
        if vista:
            return True, t, cola
        time.sleep(0.05)  # between two looks at the screen


def arranque_tarde(n, pierde, args):
    """A start whose window manager loses the first `pierde` requests to show
    a window (the splash is mapped before it). True when it passed."""
    x = Pantalla("800x600", esperar_gestor=False, gestor=False)
    c = gestor = None
    try:
        c = Corvo(x, args.programa, esperar_principal=False)
        # With no window manager the splash is mapped at once.
        vista, t, cola = primera_ventana(c)
        if not vista:
            print("FALLO  tarde %d: sin pantalla de presentación a %.2f s" % (n, t), flush=True)
            return False
        desde = time.monotonic() + 5.0  # the splash's end, about
        gestor = subprocess.Popen([args.gestor_olvidadizo, str(pierde)], env=x.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if gestor.stdout.readline().strip() != "listo":
            print("FALLO  tarde %d: el gestor de ventanas no empezó (%s)" % (n, gestor.stderr.read().strip()),
                  flush=True)
            return False
        vista, t, cola = primera_ventana(c, "^Orvantis - Corvo", desde)
        tiempos = "%.2f s del fin de la presentación, y %.2f s en espera de un procesador" % (t - cola, cola)
        if vista:
            print("ok     tarde %d (pedidos perdidos: %d): ventana principal a %s" % (n, pierde, tiempos), flush=True)
            return True
        base = os.path.join(args.capturas, "e2e-arranques-tarde-%d" % n)
        x.captura(base + ".png")
        que = ("sin ventana principal a %s" % tiempos if c.vivo()
               else "el programa terminó (código %s)" % c.proc.returncode)
        print("FALLO  tarde %d (pedidos perdidos: %d): %s (pantalla: %s.png; %s)"
              % (n, pierde, que, base, c.conservar(base)), flush=True)
        return False
    except Fallo as e:
        print("FALLO  tarde %d: %s" % (n, e), flush=True)
        return False
    finally:
        if c is not None:
            c.cerrar()
            c.borrar()
        if gestor is not None:
            gestor.kill()
            gestor.communicate()
        x.cerrar()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--programa", required=True, help="the program folder (build/bin)")
    ap.add_argument("--capturas", default=tempfile.gettempdir(), help="folder for what a failed start leaves")
    ap.add_argument("--veces", type=int, default=30)
    ap.add_argument("--tarde", type=int, default=3)
    ap.add_argument("--gestor-olvidadizo", help="the window manager that loses requests (e2e/tool)")
    args = ap.parse_args()
    os.makedirs(args.capturas, exist_ok=True)
    procesadores = len(os.sched_getaffinity(0))
    ocupados = [subprocess.Popen([sys.executable, "-c", OCUPADO % 1800]) for _ in range(2 * procesadores)]
    bien = mal = 0
    try:
        print("%d procesos ocupados en %d procesadores; carga %s" % (len(ocupados), procesadores, carga()), flush=True)
        for n in range(1, args.veces + 1):
            x = Pantalla("800x600", esperar_gestor=False)
            c = None
            try:
                c = Corvo(x, args.programa, esperar_principal=False)
                vista, t, cola = primera_ventana(c)
                tiempos = "%.2f s, y %.2f s en espera de un procesador" % (t - cola, cola)
                if vista:
                    bien += 1
                    print("ok     arranque %2d: primera ventana a %s" % (n, tiempos), flush=True)
                    continue
                mal += 1
                base = os.path.join(args.capturas, "e2e-arranques-%d" % n)
                x.captura(base + ".png")
                que = ("sin ventana a %s" % tiempos if c.vivo()
                       else "el programa terminó (código %s)" % c.proc.returncode)
                print("FALLO  arranque %2d: %s (pantalla: %s.png; %s)" % (n, que, base, c.conservar(base)), flush=True)
            except Fallo as e:
                mal += 1
                print("FALLO  arranque %2d: %s" % (n, e), flush=True)
            finally:
                if c is not None:
                    c.cerrar()
                    c.borrar()
                x.cerrar()
        for n in range(1, (args.tarde if args.gestor_olvidadizo else 0) + 1):
            if arranque_tarde(n, n, args):
                bien += 1
            else:
                mal += 1
        print("carga al final %s" % carga())
    finally:
        for p in ocupados:
            p.kill()
            p.wait()
    print("%d passed, %d failed" % (bien, mal))
    return 1 if mal or not bien else 0


if __name__ == "__main__":
    sys.exit(main())
