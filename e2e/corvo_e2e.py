"""The program as a user drives it: a private X server (Xvfb) with a window
manager (openbox), a temporary copy of the program folder, and real key and
mouse events (xdotool, through the X test extension).

Every wait is for a condition (a window with a name, the active window, a
window gone) with a time limit; nothing waits a fixed time. The limit is one
of time the program stands idle: time in which the program, the X server, the
window manager or this harness is at work on a processor or waiting for one
or for the disk does not count, so a loaded machine or a slower build (the
sanitizers') is waited for, and a program that stopped answering is not.
"""
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time

# Time limit of each wait, in seconds in which the processes it waits on
# stand idle (Reloj). A wait that holds returns as soon as its condition does.
LIMITE = float(os.environ.get("CORVO_E2E_LIMITE", "30"))

# Time a window of the harness is given to be framed by the window manager
# before another is tried (seconds idle, as LIMITE).
SONDA = 2.0

# The processes whose work stops the clock of every wait: this harness, and
# each X server, window manager and program while it runs (vigilar, olvidar).
VIGILADOS = [os.getpid()]


def vigilar(pid):
    VIGILADOS.append(pid)


def olvidar(pid):
    if pid in VIGILADOS:
        VIGILADOS.remove(pid)


def ocupacion(pids):
    """What the processes have done so far: {(pid, thread): nanoseconds the
    thread has spent on a processor or waiting for one (the kernel's
    schedstat)}, the pages they have read from the disk (major faults), and
    whether any thread waits for the disk now (state D)."""
    cuentas, fallos, en_disco = {}, 0, False
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fallos += int(f.read().rsplit(")", 1)[1].split()[9])
            hilos = os.listdir("/proc/%d/task" % pid)
        except (OSError, ValueError, IndexError):
            continue
        for hilo in hilos:
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, hilo)) as f:
                    en_cpu, en_cola = f.read().split()[:2]
                with open("/proc/%d/task/%s/stat" % (pid, hilo)) as f:
                    en_disco = en_disco or f.read().rsplit(")", 1)[1].split()[0] == "D"
            except (OSError, ValueError, IndexError):
                continue
            cuentas[(pid, hilo)] = int(en_cpu) + int(en_cola)
    return cuentas, fallos, en_disco


class Reloj:
    """The clock of a wait: it runs while the processes watched stand idle,
    and stops while any of them is at work, waiting for a processor or
    waiting for the disk."""

    def __init__(self, pids):
        self.pids = list(pids)
        self.cuentas, self.fallos, self.en_disco = ocupacion(self.pids)
        self.instante = self.inicio = time.monotonic()
        self.quieto = 0.0

    def marca(self):
        """Seconds idle since the wait began."""
        ahora = time.monotonic()
        cuentas, fallos, en_disco = ocupacion(self.pids)
        # (a thread born during the wait brings all its time; one gone takes its last part)
        ocupado = sum(max(0, n - self.cuentas.get(k, 0)) for k, n in cuentas.items()) / 1e9
        if fallos == self.fallos and not (en_disco or self.en_disco):
            self.quieto += max(0.0, ahora - self.instante - ocupado)
        self.cuentas, self.fallos, self.en_disco, self.instante = cuentas, fallos, en_disco, ahora
        return self.quieto


def estados(pids):
    """What each process's main thread is doing ("corvo S poll_schedule_timeout"),
    to say in a wait that gave up."""
    partes = []
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                nombre, resto = f.read().split("(", 1)[1].rsplit(")", 1)
            with open("/proc/%d/wchan" % pid) as f:
                partes.append("%s %s %s" % (nombre, resto.split()[0], f.read()))
        except (OSError, ValueError, IndexError):
            pass
    return ", ".join(partes)


class Fallo(Exception):
    """A check of a test did not hold."""


def esperar(condicion, que, limite=None, vigilados=None):
    """Returns condicion()'s first true value; Fallo once the processes
    watched (VIGILADOS unless told) have stood idle for the time limit."""
    reloj = Reloj(VIGILADOS if vigilados is None else vigilados)
    limite = LIMITE if limite is None else limite
    while True:
        valor = condicion()
        if valor:
            return valor
        if reloj.marca() > limite:
            raise Fallo("no se cumplió a tiempo: %s (%.0f s sin trabajo de los procesos vigilados, %.0f s en total; %s)"
                        % (que, reloj.quieto, time.monotonic() - reloj.inicio, estados(reloj.pids)))
        time.sleep(0.02)  # between two looks at the condition


