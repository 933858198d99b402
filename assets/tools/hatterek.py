"""Draws the files of assets/pictures/: the ten background pictures of the
main window and the demonstration logo.

Run from anywhere: python3 assets/tools/hatterek.py"""
import math
import os
import random

from svgkep import blur, lin, rad, render, shadow, svg, text

KEPEK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures")
W, H = 1000, 483


def spots(items, amount=60):
    """Blurred round spots: (cx, cy, r, colour, opacity)."""
    return ('<g filter="url(#b)">' + "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" fill-opacity="{o}"/>' for x, y, r, c, o in items)
        + "</g>"), blur("b", amount)


def waves():
    defs = lin("g", "#F7FAFE", "#DCE8F6", 0, 0, 1, 1)
    sp, bd = spots([(880, 60, 170, "#A9C8F0", 0.5), (120, 40, 120, "#FFFFFF", 0.8)])
    s = f'<rect width="{W}" height="{H}" fill="url(#g)"/>' + sp
    for i, (c, o) in enumerate((("#9DC0EE", 0.2), ("#7FAAE6", 0.16), ("#5E9BEC", 0.12))):
        y = 360 + i * 32
        s += (f'<path d="M0 {y} C200 {y - 50} 380 {y + 40} 560 {y} S860 {y - 60} 1000 {y - 20} '
              f'V{H} H0 Z" fill="{c}" fill-opacity="{o}"/>')
    return defs + bd, s


def bokeh():
    rnd = random.Random(11)
    defs = lin("g", "#F3FBF8", "#D5EFE6", 0, 0, 1, 1) + blur("k", 3)
    s = f'<rect width="{W}" height="{H}" fill="url(#g)"/><g filter="url(#k)">'
    for _ in range(38):
        r = rnd.uniform(14, 70)
        c = rnd.choice(("#1EA3A0", "#2FA866", "#50C485", "#40C0BB", "#FFFFFF"))
        o = rnd.uniform(0.04, 0.10) if c != "#FFFFFF" else 0.45
        s += f'<circle cx="{rnd.uniform(0, W):.0f}" cy="{rnd.uniform(0, H):.0f}" r="{r:.0f}" fill="{c}" fill-opacity="{o:.2f}"/>'
    return defs, s + "</g>"


def stripes():
    defs = lin("g", "#FFF7EF", "#FBE3D0", 0, 0, 1, 1) + blur("k", 18)
    s = f'<rect width="{W}" height="{H}" fill="url(#g)"/><g filter="url(#k)" transform="skewX(-35)">'
    for i, (x, w, c, o) in enumerate(((250, 90, "#FFFFFF", 0.6), (420, 40, "#F7AC5C", 0.12),
                                      (560, 140, "#FFFFFF", 0.5), (820, 60, "#EE8F35", 0.1),
                                      (980, 110, "#FFFFFF", 0.55), (1200, 50, "#F7AC5C", 0.12))):
        s += f'<rect x="{x}" y="-50" width="{w}" height="{H + 100}" fill="{c}" fill-opacity="{o}"/>'
    return defs, s + "</g>"


def lowpoly():
    rnd = random.Random(7)
    cols, rows = 12, 6
    cw, rh = W / cols, H / rows
    pts = [[(c * cw + (rnd.uniform(-0.3, 0.3) * cw if 0 < c < cols else 0),
             r * rh + (rnd.uniform(-0.3, 0.3) * rh if 0 < r < rows else 0))
            for c in range(cols + 1)] for r in range(rows + 1)]
    s = ""
    for r in range(rows):
        for c in range(cols):
            a, b, d, e = pts[r][c], pts[r][c + 1], pts[r + 1][c], pts[r + 1][c + 1]
            for tri in ((a, b, e), (a, e, d)):
                cx = sum(p[0] for p in tri) / 3
                cy = sum(p[1] for p in tri) / 3
                t = 0.5 * cx / W + 0.5 * cy / H + rnd.uniform(-0.06, 0.06)
                t = max(0.0, min(1.0, t))
                # From a near-white lilac to a soft lavender.
                col = tuple(round(v0 + (v1 - v0) * t) for v0, v1 in ((0xF8, 0xE2), (0xF6, 0xD9), (0xFD, 0xF3)))
                s += (f'<polygon points="{" ".join(f"{x:.1f},{y:.1f}" for x, y in tri)}" '
                      f'fill="#{col[0]:02X}{col[1]:02X}{col[2]:02X}" stroke="#{col[0]:02X}{col[1]:02X}{col[2]:02X}" '
                      f'stroke-width="0.6"/>')
    return "", s


def dots():
    defs = ('<pattern id="p" width="22" height="22" patternUnits="userSpaceOnUse">'
            '<circle cx="11" cy="11" r="1.6" fill="#CBD3DC"/></pattern>'
            + rad("fe", "#FFFFFF", "#FFFFFF", 1, 0, 0.15, 0.1, 0.7)
            + lin("sarok", "#F6F7F9", "#D9E3EE", 0, 0, 1, 1))
    s = (f'<rect width="{W}" height="{H}" fill="url(#sarok)"/><rect width="{W}" height="{H}" fill="url(#p)"/>'
         f'<rect width="{W}" height="{H}" fill="url(#fe)"/>')
    return defs, s


