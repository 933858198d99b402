"""Small helpers shared by the picture generators: SVG text in, PNG/JPEG out.

Rendering needs rsvg-convert (Debian: librsvg2-bin), ImageMagick's convert
for JPEG files and the DejaVu fonts (fonts-dejavu-core)."""
import os
import subprocess
import tempfile

FONT = "DejaVu Sans"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>')


def lin(ident, c1, c2, x1=0, y1=0, x2=0, y2=1, o1=1, o2=1):
    """A linear gradient from c1 to c2 (top to bottom by default)."""
    return (f'<linearGradient id="{ident}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{c1}" stop-opacity="{o1}"/>'
            f'<stop offset="1" stop-color="{c2}" stop-opacity="{o2}"/></linearGradient>')


def rad(ident, c1, c2, o1=1, o2=0, cx=0.5, cy=0.5, r=0.5):
    return (f'<radialGradient id="{ident}" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0" stop-color="{c1}" stop-opacity="{o1}"/>'
            f'<stop offset="1" stop-color="{c2}" stop-opacity="{o2}"/></radialGradient>')


def shadow(ident, blur=1.2, dy=1.5, opacity=0.35, dx=0):
    """A soft drop shadow under the filtered element."""
    return (f'<filter id="{ident}" x="-30%" y="-30%" width="160%" height="170%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>'
            f'<feOffset dx="{dx}" dy="{dy}" result="o"/>'
            f'<feComponentTransfer><feFuncA type="linear" slope="{opacity}"/></feComponentTransfer>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')


def blur(ident, amount):
    return (f'<filter id="{ident}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{amount}"/></filter>')


def text(x, y, s, size, fill, weight="bold", anchor="middle", extra=""):
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" '
            f'font-weight="{weight}" fill="{fill}" text-anchor="{anchor}" {extra}>{s}</text>')


def render(svgtext, out, quality=None):
    """Writes the picture; a .jpg target goes through a PNG and convert."""
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "k.svg")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svgtext)
        if out.endswith(".jpg"):
            png = os.path.join(tmp, "k.png")
            subprocess.run(["rsvg-convert", "-b", "white", "-o", png, src], check=True)
            subprocess.run(["convert", png, "-strip", "-sampling-factor", "4:2:0",
                            "-quality", str(quality or 85), out], check=True)
        else:
            png = os.path.join(tmp, "k.png")
            subprocess.run(["rsvg-convert", "-o", png, src], check=True)
            # Stripped of time stamps so that a new run gives the same bytes.
            subprocess.run(["convert", png, "-strip", "-define", "png:exclude-chunks=date,time",
                            out], check=True)
