/*
 * Sets up the read-only source tables of the older single-line edition and opens the settings
 * table. Each DbfTable member gets its file, index tag, code page, read-only flag and field list
 * from one setup call. It also gets a BeforeOpen hook that calls back into the holder. Only
 * fsystem is opened here; the others open when the import reads them, and each hook points its
 * table at folder just before that open.
 */
#include "uforras.h"

#include "forrasmezok.h"

// The path is relative and uses a Windows separator; every BeforeOpen hook assigns it, so changing
// it moves all eight tables at once.
const QString Tfforras::folder = QStringLiteral(".\\forras");

namespace {
// fields is one blank-separated list of NAME:TYPE entries, with a length after the type where one
// is given, handed to forrasmezok::declare; index is the tag name, empty for the three tables set
// up without one.
void setup(DbfTable &t, const char *file, const char *index, const char *fields,
           void (Tfforras::*beforeOpen)(DbfTable &), Tfforras *holder)
{
    t.TableName = QString::fromLatin1(file);
    t.IndexName = QString::fromLatin1(index);
    t.CodePage = QStringLiteral("CP852");
    t.ReadOnly = true;
    // The hook captures the holder pointer and the member-function pointer, not the table; every
    // table is a member of the holder, so the hook cannot outlive the object it calls.
    t.BeforeOpen = [holder, beforeOpen](DbfTable &d) { (holder->*beforeOpen)(d); };
    forrasmezok::declare(t, fields);
}
}

Tfforras::Tfforras(QObject *parent) : QObject(parent)
{
    setup(fsystem, "system.dbf", "",
          "AKTEV:C4 AKTHO:C2 TULAJDONOS:C50 ADOSZAM:C11 CIM:C40 BANK:C40 SZAMLASZAM:C5 VAROS:C20 IRSZAM:C4 "
          "BDENEV:C20 BDEUTVONAL:C40 ALAIRAS:C40 KELLLOGO:L KELLSOUND:L KELLJELSZO:L KELLKESES:L SZ_SZOVEG:M "
          "K_SZOVEG:M JELSZO:C8 KELLSZOVEG:L TULAJDON1:C50 LEPORELLO:L PELDANYSZ:S NET_UTVONA:C100 "
          "LOK_UTVONA:C100",
          &Tfforras::fsystemBeforeOpen, this);
    setup(fvevok, "ugyfelek.dbf", "",
          "KOD:C5 NEV1:C30 NEV2:C30 IRSZAM:C4 TAVOLSAG:S VAROS:C20 CIM:C25 PENZ_INTEZ:C15 SZAMLASZAM:C30 "
          "TELEFON:C15 TELEFAX:C15 F_KOD:S SZURO:L INFORMACIO:M FIZMOD:C10 ATUT_HAT:S KEDVEZMENY:C2",
          &Tfforras::fvevokBeforeOpen, this);
    setup(fcikktorzs, "cikktorzs.dbf", "",
          "KOD:C5 NEV:C50 SZURO:L INFORMACIO:M AFA:C2 KESZLET:R BESZAR:R ELADAR:R ITJSZTJ:C12 MEGYSEG:C5 "
          "OKESZLET:R SZAM:I ERTEK:R OERTEK:R EGYSEGAR:R MAXBESZAR:R UTBESZAR:R BIZOMANYOS:L",
          &Tfforras::fcikktorzsBeforeOpen, this);
    // varosok, naptar1, mszkifej, mktet and HANG get the KOD tag; system, ugyfelek and cikktorzs
    // get none.
    setup(fvarosok, "varosok.dbf", "KOD",
          "KOD:C4 NEV:C25 SKOD:C3 TAVOLSAG:S F_KOD:S INFORMACIO:M SZURO:L",
          &Tfforras::fvarosokBeforeOpen, this);
    setup(fnaptar, "naptar1.dbf", "KOD", "KOD:C5 NEV:C25 INFORMACIO:M SZURO:L",
          &Tfforras::fnaptarBeforeOpen, this);
    setup(fmszkifej, "mszkifej.dbf", "KOD",
          "KOD:C10 NEV:C1 AVKOD:C5 UIKOD:C3 EGYEDIVEVO:L BIZSZAM:C10 AFA_ERTEK:G SZAMLFT:G KEDVEZMENY:S "
          "POTL_FT:R POTL_NKELL:L POTL_DATUM:D DATUM:D TELJ_DAT:D FIZ_HAT:D FIZMOD:C10 RENDMOD:C10 "
          "DRENDNEV:C10 DCSEKKSZAM:C15 SZLSZAM:C10 F_KOD:L SZURO:L TELJESITVE:D LEZARVA:C1 STORNO:C10 "
          "AVNEV:C30 AVCIM:C25 AVIRSZAM:C4 MEGJEGYZES:M NY_PELDANY:S",
          &Tfforras::fmszkifejBeforeOpen, this);
    setup(fmktet, "mktet.dbf", "KOD",
          "KOD:C10 NEV:C50 ITJ:C15 RAKKOD:C3 AVKOD:C5 GYARTO:C2 SZALLITO:C3 SORSZAM:C5 KESZLET:R BESZAR:R "
          "EGYSEGAR:R VEVOKOD:C3 AFA:R DOLGOZO1:C3 SZAZALEK1:R DOLGOZO2:C3 SZAZALEK2:R DOLGOZO3:C3 "
          "SZAZALEK3:R EGYEDIVEVO:L DATUM:D MEGYSEG:C5 CIKKSZAM:C5 ERTEK:G SZURO:L AFAERTEK:R",
          &Tfforras::fmktetBeforeOpen, this);
    setup(thang, "HANG.DBF", "KOD", "KOD:C8 NEV:C40 HANGFILE:C60 HANGERO:I", &Tfforras::thangBeforeOpen, this);
    // Opened after every setup call, so its hook and field list are already in place; the other
    // seven tables stay closed until they are opened elsewhere.
    fsystem.open();
}

// The folder is set each time a table opens; the dBase layer resolves it
// against the program's folder.
void Tfforras::fsystemBeforeOpen(DbfTable &t) { t.FilePath = folder; }
void Tfforras::fvevokBeforeOpen(DbfTable &t) { t.FilePath = folder; }
void Tfforras::fcikktorzsBeforeOpen(DbfTable &t) { t.FilePath = folder; }
void Tfforras::fvarosokBeforeOpen(DbfTable &t) { t.FilePath = folder; }
void Tfforras::fnaptarBeforeOpen(DbfTable &t) { t.FilePath = folder; }
void Tfforras::fmszkifejBeforeOpen(DbfTable &t) { t.FilePath = folder; }
void Tfforras::fmktetBeforeOpen(DbfTable &t) { t.FilePath = folder; }
void Tfforras::thangBeforeOpen(DbfTable &t) { t.FilePath = folder; }
