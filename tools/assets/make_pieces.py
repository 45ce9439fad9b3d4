#!/usr/bin/env python3
"""Copies the eight piece sets from Debian packages' SVG files into <output>/<set>/, named
wK.svg, wQ.svg, ... bP.svg. The files are copied byte for byte.

usage: make_pieces.py <asset-sources folder> <output folder>
"""
import os
import shutil
import sys

PYCHESS = "pychess/usr/share/pychess/pieces"
TAGUA = "tagua-data/usr/share/tagua/themes/pieces"
XBOARD = "xboard/usr/share/games/xboard/themes/default"

NAMES = {"K": "King", "Q": "Queen", "R": "Rook", "B": "Bishop", "N": "Knight", "P": "Pawn"}


def lower(folder):
    """Files named like wk.svg."""
    return lambda color, piece: f"{folder}/{color}{piece.lower()}.svg"


def spelled(folder):
    """Files named like WhiteKing.svg."""
    return lambda color, piece: f"{folder}/{'White' if color == 'w' else 'Black'}{NAMES[piece]}.svg"


# our set -> where its files come from
SETS = {
    "classic": lower(f"{PYCHESS}/merida"),
    "staunton": lower(f"{PYCHESS}/cburnett"),
    "focus": lower(f"{PYCHESS}/kosal"),
    "glyph": lower(f"{PYCHESS}/maya"),
    "marble": lower(f"{TAGUA}/SpatialSVG"),
    "ivory": lower(f"{PYCHESS}/freestaunton"),
    "aurora": lower(f"{TAGUA}/FantasySVG"),
    "standard": spelled(XBOARD),
}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sources, target = sys.argv[1], sys.argv[2]
    for name, source in SETS.items():
        folder = os.path.join(target, name)
        os.makedirs(folder, exist_ok=True)
        for color in "wb":
            for piece in "KQRBNP":
                shutil.copyfile(os.path.join(sources, source(color, piece)),
                                os.path.join(folder, f"{color}{piece}.svg"))
        print(f"{name}: 12 pieces from {source('w', 'K').rsplit('/', 1)[0]}")


if __name__ == "__main__":
    main()
