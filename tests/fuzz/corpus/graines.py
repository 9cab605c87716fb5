#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: small, well-formed inputs that the fuzzer then
mutates. Run from this folder after a change of an input layout."""
import struct

def toc(entete, entrees):
    o = struct.pack('<5h', *entete) + b' ' * 60
    for prec, suiv, index, typ, nom in entrees:
        o += struct.pack('<5h', prec, suiv, index, typ, len(nom)) + nom.ljust(60, b' ')
    return o

def ops(*etapes):
    # Consumed from the end by the target: the count, then per step the kind, the arg (high byte
    # first), the type, the name length and the name's characters (as signed chars).
    suite = [len(etapes) - 1]
    for kind, arg, typ, nom in etapes:
        v = arg + 32768
        suite += [kind, v >> 8, v & 0xFF, typ + 1, len(nom)] + [(c + 128) & 0xFF for c in nom]
    return bytes(reversed(suite))

vierge = toc((2, 1, 1, 1, 0), [])
trois = toc((5, 2, 4, 3, 3), [(2, 3, 1, 1, b'JEU'), (2, 4, 2, 1, b'JEUX'), (3, 4, 3, 2, b'DEMO')])
boucle = toc((4, 2, 3, 2, 100), [(2, 3, 1, 1, b'A'), (2, 2, 2, 1, b'B')])
court = trois[:200]

graines = {
    'vierge-ajout': vierge + ops((1, 7, 1, b'AB'), (1, 8, 2, b'C')),
    'trois-recherches': trois + ops((4, 0, 1, b'JEU'), (5, 0, 2, b''), (3, 3, 0, b'')),
    'trois-suppressions': trois + ops((2, 3, 0, b''), (2, 2, 0, b''), (2, 4, 0, b'')),
    'trois-vues': trois + ops((6, 0, 0, b''), (7, 0, 0, b''), (8, 0, 0, b'')),
    'boucle-liste': boucle + ops((8, 0, 0, b''), (4, 0, 1, b'Z')),
    'court': court + ops((1, 1, 1, b'X'), (6, 0, 0, b'')),
}
for nom, o in graines.items():
    open('catalogue/' + nom, 'wb').write(o)

touches = {
    'f1-f12': b'\x1bOP\x1b[15~\x1b[24~\x1b[[A',
    'fleches-echap': b'\x1b[A\x1b[B\x1b\x00x\x1bO2Q',
    'utf8': 'éàç€'.encode() + b'\xc3',
}
for nom, o in touches.items():
    open('touches/' + nom, 'wb').write(o)

def ancien(entrees):
    o = b'\0' * 66
    for typ, index, nom in entrees:
        o += struct.pack('<3h', typ, index, len(nom)) + nom.ljust(60, b' ')
    return o

open('conversion/trois', 'wb').write(ancien([(1, 12, b'JEU'), (2, 13, b'DEMO'), (1, 12, b'JEU')]))
open('conversion/reste', 'wb').write(ancien([(0, 0, b'')]) + b'abc')

def bloc(donnees):
    def somme(octets):
        s = 0x56
        for b in octets:
            x = s ^ b
            s = ((x << 1) | (x >> 7)) & 0xFF
        return s
    lg = bytes([len(donnees) >> 8, len(donnees) & 0xFF])
    return lg + bytes([somme(lg)]) + donnees + bytes([somme(donnees)])

def service(toc_octets, fichiers, flux):
    # The target reads: TOC length (2 bytes from the end), then per data file a flag and a
    # length; the byte strings from the front.
    devant = toc_octets
    derriere = b''
    n = len(toc_octets)
    derriere += bytes([n >> 8, n & 0xFF])
    for f in fichiers:
        if f is None:
            derriere += b'\0'
        else:
            devant += f
            derriere += b'\1' + bytes([len(f) >> 8, len(f) & 0xFF])
    return devant + flux + bytes(reversed(derriere))

ENQ, ACK, SO, SI = 5, 6, 14, 15
def load(typ, nom): return bytes([ENQ, SO, 1, 48 + typ, len(nom)]) + nom + bytes([SI])
def rblk(n): return bytes([ENQ, SO, 2]) + bytes([ACK]) * n + bytes([SI])
eot = bytes([ENQ, SO, 4, SI])
cat = toc((3, 2, 2, 2, 1), [(2, 2, 1, 1, b'JEU')])
donnees = b'\x31' + bloc(b'TETE') + bloc(b'abc')
open('service/load-rblk-eot', 'wb').write(service(cat, [donnees, None, None], load(1, b'JEU') + rblk(8) + eot))
open('service/sans-nom', 'wb').write(service(cat, [donnees, None, None], load(1, b'') + rblk(3) + eot + load(1, b'')))
open('service/sans-fichier', 'wb').write(service(cat, [None, None, None], load(1, b'JEU') + rblk(8) + eot))

import os
os.makedirs('depot', exist_ok=True)
open('depot/basic', 'wb').write(b'0' + bloc(b'JEU') + bloc(b'10 PRINT 1\r') + bloc(b''))
open('depot/binaire-sans-nom', 'wb').write(b'1' + bloc(b'\x01\x02') + bloc(bytes(range(40))))
open('depot/type-lettre', 'wb').write(b'B' + bloc(b'X') + bloc(b'y'))

# The cassette decoder: a first byte 0x80 | rate (22050 Hz), then half-periods in samples, less
# one, of a small binary file in the DAI's timing (a short high of 6 samples, a long one of 10).
def cassette_seed():
    def somme(octets):
        s = 0x56
        for b in octets:
            x = s ^ b
            s = ((x << 1) | (x >> 7)) & 0xFF
        return s
    fichier = [0x31]
    for bloc in ([ord('F')], [0x00, 0x04], [1, 2, 3, 0x55, 0xAA]):
        longueur = [len(bloc) >> 8, len(bloc) & 0xFF]
        fichier += longueur + [somme(longueur)] + bloc + [somme(bloc)]
    demi = []
    un, zero = [10, 10, 6, 5], [6, 7, 10, 9]
    for _ in range(80):
        demi += [6, 7, 6, 5]
    demi += un
    for b in [0x55] + fichier:
        for i in range(7, -1, -1):
            demi += un if (b >> i) & 1 else zero
    demi += [6, 7, 6, 5] * 4 + [60]
    return bytes([0x80 | 2] + [d - 1 for d in demi])

import os
os.makedirs('cassette', exist_ok=True)
open('cassette/binaire-22050', 'wb').write(cassette_seed())

# The fast block's compression: an even first byte, a block length factor, then a stream; an odd
# one, then a block.
os.makedirs('compression', exist_ok=True)
open('compression/flux', 'wb').write(bytes([0x00, 0x10, 0x05]) + b'abcdef' + bytes([0x83, 0x02]))
open('compression/bloc', 'wb').write(bytes([0x01]) + b'10 PRINT A\r20 PRINT A\r30 PRINT A\r' + bytes(8))
