#!/usr/bin/env python3
"""Draws the 16 x 16 pictures of the article window's buttons as PNG files.

Each picture is drawn here pixel by pixel, one character per pixel, and
written with the standard library alone. Run it from the resources folder:
    python3 tool/dibujar_botones.py
"""
import struct
import zlib
from pathlib import Path

COLORES = {
    '.': None,
    'k': (0, 0, 0), 'g': (96, 96, 96), 'l': (192, 192, 192), 'w': (255, 255, 255),
    'b': (0, 60, 150), 'B': (80, 140, 220), 'c': (180, 225, 250),
    'r': (205, 30, 30), 'R': (135, 0, 0), 'y': (250, 205, 40), 'o': (170, 110, 40),
    'G': (20, 135, 40), 'L': (110, 200, 90),
}

DIBUJOS = {
    'nuevo': [
        "..gggggggg......",
        "..gwwwwwwgg.....",
        "..gwwwwwwglg....",
        "..gwwwwwwgggg...",
        "..gwwwwwwwwwg...",
        "..gwwwwwwwwwg...",
        "..gwwwwwwwwwg...",
        "..gwwwwwwwwwg...",
        "..gwwwwwwwyy....",
        "..gwwwwwwyyyy...",
        "..gwwwwwyyyyyy..",
        "..gwwwwwyyyyyy..",
        "..gwwwwwwyyyy...",
        "..gwwwwwwwyy....",
        "..ggggggggggg...",
        "................",
    ],
    'guardar': [
        "................",
        ".bbbbbbbbbbbbbb.",
        ".bBlwwwwwwwwlBb.",
        ".bBlwwwwwwwwlBb.",
        ".bBlwggggggwlBb.",
        ".bBlwwwwwwwwlBb.",
        ".bBlwggggggwlBb.",
        ".bBllllllllllBb.",
        ".bBBBBBBBBBBBBb.",
        ".bBBggggggggBBb.",
        ".bBBgllllbblgBb.",
        ".bBBgllllbblgBb.",
        ".bBBgllllbblgBb.",
        ".bBBgllllllllBb.",
        "..bbbbbbbbbbbbb.",
        "................",
    ],
    'eliminar': [
        "................",
        "................",
        "..rR.......rR...",
        "..rrR.....rrR...",
        "...rrR...rrR....",
        "....rrR.rrR.....",
        ".....rrrrR......",
        "......rrR.......",
        ".....rrrrR......",
        "....rrR.rrR.....",
        "...rrR...rrR....",
        "..rrR.....rrR...",
        "..rR.......rR...",
        "................",
        "................",
        "................",
    ],
    'actualizar': [
        "................",
        "...........kk...",
        "..........krrk..",
        ".........kyrrrk.",
        "........kyyyrk..",
        ".......kyyyyk...",
        "......kyyyyk....",
        ".....kyyyyk.....",
        "....kyyyyk......",
        "...kyyyyk.......",
        "..koyyyk........",
        "..kooyk.........",
        "..kkkk..........",
        "..kk............",
        "................",
        "................",
    ],
    'cancelar': [
        "................",
        ".....rrrrrr.....",
        "...rrRRRRRRrr...",
        "..rRRr....rRRr..",
        "..rRRRr.....rR..",
        ".rRr.rRr....rRr.",
        ".rR...rRr....Rr.",
        ".rR....rRr...Rr.",
        ".rR.....rRr..Rr.",
        ".rR......rRr.Rr.",
        ".rRr......rRrRr.",
        "..rR.......rRR..",
        "..rRRr....rRRr..",
        "...rrRRRRRRrr...",
        ".....rrrrrr.....",
        "................",
    ],
    'buscar': [
        "................",
        "...gggg.........",
        "..gccccg........",
        ".gcwwcccg.......",
        ".gcwccccg.......",
        ".gccccccg.......",
        ".gccccccg.......",
        "..gccccg........",
        "...ggggoo.......",
        ".......ooo......",
        "........ooo.....",
        ".........ooo....",
        "..........ooo...",
        "...........oo...",
        "................",
        "................",
    ],
    'imprimir': [
        "................",
        "....gggggggg....",
        "....gwwwwwwg....",
        "....gwggggwg....",
        "....gwwwwwwg....",
        ".gggggggggggggg.",
        "glllllllllllllg.",
        "glllllllllllLlg.",
        "glllllllllllllg.",
        "gggggggggggggg..",
        "glgwwwwwwwwglg..",
        "gggwggggggwggg..",
        "...wwwwwwwww....",
        "...wggggggww....",
        "...gggggggggg...",
        "................",
    ],
}


def png(filas):
    alto = len(filas)
    ancho = len(filas[0])
    crudo = bytearray()
    for fila in filas:
        assert len(fila) == ancho, fila
        crudo.append(0)
        for c in fila:
            color = COLORES[c]
            crudo += bytes(color + (255,)) if color else bytes((0, 0, 0, 0))

    def trozo(tipo, datos):
        cuerpo = tipo + datos
        return struct.pack('>I', len(datos)) + cuerpo + struct.pack('>I', zlib.crc32(cuerpo) & 0xFFFFFFFF)

    cabecera = struct.pack('>IIBBBBB', ancho, alto, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + trozo(b'IHDR', cabecera) + trozo(b'IDAT', zlib.compress(bytes(crudo), 9))
            + trozo(b'IEND', b''))


def main():
    carpeta = Path(__file__).resolve().parent.parent / 'articulos'
    carpeta.mkdir(exist_ok=True)
    for nombre, filas in DIBUJOS.items():
        assert len(filas) == 16, nombre
        (carpeta / (nombre + '.png')).write_bytes(png(filas))


if __name__ == '__main__':
    main()
