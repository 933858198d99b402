#!/usr/bin/python3
# Writes the 2.0.0 edition's dBase level 7 tables (.dbt memos, texts UTF-8 as
# that edition kept them) into the folder given. Neither Perl's XBase module
# nor dbfread knows level 7 (48-byte field descriptors, big-endian binary
# numbers), so this small writer follows the published layout on its own;
# it shares nothing with the program's reader. "ures" writes no rows.
import os
import struct
import sys

d = sys.argv[1]
ures = len(sys.argv) > 2 and sys.argv[2] == 'ures'
os.makedirs(d, exist_ok=True)


def long7(v):   # 'I' and '+': big-endian, sign bit flipped
    return struct.pack('>I', (v & 0xFFFFFFFF) ^ 0x80000000)


def double7(v):   # 'O': big-endian; positive: sign bit set, negative: all bits inverted
    raw = struct.unpack('>Q', struct.pack('>d', v))[0]
    raw = raw ^ 0x8000000000000000 if v >= 0 else raw ^ 0xFFFFFFFFFFFFFFFF
    return struct.pack('>Q', raw)


def table(name, fields, rows, deleted=()):
    """fields: (name, type, length, decimals); rows: dicts."""
    rows = [] if ures else rows
    path = os.path.join(d, name)
    memo = [b'']   # block 0 is the header
    has_memo = any(f[1] == 'M' for f in fields)
    reclen = 1 + sum(f[2] for f in fields)
    recs = b''
    nxt = 1
    for i, r in enumerate(rows):
        rec = b'*' if i in deleted else b' '
        for fname, t, ln, dec in fields:
            v = r.get(fname)
            if t == 'C':
                b = (v or '').encode('utf-8')[:ln]
                rec += b + b' ' * (ln - len(b))
            elif t == 'N':
                rec += (b' ' * ln if v is None else ('%*.*f' % (ln, dec, v)).encode()[-ln:])
            elif t == 'L':
                rec += b' ' if v is None else (b'T' if v else b'F')
            elif t == 'D':
                rec += (v or '').encode().ljust(8)
            elif t in 'I+':
                rec += (b'\0' * 4 if v is None and t == 'I' else long7(v if v is not None else nxt))
                if t == '+':
                    nxt += 1
            elif t == 'O':
                rec += b'\0' * 8 if v is None else double7(v)
            elif t == 'M':
                if v:
                    data = v.encode('utf-8')
                    block = sum(max(1, (len(m) + 511) // 512) for m in memo)
                    body = b'\xff\xff\x08\x00' + struct.pack('<I', len(data) + 8) + data
                    body += b'\0' * (-len(body) % 512)
                    memo.append(body)
                    rec += ('%10d' % block).encode()
                else:
                    rec += b' ' * 10
        assert len(rec) == reclen
        recs += rec
    version = 0x8C if has_memo else 0x04
    headlen = 68 + 48 * len(fields) + 1
    head = struct.pack('<B3BIHH', version, 125, 12, 31, len(rows), headlen, reclen)
    head += b'\0' * 17 + b'\0' + b'\0' * 2      # bytes 12-28, language driver (none), reserved
    head = head[:29] + b'\0' + head[30:32]
    head += b'DB\x00'.ljust(32, b'\0') + b'\0' * 4   # language driver name, reserved
    for fname, t, ln, dec in fields:
        desc = fname.encode().ljust(32, b'\0') + t.encode() + bytes([ln, dec]) + b'\0' * 2
        desc += b'\0' + b'\0' * 2 + struct.pack('<I', nxt if t == '+' else 0) + b'\0' * 4
        assert len(desc) == 48
        head += desc
    head += b'\r'
    assert len(head) == headlen
    with open(path, 'wb') as f:
        f.write(head + recs + b'\x1a')
    if has_memo:
        blocks = sum(max(1, (len(m) + 511) // 512) for m in memo)
        mh = struct.pack('<I', blocks) + b'\0' * 16 + struct.pack('<H', 512)
        mh += b'\0' * (512 - len(mh))
        with open(os.path.splitext(path)[0] + '.dbt', 'wb') as f:
            f.write(mh + b''.join(memo[1:]))


C = lambda n, l: (n, 'C', l, 0)
L = lambda n: (n, 'L', 1, 0)
M = lambda n: (n, 'M', 10, 0)
I = lambda n: (n, 'I', 4, 0)
N = lambda n, l=14, dec=2: (n, 'N', l, dec)
O = lambda n: (n, 'O', 8, 0)

sysf = [('ID', '+', 4, 0), C('AKTEV', 4), C('AKTHO', 2), C('TULAJDONOS', 50), C('ADOSZAM', 13),
        C('EUADOSZAM', 13), C('CIM', 40), C('BANK', 40), C('BANK1', 40), C('BANK2', 40), C('SZAMLASZAM', 5),
        C('VAROS', 20), C('IRSZAM', 6), C('BDENEV', 20), C('BDEUTVONAL', 40), C('ALAIRAS', 40), L('KELLOGO'),
        L('KELLSOUND'), L('KELLJELSZO'), L('KELLKESES'), L('KELLLOGO'), M('SZ_SZOVEG'), M('K_SZOVEG'),
        C('JELSZO', 8), L('KELLSZOVEG'), C('TULAJDON1', 50), L('LEPORELLO'), ('PELDANYSZ', 'N', 3, 0),
        C('AKK_TAM', 3), C('TELEFON', 40), C('FAX', 40), C('EMAIL', 40), C('WEB', 40), C('ENG_SZ', 40),
        C('BF_SZAM', 40), C('EUBANK', 40), C('EUBANK1', 40), C('EUBANK2', 40), C('VALLIGSZ', 40),
        C('TELEPHELYKOD', 4), C('KS_SZAMLA', 5), C('KS_DSZAMLA', 5), C('KS_AJANLAT', 5), C('IBAN_CODE', 40),
        C('SWIFTKOD', 40), O('SZAMLATETELSZAM')]
sysf += [C('SZOVEG%d' % i, 40) for i in range(1, 10)] + [M('MEMO%d' % i) for i in range(1, 6)]
sysf += [L('LOGIKA%d' % i) for i in range(1, 10)] + [N('SZAM%d' % i) for i in range(1, 10)]
table('System.DBF', sysf, [dict(
    AKTEV='2012', AKTHO='05', TULAJDONOS='Wendugrimo Kft.', ADOSZAM='12345678-2-41', EUADOSZAM='HU12345678',
    CIM='Kossuth Lajos utca 12.', BANK='11773016-12345678', BANK1='x', VAROS='Győr', IRSZAM='9021',
    BDENEV='bde', BDEUTVONAL='c:\\bde', ALAIRAS='Nagy Éva', KELLOGO=True, KELLSOUND=True, KELLJELSZO=False,
    KELLKESES=True, KELLLOGO=False, SZ_SZOVEG='Számla lábléc: köszönjük!', K_SZOVEG='Kísérő szöveg',
    JELSZO='jelszo', KELLSZOVEG=True, TULAJDON1='Wendugrimo Kereskedelmi Kft.', LEPORELLO=False, PELDANYSZ=2,
    TELEFON='+36 96 123 456', FAX='+36 96 123 457', EMAIL='iroda@example.hu', WEB='www.example.hu',
    TELEPHELYKOD='0007', IBAN_CODE='HU42117730161111101800000000', SWIFTKOD='OTPVHUHB',
    SZAMLATETELSZAM=12.0, SZOVEG1='s1', MEMO1='m1', LOGIKA1=True, SZAM1=1.5)])

table('ugyfelek.dbf', [('ID', '+', 4, 0), C('KOD', 5), C('NEV1', 80), C('NEV2', 80), C('IRSZAM', 6),
                       I('TAVOLSAG'), C('VAROS', 40), C('CIM', 80), C('BANK', 50), C('TELEFON', 20),
                       C('TELEFAX', 20), C('MAIL', 40), C('WEB', 40), L('SZURO'), I('FKOD'), M('INFORMACIO'),
                       C('FIZMOD', 20), N('ATUT_HAT', 5, 0), N('KEDVEZMENY', 6, 2), C('ADOSZAM', 20)], [
    dict(KOD='U0002', NEV1='Őrség Fa Kft.', NEV2='Asztalosüzem', IRSZAM='9941', TAVOLSAG=250, VAROS='Őriszentpéter',
         CIM='Templom tér 3.', BANK='10400000-00000000', TELEFON='94/123-456', TELEFAX='94/123-457',
         MAIL='fa@example.hu', SZURO=True, FKOD=-3, INFORMACIO='Szállítás csütörtökön', FIZMOD='átutalás',
         ATUT_HAT=15, KEDVEZMENY=2.5, ADOSZAM='87654321-2-18'),
    dict(KOD='U0001', NEV1='Kis Pál', NEV2='', IRSZAM='1011', TAVOLSAG=0, VAROS='Budapest', CIM='Fő u. 1.',
         FIZMOD='készpénz', ATUT_HAT=0, KEDVEZMENY=0, ADOSZAM=''),
    dict(KOD='U0009', NEV1='Törölt ügyfél', VAROS='Eger'),
], deleted={2})

table('cikktorzs.dbf', [('ID', '+', 4, 0), C('KOD', 5), C('NEV', 50), L('SZURO'), I('FKOD'), M('INFORMACIO'),
                        I('AFA'), O('KESZLET'), N('BESZAR'), N('ELADAR'), C('ITJSZTJ', 20), C('MEGYSEG', 20),
                        N('OKESZLET'), N('SZAM'), O('ERTEK'), N('OERTEK'), N('EGYSEGAR'), N('MAXBESZAR'),
                        N('UTBESZAR'), L('BIZOMANYOST'), C('VONALKOD', 13)], [
    dict(KOD='T0002', NEV='Gyalult léc 2 m', SZURO=True, FKOD=1, INFORMACIO='Bükk, gőzölt', AFA=27, KESZLET=10.5,
         BESZAR=99.75, ELADAR=1234.5, ITJSZTJ='1610', MEGYSEG='fm', OKESZLET=2.5, SZAM=3.5, ERTEK=-1250.75,
         OERTEK=0, EGYSEGAR=450.25, MAXBESZAR=500, UTBESZAR=480, BIZOMANYOST=False, VONALKOD='5991234567890'),
    dict(KOD='T0001', NEV='Csavarhúzó készlet', AFA=5, KESZLET=11.5, BESZAR=1000, ELADAR=1235.5, ITJSZTJ='',
         MEGYSEG='db', OKESZLET=0, SZAM=4.5, ERTEK=0, OERTEK=0, EGYSEGAR=0, MAXBESZAR=0, UTBESZAR=0),
])