def hills():
    defs = lin("g", "#F7FBF5", "#E7F3E3")
    sp, bd = spots([(830, 70, 90, "#FFF3C4", 0.8)], 40)
    s = f'<rect width="{W}" height="{H}" fill="url(#g)"/>' + sp
    for i, (c, o) in enumerate((("#A8D8A0", 0.3), ("#7CC48F", 0.24), ("#50C485", 0.18))):
        y = 330 + i * 45
        s += (f'<path d="M0 {y} Q{180 + i * 90} {y - 90 + i * 20} {420 + i * 70} {y - 10} '
              f'T{1000} {y - 30 + i * 15} V{H} H0 Z" fill="{c}" fill-opacity="{o}"/>')
    return defs + bd, s


def clouds():
    rnd = random.Random(5)
    defs = lin("g", "#E6F2FC", "#FAFCFF") + blur("k", 14)
    s = f'<rect width="{W}" height="{H}" fill="url(#g)"/><g filter="url(#k)">'
    for _ in range(9):
        x, y = rnd.uniform(0, W), rnd.uniform(30, H - 40)
        for j in range(4):
            s += (f'<ellipse cx="{x + j * 38 - 60:.0f}" cy="{y + (j % 2) * 10:.0f}" rx="{rnd.uniform(40, 70):.0f}" '
                  f'ry="{rnd.uniform(18, 30):.0f}" fill="#FFFFFF" fill-opacity="0.85"/>')
    return defs, s + "</g>"


def arcs():
    defs = lin("g", "#FFFCF2", "#F7EDD3", 0, 0, 1, 1)
    s = f'<rect width="{W}" height="{H}" fill="url(#g)"/>'
    for i in range(1, 16):
        s += f'<circle cx="0" cy="{H}" r="{i * 70}" fill="none" stroke="#D9B45A" stroke-opacity="{0.22 - i * 0.01:.2f}" stroke-width="1.5"/>'
    for i in range(1, 8):
        s += f'<circle cx="{W}" cy="0" r="{i * 55}" fill="none" stroke="#E0A63A" stroke-opacity="{0.16 - i * 0.015:.3f}" stroke-width="1.5"/>'
    return defs, s


def hexagons():
    r = 26
    hw, hh = math.sqrt(3) * r, 1.5 * r
    hexpath = lambda cx, cy: "M" + " L".join(
        f"{cx + r * math.cos(math.radians(60 * k + 30)):.1f} {cy + r * math.sin(math.radians(60 * k + 30)):.1f}"
        for k in range(6)) + " Z"
    defs = (f'<pattern id="p" width="{hw:.2f}" height="{2 * hh:.2f}" patternUnits="userSpaceOnUse">'
            f'<path d="{hexpath(0, 0)} {hexpath(hw, 0)} {hexpath(hw / 2, hh)} {hexpath(0, 2 * hh)} '
            f'{hexpath(hw, 2 * hh)}" fill="none" stroke="#BFE2E8" stroke-width="1.2"/></pattern>'
            + lin("g", "#F1FAFC", "#DCF1F4") + lin("fade", "#F4FBFD", "#F4FBFD", 0, 0, 1, 0.6, 1, 0))
    s = (f'<rect width="{W}" height="{H}" fill="url(#g)"/><rect width="{W}" height="{H}" fill="url(#p)"/>'
         f'<rect width="{W}" height="{H}" fill="url(#fade)"/>')
    return defs, s


def blobs():
    defs = lin("g", "#FFF5F7", "#F7E2EA", 0, 0, 1, 1)
    sp, bd = spots([(150, 420, 170, "#F4A6BF", 0.35), (520, 40, 150, "#FFD3B5", 0.4),
                    (900, 380, 190, "#D8C2F0", 0.4), (760, 120, 90, "#FFFFFF", 0.7)], 70)
    return defs + bd, f'<rect width="{W}" height="{H}" fill="url(#g)"/>' + sp


def logo():
    """The demonstration issuer's logo: an emblem and the company's name."""
    w = h = 400
    defs = (lin("kor", "#5E9BEC", "#2859AB") + lin("iv", "#F7AC5C", "#E4574F", 0, 0, 1, 0)
            + shadow("s", 5, 6, 0.3))
    s = f'<rect width="{w}" height="{h}" fill="#fff"/>'
    s += '<circle cx="200" cy="160" r="118" fill="url(#kor)" filter="url(#s)"/>'
    s += '<circle cx="200" cy="160" r="106" fill="none" stroke="#fff" stroke-opacity="0.35" stroke-width="3"/>'
    s += ('<path d="M150 92 h50 a68 68 0 0 1 0 136 h-50 z M178 118 h22 a42 42 0 0 1 0 84 h-22 z" '
          'fill="#fff" fill-rule="evenodd"/>')
    s += ('<path d="M118 236 Q200 282 292 212" fill="none" stroke="url(#iv)" stroke-width="14" '
          'stroke-linecap="round"/>')
    s += text(200, 352, "Demó KFT", 58, "#24406E")
    s += '<rect x="110" y="372" width="180" height="4" rx="2" fill="#EE8F35"/>'
    return svg(w, h, s, defs)


if __name__ == "__main__":
    for i, f in enumerate((waves, bokeh, stripes, lowpoly, dots, hills, clouds, arcs, hexagons, blobs)):
        d, body = f()
        render(svg(W, H, body, d), os.path.join(KEPEK, f"hatterkep{i}.jpg"), quality=85)
    render(logo(), os.path.join(KEPEK, "logo.jpg"), quality=92)
