#!/usr/bin/env python3
"""Writes the generated map sources of data/maps (the hand-drawn ones are not touched).

    python3 data/maps/generate.py            rewrites every generated zrtabNN.txt beside this script
    python3 data/maps/generate.py 03 09      only those maps

The output is the source of record: it is committed, and the build only reads the .txt files.
Everything is deterministic (our own hash noise, no library random source), so a rerun gives the
same files. Every map gets a wall border, and all its free ground is joined into one area in which
men can walk (diagonal steps between two walls that touch at a corner count), so no cursor can
start shut away.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- noise and chance


def hash01(x, y, seed):
    """A fixed pseudo-random value in [0, 1) for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 4294967296.0


def smooth(x, y, scale, seed):
    """Value noise in [0, 1): the lattice values blended with a smoothstep."""
    fx, fy = x / scale, y / scale
    ix, iy = math.floor(fx), math.floor(fy)
    tx, ty = fx - ix, fy - iy
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    a = hash01(ix, iy, seed)
    b = hash01(ix + 1, iy, seed)
    c = hash01(ix, iy + 1, seed)
    d = hash01(ix + 1, iy + 1, seed)
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty


def fbm(x, y, scale, seed, octaves=4):
    total, weight, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += weight * smooth(x, y, scale, seed + 101 * o)
        norm += weight
        weight *= 0.5
        scale /= 2.0
    return total / norm