def correr(args, env, entrada=None):
    """Runs a program to its end, waited for as any condition is; returns
    (its exit code, what it wrote to its output)."""
    p = subprocess.Popen(args, env=env, stdin=subprocess.PIPE if entrada is not None else subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    vigilar(p.pid)
    try:
        hilo = threading.Thread(target=lambda: setattr(p, "salida", p.communicate(entrada)[0]), daemon=True)
        hilo.start()
        esperar(lambda: not hilo.is_alive(), " ".join(args))
        return p.returncode, p.salida
    finally:
        olvidar(p.pid)
        if p.poll() is None:
            p.kill()
            p.wait()


class Pantalla:
    """A private X server on a free display, with openbox on it (a screen of
    1280x1024 pixels unless another size is given, as "800x600")."""

    def __init__(self, tamano="1280x1024", esperar_gestor=True, gestor=True):
        """esperar_gestor=False: returns as soon as openbox is started, as a
        desktop session starts its programs. gestor=False: openbox is not
        started (iniciar_gestor starts it later)."""
        self.ancho, self.alto = (int(n) for n in tamano.split("x"))
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", tamano + "x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        vigilar(self.xvfb.pid)
        numero = b""
        while not numero.endswith(b"\n"):
            esperar(lambda: select.select([r], [], [], 0.1)[0], "que Xvfb indique su pantalla")
            parte = os.read(r, 16)
            if not parte:
                raise Fallo("Xvfb terminó al iniciar")
            numero += parte
        os.close(r)
        self.display = ":" + numero.decode().strip()
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER")}
        # A session bus that is not there: without an address the toolkit's
        # look for a bus at start (its accessibility support asks for one)
        # forks a helper to find one, and under the sanitizers that fork can
        # leave the child waiting for good on a lock of the copied allocator,
        # and the program with it.
        self.env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                        DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/corvo-e2e-bus")
        self.wm = None
        if not gestor:
            return
        self.iniciar_gestor()
        if not esperar_gestor:
            return
        try:
            # The window manager announces itself with the desktops it keeps,
            # but a window mapped while it is still starting can be left
            # unmapped for good (the request to map it is taken and lost):
            # the screen is ready once a window mapped now gets its frame.
            esperar(lambda: self.xdo("get_num_desktops", comprobar=False), "openbox en " + self.display)
            esperar(self.enmarca, "que openbox enmarque una ventana en " + self.display)
        except BaseException:
            self.cerrar()
            raise

    def iniciar_gestor(self):
        self.wm = subprocess.Popen(["openbox"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        vigilar(self.wm.pid)

    def enmarca(self):
        """Maps a window of its own (xev's) and tells whether the window
        manager put it in a frame and showed it within a short time (SONDA
        seconds idle)."""
        p = subprocess.Popen(["xev", "-name", "corvo-e2e-sonda", "-geometry", "1x1+0+0", "-event", "structure"],
                             env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        vigilar(p.pid)
        visto = []

        def leer():
            for linea in p.stdout:
                if linea.startswith("ReparentNotify"):
                    visto.append("marco")
                elif linea.startswith("MapNotify") and visto:
                    visto.append("mapeada")
        threading.Thread(target=leer, daemon=True).start()
        try:
            esperar(lambda: "mapeada" in visto, "el marco de la ventana de prueba", limite=SONDA)
            return True
        except Fallo:
            return False
        finally:
            olvidar(p.pid)
            p.kill()
            p.wait()

    def arbol(self):
        """The X server's window tree (xwininfo -root -tree), kept with a failed test."""
        r = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True, text=True)
        return r.stdout + r.stderr

    def xdo(self, *args, comprobar=True):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if comprobar and r.returncode != 0:
            raise Fallo("xdotool %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout.strip()

    def buscar(self, *criterios):
        """The windows that meet every criterion. A window that goes while the
        tree is walked makes the search fail: it is asked again."""
        for _ in range(20):
            r = subprocess.run(["xdotool", "search", "--all", *criterios], env=self.env,
                               capture_output=True, text=True)
            if not r.stderr.strip():
                return [int(x) for x in r.stdout.split()]
        raise Fallo("xdotool search: " + r.stderr.strip())

    def activa(self):
        salida = self.xdo("getactivewindow", comprobar=False)
        return int(salida) if salida.isdigit() else 0

    def nombre(self, ventana):
        return self.xdo("getwindowname", str(ventana), comprobar=False)

    def teclas(self, *teclas):
        """Key presses and releases (X test extension) to the window with the focus."""
        self.xdo("key", "--delay", "20", *teclas)

    def escribir(self, texto):
        self.xdo("type", "--delay", "20", texto)

    def imagen(self, ventana, x=0, y=0, ancho=None, alto=None):
        """The pixels a window shows (its client area, or a part of it), as raw bytes."""
        recorte = [] if ancho is None else ["-crop", "%dx%d+%d+%d" % (ancho, alto, x, y)]
        r = subprocess.run(["import", "-silent", "-window", str(ventana), *recorte, "-depth", "8", "rgb:-"],
                           env=self.env, capture_output=True)
        return r.stdout if r.returncode == 0 else b""

    def propiedad(self, ventana, nombre):
        """The text of a window's property as xprop prints it after "=" ("" when unset)."""
        r = subprocess.run(["xprop", "-id", str(ventana), nombre], env=self.env, capture_output=True, text=True)
        return r.stdout.split("=", 1)[1].strip() if "=" in r.stdout else ""

    def cliente(self, ventana):
        """(x, y, width, height) of a window's client area on the screen (as
        xwininfo gives it: xdotool counts the frame's offset twice)."""
        r = subprocess.run(["xwininfo", "-id", str(ventana)], env=self.env, capture_output=True, text=True)
        valores = {}
        for linea in r.stdout.splitlines():
            clave, _, valor = linea.strip().partition(":")
            valores[clave] = valor.strip()
        try:
            return tuple(int(valores[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        except (KeyError, ValueError):
            raise Fallo("xwininfo de la ventana %d: %s" % (ventana, r.stderr.strip()))

    def exterior(self, ventana):
        """(x, y, width, height) of a window with the frame the window manager
        put round it (its _NET_FRAME_EXTENTS); None while it has not told them."""
        extensiones = self.propiedad(ventana, "_NET_FRAME_EXTENTS")
        if not extensiones:
            return None
        izq, der, arriba, abajo = (int(n) for n in extensiones.split(","))
        x, y, ancho, alto = self.cliente(ventana)
        return x - izq, y - arriba, ancho + izq + der, alto + arriba + abajo

    def maximizada(self, ventana):
        estado = self.propiedad(ventana, "_NET_WM_STATE")
        return "_NET_WM_STATE_MAXIMIZED_VERT" in estado and "_NET_WM_STATE_MAXIMIZED_HORZ" in estado

    def captura(self, ruta):
        """The whole screen into a PNG file (kept with a failed test)."""
        subprocess.run(["import", "-silent", "-window", "root", ruta], env=self.env, capture_output=True)

    def seleccion(self):
        """The text of the X primary selection (what a text box has selected)."""
        codigo, salida = correr(["xclip", "-o", "-selection", "primary"], self.env)
        return salida.decode(errors="replace") if codigo == 0 else None

    def portapapeles(self):
        """The text on the clipboard (what Ctrl+C or Ctrl+X put there)."""
        codigo, salida = correr(["xclip", "-o", "-selection", "clipboard"], self.env)
        return salida.decode(errors="replace") if codigo == 0 else None

    def copiar(self, texto):
        """Puts a text on the clipboard, as another program would."""
        p = subprocess.Popen(["xclip", "-i", "-selection", "clipboard"], env=self.env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.communicate(texto.encode())
        esperar(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                       capture_output=True).stdout == texto.encode(),
                "el texto en el portapapeles")

    def mantener(self, tecla, repeticiones, durante=None):
        """Holds a key down until the X server has repeated it that many times
        (as a user holding it does), then lets it go. durante() runs at each look."""
        observador = subprocess.Popen(["xinput", "test-xi2", "--root"], env=self.env,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        pulsaciones = [0]

        def leer():
            # Every key press reaches the root window's observer, each repeat too.
            for linea in observador.stdout:
                if linea.startswith("EVENT type") and "(KeyPress)" in linea:
                    pulsaciones[0] += 1
        threading.Thread(target=leer, daemon=True).start()
        try:
            # Ready once it has seen a key that does nothing (Shift alone).
            def listo():
                self.xdo("key", "shift")
                return pulsaciones[0] > 0
            esperar(listo, "el observador de teclas")
            antes = pulsaciones[0]
            self.xdo("keydown", tecla)
            try:
                def repetida():
                    if durante:
                        durante()
                    return pulsaciones[0] - antes > repeticiones
                esperar(repetida, "%d repeticiones de %s" % (repeticiones, tecla))
            finally:
                self.xdo("keyup", tecla)
        finally:
            observador.kill()
            observador.wait()

    def cerrar(self):
        for p in (self.wm, self.xvfb):
            if p is None:
                continue
            olvidar(p.pid)
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


class Corvo:
    """The program, started from a temporary copy of its folder."""

    def __init__(self, pantalla, carpeta_programa, preparar=None, conservar_en=None, esperar_principal=True):
        """conservar_en: where the program's log and the window tree go when
        the start fails (a path without extension; a temporary one unless told).
        esperar_principal=False: returns once the program is started."""
        self.x = pantalla
        self.carpeta = tempfile.mkdtemp(prefix="corvo-e2e-")
        origen = os.path.join(carpeta_programa, "corvo")
        destino = os.path.join(self.carpeta, "corvo")
        try:
            os.link(origen, destino)
        except OSError:
            shutil.copy2(origen, destino)
        for sub in ("Datos", "resources"):
            if os.path.isdir(os.path.join(carpeta_programa, sub)):
                shutil.copytree(os.path.join(carpeta_programa, sub), os.path.join(self.carpeta, sub))
        if preparar:
            preparar(self.carpeta)
        self.registro = os.path.join(self.carpeta, "corvo.log")
        # The program keeps its settings in the user's configuration folder:
        # each copy gets one of its own, so that copies running side by side
        # (and the user's own settings) never see each other's.
        entorno = dict(pantalla.env, XDG_CONFIG_HOME=os.path.join(self.carpeta, "config"))
        self.inicio = time.monotonic()
        with open(self.registro, "wb") as log:
            self.proc = subprocess.Popen([destino], cwd=self.carpeta, env=entorno,
                                         stdout=log, stderr=subprocess.STDOUT)
        vigilar(self.proc.pid)
        if not esperar_principal:
            return
        try:
            self.principal = self.ventana("^Orvantis - Corvo")
        except Fallo as e:
            donde = self.conservar(conservar_en or os.path.join(tempfile.gettempdir(), "corvo-e2e-%d" % self.proc.pid))
            self.cerrar()
            self.borrar()
            raise Fallo("%s; %s" % (e, donde)) from None
        except BaseException:
            self.cerrar()
            raise

    def vivo(self):
        return self.proc.poll() is None

    def comprobar_vivo(self):
        if not self.vivo():
            raise Fallo("el programa terminó (código %s)" % self.proc.returncode)

    def ventanas(self):
        """The program's windows that show (each with its window manager frame)."""
        return self.x.buscar("--onlyvisible", "--pid", str(self.proc.pid), "--name", ".*")

    def ventana(self, nombre):
        """Waits for a window of the program that shows with a name matching nombre."""
        def hallar():
            self.comprobar_vivo()
            v = self.x.buscar("--onlyvisible", "--pid", str(self.proc.pid), "--name", nombre)
            return v[0] if v else None
        return esperar(hallar, "la ventana " + nombre)

    def nueva_ventana(self, antes):
        """Waits for a window that shows and was not among antes (a message box has no name)."""
        def hallar():
            self.comprobar_vivo()
            nuevas = [v for v in self.ventanas() if v not in antes]
            return nuevas[0] if nuevas else None
        return esperar(hallar, "una ventana nueva")

    def sin_ventana(self, ventana):
        def ida():
            self.comprobar_vivo()
            return ventana not in self.ventanas()
        esperar(ida, "que se cierre la ventana %d (%s)" % (ventana, self.x.nombre(ventana)))

    def activa(self, ventana):
        """Waits until the window is the active one (it then takes the keys)."""
        def es():
            self.comprobar_vivo()
            return self.x.activa() == ventana
        esperar(es, "que se active la ventana %d (%s)" % (ventana, self.x.nombre(ventana)))

    def activar(self, ventana):
        self.x.xdo("windowactivate", str(ventana), comprobar=False)
        self.activa(ventana)

    def clic(self, ventana, x, y, veces=1):
        """A click at a point of the window's client area (pixels)."""
        self.x.xdo("mousemove", "--window", str(ventana), str(x), str(y))
        self.x.xdo("click", "--repeat", str(veces), "--delay", "80", "1")

    def cerrar(self):
        olvidar(self.proc.pid)
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def informe(self):
        try:
            with open(self.registro, "r", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def conservar(self, ruta):
        """Copies the program's log to ruta.log and the window tree to
        ruta-ventanas.txt; says where."""
        try:
            shutil.copyfile(self.registro, ruta + ".log")
        except OSError as e:
            return "registro del programa no copiado (%s)" % e
        with open(ruta + "-ventanas.txt", "w") as f:
            f.write(self.x.arbol())
        return "registro del programa: %s.log, árbol de ventanas: %s-ventanas.txt" % (ruta, ruta)

    def borrar(self):
        shutil.rmtree(self.carpeta, ignore_errors=True)
