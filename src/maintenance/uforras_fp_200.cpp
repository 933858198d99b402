/*
 * Sets up three read-only tables of a later edition's data folder and opens the item table at
 * once. Setup follows the older edition's holder but reads text as UTF-8 and gives no index tag.
 * The settings table's field list is a fixed part followed by four generated numbered series.
 */
#include "uforras_fp_200.h"

#include "forrasmezok.h"

// Unlike the older edition's folder, this one ends in a separator.
const QString Tforras_fp_200::folder = QStringLiteral(".\\forras_fp_szamla200\\");

namespace {
// Builds prefix1 to prefix9 of the given type, stopping at 5 for memos, and gives text fields
// length 40. numbered("SZOVEG",'C') gives "SZOVEG1:C40 … SZOVEG9:C40 " and numbered("MEMO",'M')
// gives "MEMO1:M … MEMO5:M ". Each entry ends in a blank, so results can be joined straight onto
// one another.
QByteArray numbered(const char *prefix, char kind)
{
    QByteArray out;
    for (int i = 1; i <= 9 && !(kind == 'M' && i > 5); ++i)
        out += QByteArray(prefix) + QByteArray::number(i) + ':' + kind + (kind == 'C' ? "40 " : " ");
    return out;
}

void setup(DbfTable &t, const char *file, const QByteArray &fields,
           void (Tforras_fp_200::*beforeOpen)(DbfTable &), Tforras_fp_200 *holder)
{
    t.TableName = QString::fromLatin1(file);
    t.CodePage = QStringLiteral("UTF-8");
    t.ReadOnly = true;
    t.BeforeOpen = [holder, beforeOpen](DbfTable &d) { (holder->*beforeOpen)(d); };
    forrasmezok::declare(t, fields.constData());
}
}

Tforras_fp_200::Tforras_fp_200(QObject *parent) : QObject(parent)
{
    // The fixed list ends in a blank so the first generated entry stays separate from
    // SZAMLATETELSZAM:R.
    setup(fsystemfp, "System.DBF",
          QByteArray("ID:A AKTEV:C4 AKTHO:C2 TULAJDONOS:C50 ADOSZAM:C13 EUADOSZAM:C13 CIM:C40 BANK:C40 BANK1:C40 "
                     "BANK2:C40 SZAMLASZAM:C5 VAROS:C20 IRSZAM:C6 BDENEV:C20 BDEUTVONAL:C40 ALAIRAS:C40 KELLOGO:L "
                     "KELLSOUND:L KELLJELSZO:L KELLKESES:L KELLLOGO:L SZ_SZOVEG:M K_SZOVEG:M JELSZO:C8 "
                     "KELLSZOVEG:L TULAJDON1:C50 LEPORELLO:L PELDANYSZ:S AKK_TAM:C3 TELEFON:C40 FAX:C40 "
                     "EMAIL:C40 WEB:C40 ENG_SZ:C40 BF_SZAM:C40 EUBANK:C40 EUBANK1:C40 EUBANK2:C40 VALLIGSZ:C40 "
                     "TELEPHELYKOD:C4 KS_SZAMLA:C5 KS_DSZAMLA:C5 KS_AJANLAT:C5 IBAN_CODE:C40 SWIFTKOD:C40 "
                     "SZAMLATETELSZAM:R ")
              + numbered("SZOVEG", 'C') + numbered("MEMO", 'M') + numbered("LOGIKA", 'L') + numbered("SZAM", 'R'),
          &Tforras_fp_200::fsystemfpBeforeOpen, this);
    setup(fugyfelekfp, "ugyfelek.dbf",
          "ID:A KOD:C5 NEV1:C80 NEV2:C80 IRSZAM:C6 TAVOLSAG:I VAROS:C40 CIM:C80 BANK:C50 TELEFON:C20 "
          "TELEFAX:C20 MAIL:C40 WEB:C40 SZURO:L FKOD:I INFORMACIO:M FIZMOD:C20 ATUT_HAT:R KEDVEZMENY:R "
          "ADOSZAM:C20",
          &Tforras_fp_200::fugyfelekfpBeforeOpen, this);
    setup(fcikktorzsfp, "cikktorzs.dbf",
          "ID:A KOD:C5 NEV:C50 SZURO:L FKOD:I INFORMACIO:M AFA:I KESZLET:R BESZAR:R ELADAR:R ITJSZTJ:C20 "
          "MEGYSEG:C20 OKESZLET:R SZAM:R ERTEK:R OERTEK:R EGYSEGAR:R MAXBESZAR:R UTBESZAR:R BIZOMANYOST:L "
          "VONALKOD:C13",
          &Tforras_fp_200::fcikktorzsfpBeforeOpen, this);
    // Only the item table opens here; System.DBF and ugyfelek.dbf stay closed until opened
    // elsewhere.
    fcikktorzsfp.open();
}

void Tforras_fp_200::fsystemfpBeforeOpen(DbfTable &t) { t.FilePath = folder; }
void Tforras_fp_200::fugyfelekfpBeforeOpen(DbfTable &t) { t.FilePath = folder; }
void Tforras_fp_200::fcikktorzsfpBeforeOpen(DbfTable &t) { t.FilePath = folder; }
