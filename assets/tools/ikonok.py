"""Draws the icons and button glyphs of assets/kepek/.

Run from anywhere: python3 assets/tools/ikonok.py"""
import math
import os

from svgkep import lin, render, shadow, svg, text

KEPEK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kepek")

# The common palette: base colour, lighter top, darker detail.
SZIN = {
    "piros": ("#E4574F", "#F27D6F", "#B23A33"),
    "kek": ("#3B7DDD", "#5E9BEC", "#2859AB"),
    "narancs": ("#EE8F35", "#F7AC5C", "#BF6A1C"),
    "zold": ("#2FA866", "#50C485", "#1F7D4B"),
    "lila": ("#8B5CCF", "#A67EE2", "#673FA3"),
    "turkiz": ("#1EA3A0", "#40C0BB", "#137976"),
    "pala": ("#5E7184", "#7C90A4", "#43546A"),
    "egkek": ("#2B9BD8", "#52B6EB", "#1C76A8"),
    "rozsa": ("#D84F86", "#EA74A2", "#A93462"),
    "indigo": ("#4B5BC0", "#6B7AD8", "#35419A"),
}
ARANY = ("#F2B93B", "#FAD46E", "#C48A12")
PAPIR_VONAL = "#C9D3DC"


def tile48(name, szin, glyph):
    """A 48x48 icon: rounded colour tile with a white glyph, both shadowed."""
    base, light, dark = SZIN[szin]
    defs = (lin("t", light, base) + shadow("s", 1.3, 1.6, 0.38)
            + shadow("g", 0.7, 0.9, 0.28))
    body = (f'<rect x="4" y="3" width="40" height="40" rx="10" fill="url(#t)" filter="url(#s)"/>'
            f'<rect x="4.5" y="3.5" width="39" height="39" rx="9.5" fill="none" '
            f'stroke="#ffffff" stroke-opacity="0.22"/>'
            f'<g filter="url(#g)">{glyph.replace("DARK", dark).replace("BASE", base)}</g>')
    render(svg(48, 48, body, defs), os.path.join(KEPEK, name))


def gear_path(cx, cy, teeth, r_out, r_in, hole):
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step
        for da, r in ((-0.30, r_in), (-0.17, r_out), (0.17, r_out), (0.30, r_in)):
            pts.append((cx + r * math.cos(a + da * step * 1.6), cy + r * math.sin(a + da * step * 1.6)))
    d = "M" + " L".join(f"{x:.2f} {y:.2f}" for x, y in pts) + " Z"
    d += (f" M{cx + hole} {cy} A{hole} {hole} 0 1 0 {cx - hole} {cy}"
          f" A{hole} {hole} 0 1 0 {cx + hole} {cy} Z")
    return d


