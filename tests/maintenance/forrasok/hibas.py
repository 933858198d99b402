#!/usr/bin/python3
# Writes the damaged and the edge-valued legacy files from the sound
# fixtures of this folder (egysoros/ from Perl's XBase, szamla200/ from
# szamla200.py): each case changes the bytes of one field of one record, or
# the record count in the header, as a damaged disk or a careless tool
# would, and nothing else. The header is read here on its own (dBase IV
# and level 7 field descriptors); nothing is shared with the program.
#
#   hibas/<case>/<file>   one damaged file per case, to lay over its folder
#   szelso/<file>         single-line files holding what sound files may
#                         hold at the edges: blank numbers and dates, a
#                         minus sign, fewer decimals than the field has
import os
import shutil
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))


def fields(data):
    """(name, type, offset, width) of each field."""
    level7 = data[0] & 7 == 4
    pos, size = (68, 48) if level7 else (32, 32)
    off, out = 1, []
    while data[pos] != 0x0D:
        name = data[pos:pos + (32 if level7 else 11)].split(b'\0')[0].decode('ascii')
        typ = chr(data[pos + (32 if level7 else 11)])
        width = data[pos + (33 if level7 else 16)]
        out.append((name, typ, off, width))
        off += width
        pos += size
    return out


def patch(data, record, field, value):
    """Puts `value` into a field of a record (0-based, deleted counted);
    a number shorter than its field is right-aligned as dBase writes it."""
    headlen, reclen = struct.unpack('<HH', data[8:12])
    for name, typ, off, width in fields(data):
        if name == field:
            if typ in 'NF':
                value = value.rjust(width)
            assert len(value) == width, (field, value)
            at = headlen + record * reclen + off
            data[at:at + width] = value
            return
    raise KeyError(field)


def count(data, n):
    data[4:8] = struct.pack('<I', n)


def write(folder, source, name, data):
    """Writes the changed table with its memo file beside it, so each
    folder reads on its own."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)
    base = os.path.splitext(name)[0]
    for other in os.listdir(source):
        if os.path.splitext(other)[0] == base and other.lower().endswith('.dbt'):
            shutil.copyfile(os.path.join(source, other), os.path.join(folder, other))


# case: (source folder, file, [(record, field, bytes)] or record count)
CASES = {
    # numbers that are none
    'ugyfel_atut_betu': ('egysoros', 'ugyfelek.dbf', [(0, 'ATUT_HAT', b'12a')]),
    'ugyfel_atut_nul': ('egysoros', 'ugyfelek.dbf', [(1, 'ATUT_HAT', b'\0\0\0')]),
    'ugyfel_atut_nan': ('egysoros', 'ugyfelek.dbf', [(0, 'ATUT_HAT', b'nan')]),
    'cikk_eladar_szokoz': ('egysoros', 'cikktorzs.dbf', [(0, 'ELADAR', b'12 500.00')]),
    'cikk_eladar_pontvesszo': ('egysoros', 'cikktorzs.dbf', [(1, 'ELADAR', b'1.234,50')]),
    'cikk_beszar_abc': ('egysoros', 'cikktorzs.dbf', [(1, 'BESZAR', b'ABC')]),
    'cikk_keszlet_csillag': ('egysoros', 'cikktorzs.dbf', [(0, 'KESZLET', b'*' * 12)]),
    'cikk_eladar_inf': ('egysoros', 'cikktorzs.dbf', [(1, 'ELADAR', b'inf')]),
    'szamla_szamlft_inf': ('egysoros', 'mszkifej.dbf', [(1, 'SZAMLFT', b'inf')]),
    'tetel_keszlet_minusz_nan': ('egysoros', 'mktet.dbf', [(0, 'KESZLET', b'-nan')]),
    'rendszer_peldany_nan': ('egysoros', 'system.dbf', [(0, 'PELDANYSZ', b'nan')]),
    # days that are none
    'szamla_datum_13ho': ('egysoros', 'mszkifej.dbf', [(0, 'DATUM', b'20181345')]),
    'szamla_fizhat_betu': ('egysoros', 'mszkifej.dbf', [(1, 'FIZ_HAT', b'abcdefgh')]),
    'tetel_datum_feb30': ('egysoros', 'mktet.dbf', [(1, 'DATUM', b'20180230')]),
    # a flag that is none
    'rendszer_jelszo_x': ('egysoros', 'system.dbf', [(0, 'KELLJELSZO', b'X')]),
    # headers that count fewer records than the file holds
    'ugyfel_darab_kevesebb': ('egysoros', 'ugyfelek.dbf', 1),
    'cikk_darab_nulla': ('egysoros', 'cikktorzs.dbf', 0),
    'varos_darab_kevesebb': ('egysoros', 'varosok.dbf', 2),
    'tetel_darab_kevesebb': ('egysoros', 'mktet.dbf', 1),
    # the 2.0.0 edition's level 7 files
    'fp_ugyfel_atut_nan': ('szamla200', 'ugyfelek.dbf', [(0, 'ATUT_HAT', b'nan')]),
    'fp_rendszer_peldany_betu': ('szamla200', 'System.DBF', [(0, 'PELDANYSZ', b'2x')]),
    # a binary real holding NaN (sign bit flipped as level 7 keeps it)
    'fp_cikk_keszlet_nan': ('szamla200', 'cikktorzs.dbf', [(1, 'KESZLET', b'\xff\xf8' + b'\0' * 6)]),
    'fp_cikk_darab_kevesebb': ('szamla200', 'cikktorzs.dbf', 1),
}

# Sound values at the edges, over the single-line fixtures.
EDGES = {
    'cikktorzs.dbf': [(1, 'BESZAR', b''), (1, 'ELADAR', b'-1235.5'), (1, 'KESZLET', b'-11.50'),
                      (0, 'OKESZLET', b'0000002.50'), (0, 'SZAM', b''), (1, 'ERTEK', b'-0.25')],
    'ugyfelek.dbf': [(0, 'ATUT_HAT', b''), (0, 'TAVOLSAG', b'-5'), (1, 'ATUT_HAT', b'30')],
    'mszkifej.dbf': [(0, 'FIZ_HAT', b' ' * 8), (0, 'TELJ_DAT', b'00000000'), (0, 'POTL_FT', b'-0.50'),
                     (1, 'SZAMLFT', b'')],
    'mktet.dbf': [(0, 'DATUM', b' ' * 8), (0, 'KESZLET', b'-2.000'), (1, 'AFAERTEK', b'-540.00')],
}


def main():
    out = os.path.join(here, 'hibas')
    shutil.rmtree(out, ignore_errors=True)
    for case, (folder, name, change) in CASES.items():
        data = bytearray(open(os.path.join(here, folder, name), 'rb').read())
        if isinstance(change, int):
            count(data, change)
        else:
            for record, field, value in change:
                patch(data, record, field, value)
        write(os.path.join(out, case), os.path.join(here, folder), name, data)
    edges = os.path.join(here, 'szelso')
    shutil.rmtree(edges, ignore_errors=True)
    for name, changes in EDGES.items():
        data = bytearray(open(os.path.join(here, 'egysoros', name), 'rb').read())
        for record, field, value in changes:
            patch(data, record, field, value)
        write(edges, os.path.join(here, 'egysoros'), name, data)


if __name__ == '__main__':
    sys.exit(main())