class Chance:
    """A small xorshift source, so that reruns give the same maps on any Python."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def below(self, n):
        return self.next() % n

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]


# ---------------------------------------------------------------- the map being drawn


class Map:
    def __init__(self, name, width, height, title, legend, fill):
        """legend: (char, 'wall' or 'ground', shade, (r, g, b)) for every character used."""
        self.name, self.w, self.h, self.title = name, width, height, title
        self.legend = legend
        self.ground = {c for c, kind, _, _ in legend if kind == "ground"}
        self.g = [[fill] * width for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def interior(self, x, y):
        return 1 <= x < self.w - 1 and 1 <= y < self.h - 1

    def get(self, x, y):
        return self.g[y][x]

    def set(self, x, y, c):
        if self.inside(x, y):
            self.g[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(y0, 0), min(y1, self.h - 1) + 1):
            for x in range(max(x0, 0), min(x1, self.w - 1) + 1):
                self.g[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def disc(self, cx, cy, r, c, only=None):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if self.inside(x, y) and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    if only is None or self.g[y][x] in only:
                        self.g[y][x] = c

    def free(self, x, y):
        return self.g[y][x] in self.ground

    def border(self, c):
        self.frame(0, 0, self.w - 1, self.h - 1, c)

    def components(self):
        """The areas of free ground, men walking in eight directions, biggest first."""
        seen = [[False] * self.w for _ in range(self.h)]
        areas = []
        for y in range(self.h):
            for x in range(self.w):
                if seen[y][x] or not self.free(x, y):
                    continue
                seen[y][x] = True
                stack, area = [(x, y)], []
                while stack:
                    px, py = stack.pop()
                    area.append((px, py))
                    for dy in (-1, 0, 1):
                        for dx in (-1, 0, 1):
                            nx, ny = px + dx, py + dy
                            if self.inside(nx, ny) and not seen[ny][nx] and self.free(nx, ny):
                                seen[ny][nx] = True
                                stack.append((nx, ny))
                areas.append(area)
        areas.sort(key=len, reverse=True)
        return areas

    def join(self, path_char, fill_char, smallest=1, width=1, over=None):
        """Joins every area of at least `smallest` squares to the biggest one by a path of
        `path_char` (through walls in `over`, or any wall), fills smaller areas with `fill_char`."""
        while True:
            areas = self.components()
            if len(areas) <= 1:
                return
            for area in areas[1:]:
                if len(area) < smallest:
                    for x, y in area:
                        self.g[y][x] = fill_char
            areas = [a for a in areas if len(a) >= smallest]
            if len(areas) <= 1:
                continue
            self._bridge(areas[0], {p for a in areas[1:] for p in a}, path_char, width, over)

    def _bridge(self, start, targets, c, width, over):
        # Breadth-first from the main area in four directions: the path found is the shortest
        # straight-stepping one, which reads as a bridge or a tunnel.
        prev = {p: None for p in start}
        frontier = list(start)
        found = None
        while frontier and not found:
            nxt = []
            for x, y in frontier:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    n = (x + dx, y + dy)
                    if n in prev or not self.interior(*n):
                        continue
                    if over is not None and not self.free(*n) and self.get(*n) not in over:
                        continue
                    prev[n] = (x, y)
                    if n in targets:
                        found = n
                        break
                    nxt.append(n)
                if found:
                    break
            frontier = nxt
        if not found:
            raise RuntimeError(f"{self.name}: an area cannot be joined")
        p = prev[found]
        while p is not None and prev[p] is not None:
            x, y = p
            for k in range(width):
                for q in ((x + k, y), (x, y + k)):
                    if self.interior(*q) and not self.free(*q):
                        self.g[q[1]][q[0]] = c
            p = prev[p]

    def write(self):
        path = os.path.join(HERE, self.name + ".txt")
        used = {c for row in self.g for c in row}
        with open(path, "w") as f:
            f.write(f"; {self.title}\n")
            f.write(f"; {self.w} x {self.h}, made by data/maps/generate.py (rerun it, do not edit)\n")
            f.write("legend\n")
            for c, kind, shade, (r, g, b) in self.legend:
                if c in used:
                    f.write(f"{c} {kind:6} {shade:2} {r:3} {g:3} {b:3}\n")
            f.write("grid\n")
            for row in self.g:
                f.write("".join(row) + "\n")


# ---------------------------------------------------------------- mazes


def maze(m, cells_x, cells_y, pitch, wall, floor, chance, braid):
    """A corridor maze: cells of (pitch - 1) squares, walls one square thick; `braid` is the share
    of dead ends opened into a neighbour, so that armies can go round each other."""
    m.rect(0, 0, m.w - 1, m.h - 1, wall)
    ox = (m.w - (cells_x * pitch + 1)) // 2
    oy = (m.h - (cells_y * pitch + 1)) // 2

    def carve_cell(cx, cy):
        x, y = ox + cx * pitch + 1, oy + cy * pitch + 1
        m.rect(x, y, x + pitch - 2, y + pitch - 2, floor)

    def carve_between(cx, cy, dx, dy):
        x, y = ox + cx * pitch + 1, oy + cy * pitch + 1
        if dx:
            wx = x + (pitch - 1 if dx > 0 else -1)
            m.rect(wx, y, wx, y + pitch - 2, floor)
        else:
            wy = y + (pitch - 1 if dy > 0 else -1)
            m.rect(x, wy, x + pitch - 2, wy, floor)

    links = {(cx, cy): set() for cx in range(cells_x) for cy in range(cells_y)}
    stack = [(chance.below(cells_x), chance.below(cells_y))]
    visited = {stack[0]}
    carve_cell(*stack[0])
    while stack:
        cx, cy = stack[-1]
        options = [(dx, dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if (cx + dx, cy + dy) in links and (cx + dx, cy + dy) not in visited]
        if not options:
            stack.pop()
            continue
        dx, dy = options[chance.below(len(options))]
        n = (cx + dx, cy + dy)
        visited.add(n)
        carve_cell(*n)
        carve_between(cx, cy, dx, dy)
        links[(cx, cy)].add((dx, dy))
        links[n].add((-dx, -dy))
        stack.append(n)
    for (cx, cy), out in sorted(links.items()):
        if len(out) == 1 and chance.below(1000) < braid * 1000:
            options = [(dx, dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                       if (cx + dx, cy + dy) in links and (dx, dy) not in out]
            if options:
                dx, dy = options[chance.below(len(options))]
                carve_between(cx, cy, dx, dy)
                out.add((dx, dy))
                links[(cx + dx, cy + dy)].add((-dx, -dy))
    return ox, oy


def texture(m, chars, scale, seed, only):
    """Shades the squares holding one of `only` with `chars` by noise: dark to light."""
    for y in range(m.h):
        for x in range(m.w):
            if m.g[y][x] in only:
                v = fbm(x, y, scale, seed, 3)
                k = min(len(chars) - 1, max(0, int((v - 0.25) * 2 * len(chars))))
                m.g[y][x] = chars[k]


# ---------------------------------------------------------------- the maps


def valley():
    legend = [
        ("#", "wall", 0, (92, 88, 84)),     # border stone
        ("T", "wall", 1, (24, 64, 30)),     # forest
        ("t", "wall", 2, (34, 82, 38)),     # forest edge
        ("W", "wall", 3, (28, 56, 128)),    # deep water
        ("w", "wall", 4, (48, 96, 168)),    # shallow water
        ("R", "wall", 5, (116, 110, 102)),  # rock
        ("r", "wall", 6, (140, 132, 120)),  # rock, lit
        ("1", "ground", 0, (88, 106, 58)),
        ("2", "ground", 1, (96, 114, 62)),
        ("3", "ground", 2, (104, 122, 66)),
        ("4", "ground", 3, (114, 130, 70)),
        ("5", "ground", 4, (124, 138, 76)),
        ("=", "ground", 5, (128, 98, 64)),  # dirt road
        ("-", "ground", 6, (150, 114, 72)),  # bridge planks
        (":", "ground", 7, (176, 160, 96)),  # river bank sand
    ]
    m = Map("zrtab01", 160, 100, "Green valley: meadows, woods, a river with three bridges, a lake",
            legend, "3")
    texture(m, "12345", 22, 11, {"3"})
    # Woods where the slow noise is high, thinned at the edges.
    for y in range(m.h):
        for x in range(m.w):
            v = fbm(x, y, 26, 7, 4)
            if v > 0.66:
                m.g[y][x] = "T"
            elif v > 0.62:
                m.g[y][x] = "t"
    # Rocks on the hills of another noise.
    for y in range(m.h):
        for x in range(m.w):
            v = fbm(x, y, 9, 31, 3)
            if v > 0.74:
                m.g[y][x] = "r" if fbm(x, y, 3, 5, 1) > 0.5 else "R"
    # The river winds from top to bottom.
    river = []
    for y in range(m.h):
        cx = 62 + 16 * math.sin(y / 14.0) + 6 * (fbm(0, y, 12, 3, 2) - 0.5)
        river.append(cx)
        for x in range(int(cx) - 5, int(cx) + 6):
            d = abs(x - cx)
            if d <= 2.2:
                m.set(x, y, "W")
            elif d <= 3.6:
                m.set(x, y, "w")
            elif d <= 4.8 and m.free(x, y):
                m.set(x, y, ":")
    # A lake in the lower right.
    for y in range(m.h):
        for x in range(m.w):
            d = math.hypot((x - 122) / 22.0, (y - 70) / 13.0) + 0.35 * (fbm(x, y, 8, 19, 2) - 0.5)
            if d < 0.75:
                m.g[y][x] = "W"
            elif d < 1.0:
                m.g[y][x] = "w"
            elif d < 1.12 and m.free(x, y):
                m.g[y][x] = ":"
    # A road from west to east, across the river by the middle bridge.
    for x in range(m.w):
        cy = 48 + 9 * math.sin(x / 23.0 + 1.0)
        for y in range(int(cy) - 1, int(cy) + 1):
            if m.get(x, y) not in "Ww":
                m.set(x, y, "=")
    for by in (14, int(48 + 9 * math.sin(int(river[48]) / 23.0 + 1.0)) - 1, 84):
        cx = int(river[by])
        m.rect(cx - 5, by - 1, cx + 5, by + 1, "-")
    m.border("#")
    m.join("-", "T", smallest=12, width=2)
    return m


def arena():
    legend = [
        ("#", "wall", 0, (96, 84, 72)),     # outer wall
        ("%", "wall", 1, (128, 112, 92)),   # outer wall, lit
        ("O", "wall", 2, (150, 140, 128)),  # pillars
        ("o", "wall", 3, (184, 174, 160)),  # pillar tops
        ("H", "wall", 4, (112, 64, 48)),    # inner ring wall
        (".", "ground", 0, (150, 126, 86)),  # sand
        (",", "ground", 1, (164, 138, 94)),
        (":", "ground", 2, (138, 114, 78)),
        ("+", "ground", 3, (120, 96, 66)),  # inner floor tiles
        ("x", "ground", 4, (134, 108, 74)),
    ]
    m = Map("zrtab02", 80, 50, "Arena: a sand ring, pillars and an inner court with four gates",
            legend, ".")
    cx, cy = 39.5, 24.5
    for y in range(m.h):
        for x in range(m.w):
            r = math.hypot(x - cx, (y - cy) * 1.5)
            if r < 12:
                m.g[y][x] = "+" if (x // 2 + y // 2) % 2 else "x"
            else:
                ring = int(r) // 3 % 3
                m.g[y][x] = ".,:"[ring]
    # The inner court: a ring wall with gates on the four axes.
    for y in range(m.h):
        for x in range(m.w):
            r = math.hypot(x - cx, (y - cy) * 1.5)
            if 12 <= r < 13.6 and abs(x - cx) > 2.6 and abs(y - cy) > 1.6:
                m.g[y][x] = "H"
    # Two rings of pillars, 2 x 2 squares, the outer one turned by half a step.
    for radius, count, turn in ((19, 8, 0.0), (28, 12, 0.5)):
        for i in range(count):
            a = 2 * math.pi * (i + turn) / count
            px = int(round(cx + radius * math.cos(a)))
            py = int(round(cy + radius * math.sin(a) / 1.5))
            m.rect(px - 1, py - 1, px, py, "O")
            m.set(px - 1, py - 1, "o")
    # Double outer wall, lit along the top and left.
    m.frame(0, 0, m.w - 1, m.h - 1, "#")
    m.frame(1, 1, m.w - 2, m.h - 2, "%")
    for (x, y) in ((2, 2), (m.w - 3, 2), (2, m.h - 3), (m.w - 3, m.h - 3)):
        m.rect(x - 0, y - 0, x, y, "%")
    m.join("+", "O")
    return m


def labyrinth():
    legend = [
        ("#", "wall", 0, (150, 152, 170)),
        ("%", "wall", 1, (166, 168, 186)),
        ("&", "wall", 2, (182, 184, 200)),
        ("@", "wall", 3, (120, 122, 140)),
        (".", "ground", 0, (92, 80, 68)),
        (",", "ground", 1, (100, 88, 74)),
        (":", "ground", 2, (110, 96, 80)),
        ("+", "ground", 3, (132, 112, 80)),  # hall floor
    ]
    m = Map("zrtab03", 157, 97, "Labyrinth: three-square corridors with loops and five halls",
            legend, "#")
    chance = Chance(3)
    ox, oy = maze(m, 39, 24, 4, "#", ".", chance, 0.35)
    # Four halls of 3 x 3 cells, then a cross of halls in the middle.
    for hx, hy in ((6, 4), (30, 4), (6, 17), (30, 17), (18, 10)):
        x0, y0 = ox + hx * 4 + 1, oy + hy * 4 + 1
        m.rect(x0, y0, x0 + 3 * 4 - 2, y0 + 3 * 4 - 2, "+")
    texture(m, ".,:", 10, 17, {"."})
    texture(m, "@#%&", 14, 23, {"#"})
    m.border("@")
    m.join(".", "#")
    return m


def archipelago():
    legend = [
        ("W", "wall", 0, (20, 44, 96)),     # open sea
        ("w", "wall", 1, (30, 64, 124)),    # sea
        ("~", "wall", 2, (46, 92, 150)),    # shallows
        ("B", "wall", 3, (16, 34, 78)),     # border sea
        ("^", "wall", 4, (96, 92, 84)),     # peaks
        (".", "ground", 0, (196, 178, 120)),  # beach
        (",", "ground", 1, (126, 140, 80)),  # grass
        (":", "ground", 2, (114, 128, 72)),
        ("'", "ground", 3, (102, 116, 66)),  # woods, inland
        ("=", "ground", 4, (140, 104, 64)),  # bridge
    ]
    m = Map("zrtab05", 150, 96, "Archipelago: islands in a blue sea, joined by wooden bridges",
            legend, "W")
    for y in range(m.h):
        for x in range(m.w):
            v = fbm(x, y, 30, 55, 5)
            if v > 0.70:
                m.g[y][x] = "^"
            elif v > 0.64:
                m.g[y][x] = "'"
            elif v > 0.60:
                m.g[y][x] = ":"
            elif v > 0.57:
                m.g[y][x] = ","
            elif v > 0.55:
                m.g[y][x] = "."
            elif v > 0.52:
                m.g[y][x] = "~"
            elif v > 0.45:
                m.g[y][x] = "w"
    m.border("B")
    m.join("=", "~", smallest=20, width=2)
    return m


def corridors():
    legend = [
        ("#", "wall", 0, (40, 52, 70)),
        ("H", "wall", 1, (56, 72, 96)),
        ("I", "wall", 2, (70, 88, 112)),
        (".", "ground", 0, (84, 86, 94)),
        (",", "ground", 1, (94, 96, 104)),
        ("-", "ground", 2, (118, 106, 62)),  # gate floor
    ]
    m = Map("zrtab06", 72, 46, "Corridors: five long halls, staggered gates and side rooms",
            legend, ".")
    for y in range(m.h):
        for x in range(m.w):
            m.g[y][x] = "," if (y % 9) in (2, 6) else "."
    chance = Chance(6)
    # Walls every ninth row; each has two or three gates of four squares.
    for i, wy in enumerate(range(9, m.h - 1, 9)):
        m.rect(0, wy, m.w - 1, wy, "H")
        gates = [10, 34, 58] if i % 2 == 0 else [22, 46]
        for gx in gates:
            gx += chance.below(5) - 2
            m.rect(gx, wy, gx + 3, wy, "-")
    # Short side walls split every hall into rooms, with room to pass.
    for hall in range(5):
        y0 = hall * 9 + 1
        for sx in range(16 + 8 * (hall % 2), m.w - 6, 16):
            top = hall % 2 == 0
            m.rect(sx, y0 + (0 if top else 3), sx, y0 + (4 if top else 7), "I")
    m.border("#")
    m.join("-", "H")
    return m


def fortresses():
    legend = [
        ("#", "wall", 0, (90, 84, 78)),      # border
        ("C", "wall", 1, (150, 140, 124)),   # castle wall
        ("c", "wall", 2, (178, 168, 150)),   # battlements
        ("K", "wall", 3, (120, 110, 98)),    # keep
        ("W", "wall", 4, (34, 70, 130)),     # moat
        ("T", "wall", 5, (34, 74, 36)),      # trees
        ("M", "wall", 6, (196, 190, 170)),   # monument
        (".", "ground", 0, (100, 112, 64)),
        (",", "ground", 1, (108, 120, 68)),
        (":", "ground", 2, (118, 128, 72)),
        ("=", "ground", 3, (132, 110, 76)),  # courtyard
        ("-", "ground", 4, (146, 108, 66)),  # drawbridge
    ]
    m = Map("zrtab07", 120, 80, "Four fortresses: moated castles in the corners of a meadow",
            legend, ".")
    texture(m, ".,:", 12, 70, {"."})
    for y in range(m.h):
        for x in range(m.w):
            if fbm(x, y, 7, 71, 2) > 0.72:
                m.g[y][x] = "T"
    w, h = 26, 20
    for qx, qy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        x0 = 8 if qx == 0 else m.w - 8 - w
        y0 = 6 if qy == 0 else m.h - 6 - h
        x1, y1 = x0 + w - 1, y0 + h - 1
        m.rect(x0 - 4, y0 - 4, x1 + 4, y1 + 4, ".")
        m.frame(x0 - 3, y0 - 3, x1 + 3, y1 + 3, "W")
        m.frame(x0 - 2, y0 - 2, x1 + 2, y1 + 2, "W")
        m.rect(x0, y0, x1, y1, "C")
        m.rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, "=")
        for x in range(x0, x1 + 1, 2):
            m.set(x, y0, "c")
            m.set(x, y1, "c")
        for cxx, cyy in ((x0, y0), (x1 - 2, y0), (x0, y1 - 2), (x1 - 2, y1 - 2)):
            m.rect(cxx, cyy, cxx + 2, cyy + 2, "K")
        m.rect(x0 + w // 2 - 3, y0 + h // 2 - 2, x0 + w // 2 + 2, y0 + h // 2 + 1, "K")
        # Gates toward the middle, in the side wall and the facing wall, with drawbridges.
        gx = x1 if qx == 0 else x0
        gy = y0 + h // 2 - 2
        m.rect(min(gx, gx + (4 if qx == 0 else -4)), gy, max(gx, gx + (4 if qx == 0 else -4)),
               gy + 3, "-")
        m.rect(gx - 1 if qx == 0 else gx, gy, gx if qx == 0 else gx + 1, gy + 3, "=")
        gy2 = y1 if qy == 0 else y0
        gx2 = x0 + w // 2 - 2
        m.rect(gx2, min(gy2, gy2 + (4 if qy == 0 else -4)), gx2 + 3,
               max(gy2, gy2 + (4 if qy == 0 else -4)), "-")
        m.rect(gx2, gy2 - 1 if qy == 0 else gy2, gx2 + 3, gy2 if qy == 0 else gy2 + 1, "=")
    m.disc(59.5, 39.5, 6.5, "=")
    m.disc(59.5, 39.5, 3.0, "M")
    m.border("#")
    m.join("-", "T")
    return m


def catacombs():
    legend = [
        ("#", "wall", 0, (150, 138, 112)),
        ("%", "wall", 1, (170, 158, 130)),
        ("&", "wall", 2, (128, 116, 94)),
        (".", "ground", 0, (96, 78, 70)),
        (",", "ground", 1, (106, 86, 76)),
        ("+", "ground", 2, (124, 96, 82)),  # crypts
    ]
    m = Map("zrtab08", 61, 40, "Catacombs: a tight maze of two-square passages and three crypts",
            legend, "#")
    ox, oy = maze(m, 20, 13, 3, "#", ".", Chance(8), 0.5)
    for hx, hy in ((2, 2), (15, 4), (7, 9)):
        x0, y0 = ox + hx * 3 + 1, oy + hy * 3 + 1
        m.rect(x0, y0, x0 + 7, y0 + 4, "+")
    texture(m, ".,", 6, 81, {"."})
    texture(m, "&#%", 8, 82, {"#"})
    m.border("&")
    m.join(".", "#")
    return m


def caverns():
    legend = [
        ("#", "wall", 0, (46, 34, 30)),
        ("%", "wall", 1, (58, 44, 36)),
        ("&", "wall", 2, (72, 56, 44)),
        ("*", "wall", 3, (60, 150, 170)),   # crystal pools
        ("+", "wall", 4, (110, 200, 210)),
        (".", "ground", 0, (122, 98, 64)),
        (",", "ground", 1, (134, 108, 70)),
        (":", "ground", 2, (148, 120, 78)),
        ("-", "ground", 3, (110, 86, 56)),  # tunnels
    ]
    m = Map("zrtab09", 160, 100, "Caverns: winding caves, crystal pools and dug tunnels",
            legend, ".")
    cells = [[hash01(x, y, 909) < 0.50 for x in range(m.w)] for y in range(m.h)]
    for _ in range(5):
        nxt = []
        for y in range(m.h):
            row = []
            for x in range(m.w):
                n = sum(1 for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                        if not (0 <= x + dx < m.w and 0 <= y + dy < m.h) or cells[y + dy][x + dx])
                row.append(n >= 5)
            nxt.append(row)
        cells = nxt
    for y in range(m.h):
        for x in range(m.w):
            m.g[y][x] = "#" if cells[y][x] else "."
    texture(m, ".,:", 14, 91, {"."})
    texture(m, "#%&", 9, 92, {"#"})
    for px, py, r in ((30, 70, 4.5), (118, 24, 5.5), (92, 80, 3.5), (48, 20, 3.0)):
        m.disc(px, py, r, "*", only=set(".,:"))
        m.disc(px, py, r * 0.5, "+", only={"*"})
    m.border("#")
    m.join("-", "#", smallest=30, width=2)
    return m


def rings():
    legend = [
        ("#", "wall", 0, (176, 172, 186)),
        ("%", "wall", 1, (200, 196, 210)),
        ("&", "wall", 2, (222, 218, 230)),
        (".", "ground", 0, (96, 86, 112)),
        (",", "ground", 1, (106, 96, 124)),
        (":", "ground", 2, (118, 106, 136)),
        ("*", "ground", 3, (150, 120, 60)),  # the centre
    ]
    m = Map("zrtab10", 96, 96, "Rings: seven walled squares round a golden centre, gates turning",
            legend, ".")
    c = (m.w - 1) / 2.0
    for y in range(m.h):
        for x in range(m.w):
            d = max(abs(x - c), abs(y - c))
            m.g[y][x] = ".,:"[int(d) // 2 % 3]
    chance = Chance(10)
    for i, r in enumerate(range(6, 47, 6)):
        x0, x1 = int(c - r), int(c + r + 1)
        m.frame(x0, x0, x1, x1, "%&#"[i % 3])
        # Two gates per ring on opposite sides, the side turning from ring to ring.
        side = (i + chance.below(2)) % 4
        for s in (side, (side + 2) % 4):
            t = chance.below(max(1, x1 - x0 - 8)) + x0 + 3
            if s == 0:
                m.rect(t, x0, t + 2, x0, ".")
            elif s == 1:
                m.rect(x1, t, x1, t + 2, ".")
            elif s == 2:
                m.rect(t, x1, t + 2, x1, ".")
            else:
                m.rect(x0, t, x0, t + 2, ".")
    m.rect(int(c) - 2, int(c) - 2, int(c) + 3, int(c) + 3, "*")
    m.border("&")
    m.join(".", "#")
    return m


def gorge():
    legend = [
        ("#", "wall", 0, (70, 76, 90)),      # border rock
        ("V", "wall", 1, (20, 22, 34)),      # the abyss
        ("v", "wall", 2, (44, 48, 66)),      # cliff
        ("T", "wall", 3, (30, 72, 60)),      # pines
        ("R", "wall", 4, (110, 116, 128)),   # boulders
        (".", "ground", 0, (172, 178, 190)),  # snow
        (",", "ground", 1, (160, 166, 180)),
        (":", "ground", 2, (148, 154, 170)),
        ("=", "ground", 3, (110, 150, 180)),  # ice bridges
    ]
    m = Map("zrtab12", 158, 40, "Gorge: two snowfields split by an abyss, five ice bridges",
            legend, ".")
    texture(m, ".,:", 10, 120, {"."})
    for x in range(m.w):
        mid = 19.5 + 3.5 * math.sin(x / 17.0) + 2 * (fbm(x, 0, 9, 121, 2) - 0.5)
        for y in range(m.h):
            d = abs(y - mid)
            if d < 2.6:
                m.g[y][x] = "V"
            elif d < 4.0:
                m.g[y][x] = "v"
    for y in range(m.h):
        for x in range(m.w):
            if m.free(x, y):
                if fbm(x, y, 5, 122, 2) > 0.72:
                    m.g[y][x] = "T"
                elif hash01(x, y, 123) < 0.012:
                    m.g[y][x] = "R"
    for bx in (14, 44, 78, 110, 142):
        for y in range(1, m.h - 1):
            if m.get(bx, y) in "Vv":
                m.rect(bx, y, bx + 2, y, "=")
    m.border("#")
    m.join("=", "T", smallest=10, width=2)
    return m


def crossroads():
    legend = [
        ("#", "wall", 0, (60, 60, 66)),      # city wall
        ("A", "wall", 1, (140, 72, 56)),     # roofs
        ("B", "wall", 2, (84, 96, 120)),
        ("C", "wall", 3, (160, 132, 76)),
        ("D", "wall", 4, (72, 118, 112)),
        ("T", "wall", 5, (40, 92, 44)),      # park trees
        ("F", "wall", 6, (90, 150, 190)),    # fountain
        (".", "ground", 0, (96, 96, 102)),   # street
        ("-", "ground", 1, (170, 170, 150)),  # road marks
        (",", "ground", 2, (132, 130, 122)),  # pavement
        ("g", "ground", 3, (110, 128, 70)),  # park lawn
        ("p", "ground", 4, (168, 150, 118)),  # plaza
    ]
    street, bw, bh = 3, 8, 6
    m = Map("zrtab11", 1 + street + 4 * (bw + street) + 1, 1 + street + 3 * (bh + street) + 1,
            "Crossroads: a small town of blocks, streets, a park and a plaza", legend, ".")
    chance = Chance(11)
    # Dashed marks down the middle of every street.
    for y in range(m.h):
        for x in range(m.w):
            if (x - 2) % (bw + street) == 0 and y % 3 == 0:
                m.g[y][x] = "-"
            if (y - 2) % (bh + street) == 0 and x % 3 == 0:
                m.g[y][x] = "-"
    for by in range(3):
        for bx in range(4):
            x0 = 1 + street + bx * (bw + street)
            y0 = 1 + street + by * (bh + street)
            x1, y1 = x0 + bw - 1, y0 + bh - 1
            if (bx, by) == (1, 1):
                m.rect(x0, y0, x1, y1, "g")
                for tx, ty in ((x0, y0), (x1, y0), (x0, y1), (x1, y1), (x0 + 4, y0 + 2)):
                    m.set(tx, ty, "T")
            elif (bx, by) == (2, 1):
                m.rect(x0, y0, x1, y1, "p")
                m.rect(x0 + 3, y0 + 2, x0 + 4, y0 + 3, "F")
            else:
                m.rect(x0, y0, x1, y1, ",")
                roofs = "ABCD"
                # Two houses per block with an alley between them, or one long hall.
                if chance.below(3):
                    cut = x0 + 2 + chance.below(4)
                    m.rect(x0 + 1, y0 + 1, cut - 1, y1 - 1, roofs[chance.below(4)])
                    m.rect(cut + 1, y0 + 1, x1 - 1, y1 - 1, roofs[chance.below(4)])
                else:
                    m.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, roofs[chance.below(4)])
    m.border("#")
    m.join(",", "#")
    return m


MAPS = {
    "01": valley,
    "02": arena,
    "03": labyrinth,
    "05": archipelago,
    "06": corridors,
    "07": fortresses,
    "08": catacombs,
    "09": caverns,
    "10": rings,
    "11": crossroads,
    "12": gorge,
}


def main(args):
    for key in args or sorted(MAPS):
        m = MAPS[key]()
        if len(m.components()) != 1:
            raise RuntimeError(f"{m.name}: free ground is not one area")
        m.write()
        print(f"{m.name}.txt  {m.w} x {m.h}")


if __name__ == "__main__":
    main(sys.argv[1:])