def icons48():
    tile48("naptar.png", "piros",
           '<rect x="12" y="14" width="24" height="22" rx="3" fill="#fff"/>'
           '<path d="M12 20 v-3 a3 3 0 0 1 3 -3 h18 a3 3 0 0 1 3 3 v3 z" fill="DARK"/>'
           '<rect x="16.5" y="11" width="3" height="6" rx="1.5" fill="#fff"/>'
           '<rect x="28.5" y="11" width="3" height="6" rx="1.5" fill="#fff"/>'
           + "".join(f'<rect x="{15.5 + 6 * c}" y="{23 + 5.5 * r}" width="4" height="3.5" rx="0.8" '
                     f'fill="{"BASE" if (r, c) == (1, 1) else "#AEB9C4"}"/>'
                     for r in range(2) for c in range(3)))
    tile48("ugyfelek.png", "kek",
           '<circle cx="29.5" cy="17.5" r="4.6" fill="#fff" fill-opacity="0.72"/>'
           '<path d="M21 34 v-2 a8.5 7.5 0 0 1 17 0 v2 z" fill="#fff" fill-opacity="0.72"/>'
           '<circle cx="20.5" cy="20" r="5.4" fill="#fff" stroke="BASE" stroke-width="1.6"/>'
           '<path d="M10.5 37.5 v-3 a10 8.5 0 0 1 20 0 v3 z" fill="#fff" stroke="BASE" stroke-width="1.6"/>')
    box = ('<rect x="{x}" y="{y}" width="12" height="10.5" rx="1.6" fill="#fff"/>'
           '<rect x="{t}" y="{y}" width="3" height="4" fill="BASE"/>')
    tile48("cikktorzs.png", "narancs",
           box.format(x=11, y=25.5, t=15.5) + box.format(x=25, y=25.5, t=29.5)
           + box.format(x=18, y=13.5, t=22.5))
    tile48("telepulesek.png", "zold",
           '<path d="M9.5 31 l7 -3 l7.5 3 l7.5 -3 l7 3 v7 l-7 -3 l-7.5 3 l-7.5 -3 l-7 3 z" '
           'fill="#fff" fill-opacity="0.6"/>'
           '<path d="M24 36.5 C21 33 15.5 26.5 15.5 20.5 a8.5 8.5 0 0 1 17 0 '
           'C32.5 26.5 27 33 24 36.5 z" fill="#fff"/>'
           '<circle cx="24" cy="20.5" r="3.3" fill="DARK"/>')
    rows = ""
    for i, y in enumerate((15.5, 23, 30.5)):
        rows += (f'<path d="M11 {y - 3} h6 l3.5 3.5 l-3.5 3.5 h-6 z" fill="#fff"/>'
                 f'<circle cx="13.3" cy="{y + 0.5}" r="1.1" fill="BASE"/>'
                 f'<rect x="22.5" y="{y - 1.5}" width="{14 - 3 * (i % 2)}" height="4" rx="2" fill="#fff"/>')
    tile48("teaor.png", "lila", rows)
    card = ('<rect x="12" y="11" width="24" height="26" rx="2.5" fill="#fff"/>'
            '<path d="M12 17 v-3.5 a2.5 2.5 0 0 1 2.5 -2.5 h19 a2.5 2.5 0 0 1 2.5 2.5 v3.5 z" fill="DARK"/>')
    for i, y in enumerate((21.5, 26.5, 31.5)):
        if i == 1:
            card += f'<path d="M15 {y - 1.8} h4.4 l-2.2 3.6 z" fill="#E4574F"/>'
        else:
            card += f'<path d="M15 {y + 1.8} h4.4 l-2.2 -3.6 z" fill="#2FA866"/>'
        card += (f'<rect x="21.5" y="{y - 1}" width="8" height="2" rx="1" fill="#AEB9C4"/>'
                 f'<rect x="30.5" y="{y - 1}" width="3" height="2" rx="1" fill="BASE"/>')
    tile48("karton.png", "turkiz", card)
    tile48("beallitas.png", "pala",
           f'<path d="{gear_path(24, 23, 8, 13, 9.8, 4.2)}" fill="#fff" fill-rule="evenodd" '
           'stroke="#fff" stroke-width="0.8" stroke-linejoin="round"/>')
    tile48("informacio.png", "egkek",
           '<circle cx="24" cy="23" r="13" fill="#fff"/>'
           '<circle cx="24" cy="16.6" r="2.4" fill="BASE"/>'
           '<rect x="21.9" y="20.5" width="4.2" height="11" rx="1.4" fill="BASE"/>')
    tile48("hang.png", "rozsa",
           '<path d="M11.5 19.5 h5 l7 -6 v19 l-7 -6 h-5 z" fill="#fff" stroke="#fff" '
           'stroke-width="2" stroke-linejoin="round"/>'
           '<path d="M28 18.5 a6.5 6.5 0 0 1 0 9" fill="none" stroke="#fff" stroke-width="2.6" '
           'stroke-linecap="round"/>'
           '<path d="M31.5 14.5 a12 12 0 0 1 0 17" fill="none" stroke="#fff" stroke-width="2.6" '
           'stroke-linecap="round"/>')
    tile48("nyomtato.png", "indigo", printer(1.0))


