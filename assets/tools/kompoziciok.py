"""Draws the larger pictures of assets/kepek/: the main window's picture, the
about box's two pictures, the splash picture and the invoice editor's two.

Run from anywhere: python3 assets/tools/kompoziciok.py"""
import os

from svgkep import blur, lin, render, shadow, svg, text

KEPEK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kepek")
VONAL = "#C9D3DC"
KEK, KEK_V, KEK_S = "#3B7DDD", "#5E9BEC", "#2859AB"
ZOLD, ZOLD_V, ZOLD_S = "#2FA866", "#50C485", "#1F7D4B"
NARANCS, PIROS, LILA, TURKIZ = "#EE8F35", "#E4574F", "#8B5CCF", "#1EA3A0"
PALA, PALA_S = "#5E7184", "#43546A"
ARANY, ARANY_V, ARANY_S = "#F2B93B", "#FAD46E", "#C48A12"

ALAP_DEFS = (shadow("s", 2.2, 2.6, 0.28) + shadow("k", 1.2, 1.4, 0.3)
             + lin("arany", ARANY_V, ARANY) + lin("kalk", "#5B6E82", "#3A4A5C")
             + lin("kek", KEK_V, KEK) + lin("zold", ZOLD_V, ZOLD))


def sheet(x, y, w, h, rot=0, header=KEK, rows=6, total=True, fold=None):
    fold = fold or w * 0.16
    d = (f"M{x + 4} {y} h{w - fold - 4} l{fold} {fold} v{h - fold - 4} a4 4 0 0 1 -4 4 "
         f"h{-(w - 8)} a4 4 0 0 1 -4 -4 v{-(h - 8)} a4 4 0 0 1 4 -4 z")
    s = f'<g transform="rotate({rot} {x + w / 2} {y + h / 2})">'
    s += f'<path d="{d}" fill="#fff" stroke="#B8C4CF" filter="url(#s)"/>'
    s += (f'<path d="M{x + w - fold} {y} v{fold - 3} a3 3 0 0 0 3 3 h{fold - 3} z" '
          f'fill="#E3E9EE" stroke="#B8C4CF" stroke-linejoin="round"/>')
    p = w * 0.1
    s += f'<rect x="{x + p}" y="{y + p}" width="{w * 0.38}" height="{h * 0.05}" rx="2" fill="{header}"/>'
    s += f'<rect x="{x + p}" y="{y + p + h * 0.08}" width="{w * 0.25}" height="{h * 0.025}" rx="1.5" fill="{VONAL}"/>'
    top = y + h * 0.3
    step = (h * 0.5) / rows
    lh = max(2.0, h * 0.022)
    for i in range(rows):
        yy = top + i * step
        s += (f'<rect x="{x + p}" y="{yy}" width="{w * 0.45}" height="{lh}" rx="{lh / 2}" fill="{VONAL}"/>'
              f'<rect x="{x + w - p - w * 0.22}" y="{yy}" width="{w * 0.22}" height="{lh}" rx="{lh / 2}" '
              f'fill="{VONAL}"/>')
    if total:
        yy = top + rows * step + step * 0.3
        s += (f'<rect x="{x + w * 0.5}" y="{yy - 1}" width="{w * 0.4}" height="1" fill="{PALA}" opacity="0.5"/>'
              f'<rect x="{x + w - p - w * 0.3}" y="{yy + 3}" width="{w * 0.3}" height="{lh * 1.6}" '
              f'rx="{lh * 0.8}" fill="{header}"/>')
    return s + "</g>"


