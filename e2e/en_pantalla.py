#!/usr/bin/env python3
"""Runs a program on a private X server with openbox (as the end-to-end
cases do) and ends with its exit code.

    en_pantalla.py PROGRAMA [ARGUMENTOS...]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from corvo_e2e import Pantalla  # noqa: E402


def main():
    x = Pantalla("800x600")
    try:
        return subprocess.run(sys.argv[1:], env=x.env).returncode
    finally:
        x.cerrar()


if __name__ == "__main__":
    sys.exit(main())