def printer(k, paper_lines="BASE", body="#fff", dot="#2FA866", cut="BASE"):
    """A printer drawn in the 48 grid, scaled by k."""
    return (f'<g transform="scale({k})">'
            f'<rect x="16" y="11" width="16" height="10" rx="1.5" fill="{body}"/>'
            f'<rect x="10" y="19" width="28" height="13" rx="3.5" fill="{body}"/>'
            f'<rect x="14.5" y="26.5" width="19" height="2.4" fill="{cut}"/>'
            f'<rect x="16" y="27.5" width="16" height="10.5" rx="1" fill="#fff" stroke="{cut}" stroke-width="1.2"/>'
            f'<rect x="19" y="31" width="10" height="1.6" rx="0.8" fill="{paper_lines}"/>'
            f'<rect x="19" y="34.2" width="7" height="1.6" rx="0.8" fill="{paper_lines}"/>'
            f'<circle cx="33.5" cy="23.2" r="1.6" fill="{dot}"/></g>')


def sheet64(x, y, w, h, fold=10, rot=0, header="#3B7DDD", lines=True, sid="p"):
    """A white invoice sheet with a folded corner, a coloured header and rows."""
    d = (f"M{x + 3} {y} h{w - fold - 3} l{fold} {fold} v{h - fold - 3} a3 3 0 0 1 -3 3 "
         f"h{-(w - 6)} a3 3 0 0 1 -3 -3 v{-(h - 6)} a3 3 0 0 1 3 -3 z")
    s = f'<g transform="rotate({rot} {x + w / 2} {y + h / 2})">'
    s += f'<path d="{d}" fill="#fff" stroke="#B8C4CF" stroke-width="1" filter="url(#{sid})"/>'
    s += (f'<path d="M{x + w - fold} {y} v{fold - 2} a2 2 0 0 0 2 2 h{fold - 2} z" '
          f'fill="#E3E9EE" stroke="#B8C4CF" stroke-width="1" stroke-linejoin="round"/>')
    if lines:
        s += f'<rect x="{x + 5}" y="{y + 6}" width="{w * 0.42}" height="4" rx="1.5" fill="{header}"/>'
        for i in range(4):
            yy = y + 16 + i * 6
            s += (f'<rect x="{x + 5}" y="{yy}" width="{w * 0.5}" height="2.2" rx="1.1" fill="{PAPIR_VONAL}"/>'
                  f'<rect x="{x + w - 5 - w * 0.2}" y="{yy}" width="{w * 0.2}" height="2.2" rx="1.1" '
                  f'fill="{PAPIR_VONAL}"/>')
    return s + "</g>"


def coin(cx, cy, r, colours, label, size, sid="c", dy=0.36):
    base, light, dark = colours
    ident = f"cg{cx}_{cy}"
    return (
        f'<defs>{lin(ident, light, base)}</defs><circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{ident})" stroke="{dark}" stroke-width="1.2" '
        f'filter="url(#{sid})"/>'
        f'<circle cx="{cx}" cy="{cy}" r="{r - 3}" fill="none" stroke="#fff" stroke-opacity="0.45" '
        f'stroke-width="1"/>'
        + text(cx, cy + size * dy, label, size, "#fff"))


def invoice64(name, header, coins, stack=False, pencil=False):
    defs = shadow("p", 1.3, 1.5, 0.3) + shadow("c", 1.2, 1.4, 0.4)
    body = ""
    if stack:
        body += sheet64(19, 3, 34, 46, lines=False)
        body += sheet64(9, 10, 34, 49, header=header)
    else:
        body += sheet64(10, 5, 36, 50, header=header)
    for c in coins:
        body += coin(*c)
    if pencil:
        body += ('<g transform="rotate(45 16 46)" filter="url(#c)">'
                 '<rect x="3" y="43" width="22" height="6" fill="#F2B93B"/>'
                 '<rect x="3" y="43" width="22" height="2" fill="#FAD46E"/>'
                 '<rect x="0" y="43" width="4" height="6" rx="1" fill="#E4574F"/>'
                 '<path d="M25 43 l7 3 l-7 3 z" fill="#F3D9B1"/>'
                 '<path d="M30 45.1 l2 0.9 l-2 0.9 z" fill="#43546A"/></g>')
    render(svg(64, 64, body, defs), os.path.join(KEPEK, name))