def calculator(x, y, w, h, rot=0):
    s = f'<g transform="rotate({rot} {x + w / 2} {y + h / 2})" filter="url(#s)">'
    s += f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{w * 0.1}" fill="url(#kalk)"/>'
    m = w * 0.1
    s += (f'<rect x="{x + m}" y="{y + m}" width="{w - 2 * m}" height="{h * 0.2}" rx="3" fill="#D8F0E3"/>'
          f'<rect x="{x + w * 0.45}" y="{y + m + h * 0.08}" width="{w * 0.38}" height="{h * 0.05}" rx="1.5" '
          f'fill="{ZOLD_S}" opacity="0.7"/>')
    bw = (w - 2 * m - 3 * m * 0.5) / 4
    bh = (h - h * 0.2 - 3 * m - 3 * m * 0.5) / 4
    for r in range(4):
        for c in range(4):
            colour = NARANCS if c == 3 else "#E8EDF2"
            if (r, c) == (3, 3):
                colour = ZOLD
            bx = x + m + c * (bw + m * 0.5)
            by = y + 2 * m + h * 0.2 + r * (bh + m * 0.5)
            s += f'<rect x="{bx}" y="{by}" width="{bw}" height="{bh}" rx="2" fill="{colour}"/>'
    return s + "</g>"


def coins(x, y, n, r, label=None):
    """A stack of n gold coins, the lowest centred at (x, y)."""
    s = '<g filter="url(#k)">'
    t = r * 0.32
    for i in range(n):
        cy = y - i * t * 1.05
        s += (f'<path d="M{x - r} {cy - t} v{t} a{r} {r * 0.38} 0 0 0 {2 * r} 0 v{-t} z" fill="{ARANY_S}"/>'
              f'<ellipse cx="{x}" cy="{cy - t}" rx="{r}" ry="{r * 0.38}" fill="url(#arany)" '
              f'stroke="{ARANY_S}" stroke-width="0.8"/>')
    s += "</g>"
    if label:
        cy = y - (n - 1) * t * 1.05 - t
        s += (f'<ellipse cx="{x}" cy="{cy}" rx="{r * 0.7}" ry="{r * 0.26}" fill="none" stroke="#fff" '
              f'stroke-opacity="0.6"/>')
    return s


def coin(cx, cy, r, label, fill="url(#arany)", edge=ARANY_S, size=None):
    size = size or r * 1.0
    return (f'<g filter="url(#k)"><circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{edge}" '
            f'stroke-width="1.2"/><circle cx="{cx}" cy="{cy}" r="{r * 0.78}" fill="none" stroke="#fff" '
            f'stroke-opacity="0.5"/>' + text(cx, cy + size * 0.36, label, size, "#fff") + "</g>")


def pen(x, y, length, angle, body=KEK, width=7):
    return (f'<g transform="rotate({angle} {x} {y})" filter="url(#k)">'
            f'<rect x="{x}" y="{y - width / 2}" width="{length}" height="{width}" rx="{width / 2}" fill="{body}"/>'
            f'<rect x="{x + length * 0.15}" y="{y - width / 2}" width="{length * 0.6}" height="{width * 0.3}" '
            f'rx="1" fill="#fff" opacity="0.3"/>'
            f'<rect x="{x + length * 0.7}" y="{y - width / 2 - 1}" width="{length * 0.08}" height="{width + 2}" '
            f'fill="#C9D3DC"/>'
            f'<path d="M{x + length - 1} {y - width / 2 + 0.5} l{width * 1.6} {width / 2 - 0.5} '
            f'l{-width * 1.6} {width / 2 - 0.5} z" fill="#C9D3DC"/>'
            f'<path d="M{x + length + width * 1.2} {y - 0.8} l{width * 0.4} 0.8 l{-width * 0.4} 0.8 z" '
            f'fill="{PALA_S}"/></g>')


def ledger(x, y, w, h):
    """An open account book seen from above, slightly in perspective."""
    half = w / 2
    s = f'<g filter="url(#s)"><rect x="{x - 5}" y="{y + 4}" width="{w + 10}" height="{h}" rx="5" fill="{KEK_S}"/>'
    s += (f'<path d="M{x} {y + 4} q{half / 2} -8 {half} 0 v{h - 6} q{-half / 2} -8 {-half} 0 z" fill="#FAFBFC"/>'
          f'<path d="M{x + half} {y + 4} q{half / 2} -8 {half} 0 v{h - 6} q{-half / 2} -8 {-half} 0 z" '
          f'fill="#F1F4F7"/></g>')
    for i in range(7):
        yy = y + 14 + i * (h - 26) / 7
        for px in (x + 8, x + half + 8):
            s += (f'<path d="M{px} {yy} q{(half - 16) / 2} -5 {half - 16} 0" fill="none" stroke="{VONAL}" '
                  f'stroke-width="1.6"/>')
    s += (f'<path d="M{x + half} {y + 4} v{h - 6}" stroke="#D5DDE4" stroke-width="2"/>'
          f'<path d="M{x + half + 26} {y - 2} v{h * 0.55} l5 -5 l5 5 v{-h * 0.55}" fill="{PIROS}"/>')
    return s


def chart(x, y, w, h, values, colours):
    s = (f'<g filter="url(#s)"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="8" fill="#fff"/></g>'
         f'<rect x="{x + 10}" y="{y + 10}" width="{w * 0.35}" height="4" rx="2" fill="{VONAL}"/>')
    n = len(values)
    bw = (w - 20) / (n * 1.6)
    base = y + h - 10
    pts = []
    for i, v in enumerate(values):
        bx = x + 10 + i * bw * 1.6 + bw * 0.3
        bh = (h - 34) * v
        s += f'<rect x="{bx}" y="{base - bh}" width="{bw}" height="{bh}" rx="2" fill="{colours[i % len(colours)]}"/>'
        pts.append((bx + bw / 2, base - bh - 6))
    s += (f'<polyline points="{" ".join(f"{a:.1f},{b:.1f}" for a, b in pts)}" fill="none" stroke="{PALA_S}" '
          f'stroke-width="2" stroke-linejoin="round" stroke-linecap="round"/>')
    s += "".join(f'<circle cx="{a:.1f}" cy="{b:.1f}" r="2.6" fill="#fff" stroke="{PALA_S}" stroke-width="1.6"/>'
                 for a, b in pts)
    return s


def stamp(cx, cy, r, colour=ZOLD):
    return (f'<g transform="rotate(-12 {cx} {cy})" opacity="0.9">'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#fff" fill-opacity="0.85"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{colour}" fill-opacity="0.1" stroke="{colour}" '
            f'stroke-width="{r * 0.1}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.8}" fill="none" stroke="{colour}" stroke-width="{r * 0.04}"/>'
            f'<path d="M{cx - r * 0.38} {cy + r * 0.02} l{r * 0.26} {r * 0.26} l{r * 0.5} {-r * 0.5}" '
            f'fill="none" stroke="{colour}" stroke-width="{r * 0.16}" stroke-linecap="round" '
            f'stroke-linejoin="round"/></g>')


def soft_back(w, h, c1, c2, blobs, rx=0):
    """A gentle gradient with a few blurred round spots of colour."""
    defs = lin("hatter", c1, c2, 0, 0, 1, 1) + blur("elmos", min(w, h) * 0.12)
    s = f'<rect width="{w}" height="{h}" rx="{rx}" fill="url(#hatter)"/>'
    s += '<g filter="url(#elmos)">' + "".join(
        f'<circle cx="{bx}" cy="{by}" r="{br}" fill="{bc}" fill-opacity="{bo}"/>' for bx, by, br, bc, bo in blobs)
    s += "</g>"
    return defs, s


def fomenu_kep():
    w, h = 260, 200
    defs, s = soft_back(w, h, "#F4F8FD", "#DCE8F6", [(220, 40, 60, KEK_V, 0.35), (40, 180, 60, ZOLD_V, 0.25)])
    s = f'<clipPath id="kerek"><rect width="{w}" height="{h}" rx="14"/></clipPath><g clip-path="url(#kerek)">{s}'
    s += chart(150, 26, 94, 70, [0.35, 0.55, 0.45, 0.8, 1.0], [KEK, TURKIZ, ZOLD, NARANCS, LILA])
    s += ledger(26, 92, 150, 86)
    s += sheet(18, 16, 70, 92, rot=-9, header=ZOLD, rows=5)
    s += coins(214, 168, 4, 18)
    s += coin(200, 124, 15, "Ft", size=12)
    s += pen(92, 96, 70, -28, body=NARANCS, width=6)
    s += "</g>"
    render(svg(w, h, s, ALAP_DEFS + defs), os.path.join(KEPEK, "fomenu_kep.png"))


def about1():
    w, h = 240, 180
    defs, s = soft_back(w, h, "#FFF8EF", "#FBE3C8", [(200, 30, 55, NARANCS, 0.25), (30, 160, 60, "#F7AC5C", 0.25)])
    s = f'<clipPath id="kerek"><rect width="{w}" height="{h}" rx="12"/></clipPath><g clip-path="url(#kerek)">{s}'
    s += sheet(26, 18, 92, 124, rot=-7, header=KEK, rows=6)
    s += calculator(130, 52, 70, 100, rot=8)
    s += pen(40, 156, 96, -10, body=KEK_S, width=7)
    s += coin(196, 36, 17, "Ft", size=13)
    s += "</g>"
    render(svg(w, h, s, ALAP_DEFS + defs), os.path.join(KEPEK, "about1.png"))


def about2():
    w, h = 240, 180
    defs, s = soft_back(w, h, "#F1FAF5", "#D3EEDF", [(40, 30, 60, ZOLD_V, 0.3), (210, 160, 55, TURKIZ, 0.22)])
    s = f'<clipPath id="kerek"><rect width="{w}" height="{h}" rx="12"/></clipPath><g clip-path="url(#kerek)">{s}'
    s += chart(22, 22, 128, 100, [0.3, 0.5, 0.42, 0.7, 0.95], [ZOLD, TURKIZ, KEK, ZOLD, TURKIZ])
    s += coins(180, 150, 6, 24)
    s += coins(120, 160, 3, 20)
    s += coin(196, 52, 18, "€", fill="url(#kek)", edge=KEK_S, size=18)
    s += coin(162, 34, 13, "Ft", fill="url(#zold)", edge=ZOLD_S, size=10)
    s += "</g>"
    render(svg(w, h, s, ALAP_DEFS + defs), os.path.join(KEPEK, "about2.png"))


def cimlap():
    """Splash: light on the upper left, where the program writes its title."""
    w, h = 686, 419
    defs = (lin("eg", "#FFFFFF", "#DCE9F7", 0, 0, 1, 1) + blur("b40", 40) + blur("b8", 8)
            + lin("hullam1", "#5E9BEC", "#2FA866", 0, 0, 1, 0, 0.22, 0.28)
            + lin("hullam2", "#8FBDF2", "#50C485", 0, 0, 1, 0, 0.25, 0.2)
            + lin("hullam3", "#3B7DDD", "#1EA3A0", 0, 0, 1, 0, 0.16, 0.22))
    s = f'<rect width="{w}" height="{h}" fill="url(#eg)"/>'
    s += ('<g filter="url(#b40)">'
          f'<circle cx="600" cy="90" r="120" fill="{KEK_V}" fill-opacity="0.35"/>'
          f'<circle cx="470" cy="330" r="110" fill="{ZOLD_V}" fill-opacity="0.25"/>'
          f'<circle cx="680" cy="330" r="90" fill="{NARANCS}" fill-opacity="0.18"/></g>')
    s += ('<path d="M0 360 C140 330 260 400 400 360 S620 270 686 300 V419 H0 Z" fill="url(#hullam2)"/>'
          '<path d="M0 390 C170 360 300 420 460 380 S630 330 686 345 V419 H0 Z" fill="url(#hullam1)"/>'
          '<path d="M200 419 C320 395 480 420 560 395 S660 370 686 380 V419 Z" fill="url(#hullam3)"/>')
    for cx, cy, r, o in ((560, 120, 70, 0.5), (640, 210, 34, 0.45), (500, 60, 18, 0.5)):
        s += (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#fff" fill-opacity="{o * 0.5}" stroke="#fff" '
              f'stroke-opacity="{o}" stroke-width="2"/>')
    s += sheet(430, 130, 120, 160, rot=8, header=ZOLD, rows=7)
    s += sheet(360, 150, 120, 160, rot=-6, header=KEK, rows=7)
    s += coins(530, 330, 4, 26)
    s += coin(585, 280, 22, "Ft", size=17)
    s += pen(355, 318, 120, -18, body=NARANCS, width=8)
    render(svg(w, h, s, ALAP_DEFS + defs), os.path.join(KEPEK, "cimlap.jpg"), quality=90)


def szamla_kep():
    """The invoice editor's top-panel picture (shown at half size)."""
    w, h = 246, 216
    s = sheet(30, 14, 130, 172, rot=-5, header=KEK, rows=7)
    s += stamp(84, 142, 27)
    s += calculator(150, 70, 74, 106, rot=9)
    s += coins(52, 196, 4, 22)
    s += pen(86, 200, 120, -14, body=NARANCS, width=8)
    render(svg(w, h, s, ALAP_DEFS), os.path.join(KEPEK, "szamla_kep.png"))


def szamla_kis():
    """A small emblem of the issuing business: a building on a blue tile."""
    w, h = 70, 60
    defs = lin("t", KEK_V, KEK_S) + shadow("s", 1.4, 1.8, 0.35)
    s = f'<rect x="4" y="3" width="62" height="52" rx="11" fill="url(#t)" filter="url(#s)"/>'
    s += '<path d="M18 46 v-24 l13 -8 v32 z" fill="#fff" fill-opacity="0.75"/>'
    s += '<rect x="30" y="18" width="22" height="28" rx="1.5" fill="#fff"/>'
    for r in range(3):
        for c in range(3):
            s += f'<rect x="{33.5 + c * 6}" y="{22 + r * 6.5}" width="3.2" height="3.6" rx="0.6" fill="{KEK}"/>'
    s += f'<rect x="13" y="45" width="44" height="3" rx="1.5" fill="#fff"/>'
    render(svg(w, h, s, defs), os.path.join(KEPEK, "szamla_kis.png"))


if __name__ == "__main__":
    fomenu_kep()
    about1()
    about2()
    cimlap()
    szamla_kep()
    szamla_kis()