def icons64():
    zold = SZIN["zold"]
    kek = SZIN["kek"]
    invoice64("szamlazas.png", "#2FA866", [(45, 45, 14, zold, "Ft", 12.5)])
    invoice64("szamlazas2.png", "#2FA866", [(47, 46, 12.5, zold, "Ft", 11)], stack=True, pencil=True)
    invoice64("deviza.png", "#3B7DDD", [(45, 45, 14, kek, "€", 16)])
    invoice64("deviza2.png", "#3B7DDD", [(49, 16, 10.5, ARANY, "$", 12.5), (45, 46, 13, kek, "€", 15)],
              stack=True)
    # The program's own picture: a blue tile, an invoice sheet and a stylised K.
    base, light, dark = SZIN["kek"]
    defs = lin("t", light, dark) + shadow("s", 1.6, 2, 0.38) + shadow("p", 1, 1.2, 0.3)
    body = (f'<rect x="4" y="3" width="56" height="56" rx="13" fill="url(#t)" filter="url(#s)"/>'
            f'<rect x="4.5" y="3.5" width="55" height="55" rx="12.5" fill="none" stroke="#fff" '
            f'stroke-opacity="0.22"/>'
            + sheet64(15, 10, 34, 43, fold=9, lines=False)
            + '<rect x="21" y="17" width="6" height="24" rx="1.2" fill="#2859AB"/>'
              '<path d="M27 31 l9.5 -14 h7 l-11 15.5 z" fill="#3B7DDD"/>'
              '<path d="M30.3 27.8 l4.2 -3.6 l9.3 16.8 h-7 z" fill="#EE8F35"/>'
              f'<rect x="21" y="45" width="14" height="2.4" rx="1.2" fill="{PAPIR_VONAL}"/>'
              f'<rect x="37" y="45" width="6.5" height="2.4" rx="1.2" fill="#2FA866"/>')
    render(svg(64, 64, body, defs), os.path.join(KEPEK, "program.png"))


def glyph24(name, body):
    defs = shadow("s", 0.5, 0.6, 0.22)
    render(svg(24, 24, f'<g filter="url(#s)">{body}</g>', defs), os.path.join(KEPEK, name))


def glyphs24():
    pala, kek, zold, piros, narancs = (SZIN[k][0] for k in ("pala", "kek", "zold", "piros", "narancs"))
    dpala = SZIN["pala"][2]
    glyph24("kilepes.png",
            f'<path d="M13 4 h-8 a1 1 0 0 0 -1 1 v14 a1 1 0 0 0 1 1 h8" fill="none" stroke="{pala}" '
            f'stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="M4.5 4.5 l6 2 v13 l-6 -0.5 z" fill="{SZIN["pala"][1]}"/>'
            f'<path d="M10 12 h10" stroke="{piros}" stroke-width="2.6" stroke-linecap="round"/>'
            f'<path d="M16 7.5 l4.5 4.5 l-4.5 4.5" fill="none" stroke="{piros}" stroke-width="2.6" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')
    glyph24("mentes.png",
            f'<path d="M4 3 h13 l4 4 v13 a1 1 0 0 1 -1 1 h-16 a1 1 0 0 1 -1 -1 v-16 a1 1 0 0 1 1 -1 z" '
            f'fill="{kek}"/>'
            f'<rect x="7" y="3" width="9" height="6" fill="#E8EEF5"/><rect x="12.5" y="4" width="2" height="4" '
            f'fill="{SZIN["kek"][2]}"/>'
            f'<rect x="6" y="13" width="12" height="8" rx="1" fill="#fff"/>'
            f'<rect x="8" y="15.5" width="8" height="1.2" fill="{PAPIR_VONAL}"/>'
            f'<rect x="8" y="18" width="6" height="1.2" fill="{PAPIR_VONAL}"/>')
    glyph24("rendben.png",
            f'<path d="M4.5 12.5 l5 5 l10 -11" fill="none" stroke="{zold}" stroke-width="3.4" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')
    glyph24("megsem.png",
            f'<path d="M6 6 l12 12 M18 6 l-12 12" stroke="{piros}" stroke-width="3.4" stroke-linecap="round"/>')
    glyph24("uj.png",
            f'<path d="M12 4.5 v15 M4.5 12 h15" stroke="{zold}" stroke-width="3.4" stroke-linecap="round"/>')
    glyph24("javit.png",
            '<g transform="rotate(-45 12 12)">'
            '<rect x="5" y="9" width="13" height="6" fill="#F2B93B"/>'
            '<rect x="5" y="9" width="13" height="2" fill="#FAD46E"/>'
            f'<rect x="1.5" y="9" width="4" height="6" rx="1.2" fill="{piros}"/>'
            '<rect x="5" y="9" width="1.4" height="6" fill="#AEB9C4"/>'
            '<path d="M18 9 l5 3 l-5 3 z" fill="#F3D9B1"/>'
            f'<path d="M21.3 11 l1.7 1 l-1.7 1 z" fill="{dpala}"/></g>')
    glyph24("torol.png",
            f'<rect x="4" y="5" width="16" height="2.6" rx="1.3" fill="{piros}"/>'
            f'<path d="M9.5 5 v-1.2 a1 1 0 0 1 1 -1 h3 a1 1 0 0 1 1 1 v1.2" fill="none" stroke="{piros}" '
            f'stroke-width="1.6"/>'
            f'<path d="M5.5 9 h13 l-1.2 11 a1.5 1.5 0 0 1 -1.5 1.3 h-7.6 a1.5 1.5 0 0 1 -1.5 -1.3 z" '
            f'fill="{piros}"/>'
            '<path d="M9.5 11.5 v7 M12 11.5 v7 M14.5 11.5 v7" stroke="#fff" stroke-opacity="0.8" '
            'stroke-width="1.3" stroke-linecap="round"/>')
    glyph24("nyomtat.png",
            f'<g transform="translate(-4 -3.5) scale(0.65)">'
            + printer(1.0, paper_lines=PAPIR_VONAL, body=SZIN["indigo"][0], cut="#fff").replace(
                'stroke="#fff" stroke-width="1.2"', f'stroke="{SZIN["indigo"][2]}" stroke-width="1.6"')
            + '</g>')
    glyph24("elonezet.png",
            f'<path d="M4 2.5 h9 l4 4 v14 a1 1 0 0 1 -1 1 h-12 a1 1 0 0 1 -1 -1 v-17 a1 1 0 0 1 1 -1 z" '
            f'fill="#fff" stroke="{pala}" stroke-width="1.3"/>'
            f'<path d="M13 2.5 v4 h4" fill="none" stroke="{pala}" stroke-width="1.3"/>'
            f'<path d="M5.5 8 h5 M5.5 10.5 h4" stroke="{PAPIR_VONAL}" stroke-width="1.2"/>'
            f'<circle cx="12.5" cy="14" r="4.2" fill="#E6F1FB" stroke="{kek}" stroke-width="2.2"/>'
            f'<path d="M15.6 17.1 l5 5" stroke="{dpala}" stroke-width="3" stroke-linecap="round"/>')
    glyph24("keres.png",
            f'<circle cx="10" cy="10" r="6" fill="#E6F1FB" stroke="{kek}" stroke-width="2.6"/>'
            f'<path d="M7.3 8 a3.4 3.4 0 0 1 2.7 -1.6" fill="none" stroke="#fff" stroke-width="1.4" '
            f'stroke-linecap="round"/>'
            f'<path d="M14.6 14.6 l5.6 5.6" stroke="{dpala}" stroke-width="3.4" stroke-linecap="round"/>')


if __name__ == "__main__":
    icons48()
    icons64()
    glyphs24()
