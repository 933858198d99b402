#!/usr/bin/perl
# Writes a large single-line edition folder for the import benchmark with
# Perl's XBase module: system.dbf, ugyfelek.dbf with N customers and
# cikktorzs.dbf with M items (dBase IV, code page 852, memos in .dbt); given
# H and L too, mszkifej.dbf with H invoice headers and mktet.dbf with L
# lines, dated, stored out of code order.
use strict;
use warnings;
use utf8;
use Encode qw(encode);
use XBase;

my ($dir, $n, $m, $h, $l) = @ARGV;
mkdir $dir;
sub c852 { encode('cp852', shift) }
sub table {
    my ($file, $fields, $count, $row) = @_;
    unlink "$dir/$file";
    (my $dbt = "$dir/$file") =~ s/\.dbf$/.dbt/;
    unlink $dbt;
    my $t = XBase->create(name => "$dir/$file", version => 0x8B, codepage => 0x64,
        field_names => [map { $_->[0] } @$fields], field_types => [map { $_->[1] } @$fields],
        field_lengths => [map { $_->[2] } @$fields], field_decimals => [map { $_->[3] // 0 } @$fields])
        or die XBase->errstr;
    for my $i (0 .. $count - 1) { $t->set_record_hash($i, %{ $row->($i) }) or die $t->errstr; }
    $t->close;
}
table('system.dbf', [['AKTEV','C',4], ['AKTHO','C',2], ['TULAJDONOS','C',50], ['ADOSZAM','C',11], ['CIM','C',40],
    ['BANK','C',40], ['SZAMLASZAM','C',5], ['VAROS','C',20], ['IRSZAM','C',4], ['BDENEV','C',20],
    ['BDEUTVONAL','C',40], ['ALAIRAS','C',40], ['KELLLOGO','L',1], ['KELLSOUND','L',1], ['KELLJELSZO','L',1],
    ['KELLKESES','L',1], ['SZ_SZOVEG','M',10], ['K_SZOVEG','M',10], ['JELSZO','C',8], ['KELLSZOVEG','L',1],
    ['TULAJDON1','C',50], ['LEPORELLO','L',1], ['PELDANYSZ','N',3,0], ['NET_UTVONA','C',100], ['LOK_UTVONA','C',100]],
    1, sub { { AKTEV => '1998', TULAJDONOS => c852('Próba Kft.') } });
table('ugyfelek.dbf', [['KOD','C',5], ['NEV1','C',30], ['NEV2','C',30], ['IRSZAM','C',4], ['TAVOLSAG','N',4,0],
    ['VAROS','C',20], ['CIM','C',25], ['PENZ_INTEZ','C',15], ['SZAMLASZAM','C',30], ['TELEFON','C',15],
    ['TELEFAX','C',15], ['F_KOD','N',4,0], ['SZURO','L',1], ['INFORMACIO','M',10], ['FIZMOD','C',10],
    ['ATUT_HAT','N',3,0], ['KEDVEZMENY','C',2]], $n, sub {
        my $i = shift;
        { KOD => sprintf('%05d', $i), NEV1 => c852("Vevő Kft. $i"), NEV2 => c852('Fióktelep'), IRSZAM => '9021',
          TAVOLSAG => $i % 300, VAROS => c852('Győr'), CIM => c852("Fő utca $i."), SZAMLASZAM => '11773016-12345678',
          TELEFON => '06-96-123456', TELEFAX => '12345678-2-41', FIZMOD => c852('átutalás'), ATUT_HAT => 8,
          ($i % 10 == 0 ? (INFORMACIO => c852("Megjegyzés $i")) : ()) } });
table('cikktorzs.dbf', [['KOD','C',5], ['NEV','C',50], ['SZURO','L',1], ['INFORMACIO','M',10], ['AFA','C',2],
    ['KESZLET','N',12,2], ['BESZAR','N',12,2], ['ELADAR','N',12,2], ['ITJSZTJ','C',12], ['MEGYSEG','C',5],
    ['OKESZLET','N',12,2], ['SZAM','N',6,0], ['ERTEK','N',14,2], ['OERTEK','N',14,2], ['EGYSEGAR','N',12,2],
    ['MAXBESZAR','N',12,2], ['UTBESZAR','N',12,2], ['BIZOMANYOS','L',1]], $m, sub {
        my $i = shift;
        { KOD => sprintf('%05d', $i % 100000), NEV => c852("Árucikk szép neve $i"), AFA => '27', KESZLET => $i % 50 + 0.5,
          BESZAR => 99.75, ELADAR => 1234.5, ITJSZTJ => '2811', MEGYSEG => 'db', OKESZLET => 2.5, SZAM => $i % 9,
          ERTEK => 10.25, OERTEK => 0, EGYSEGAR => 120.5, MAXBESZAR => 130, UTBESZAR => 110,
          ($i % 10 == 0 ? (INFORMACIO => c852("Leírás $i")) : ()) } });
exit 0 unless defined $l;
sub datum { my $i = shift; sprintf('%04d%02d%02d', 2001 + $i % 18, 1 + $i % 12, 1 + $i % 28) }
# Headers and lines come in reverse code order: the import reads them by code.
table('mszkifej.dbf', [['KOD','C',10], ['NEV','C',1], ['AVKOD','C',5], ['UIKOD','C',3], ['EGYEDIVEVO','L',1],
    ['BIZSZAM','C',10], ['AFA_ERTEK','N',12,0], ['SZAMLFT','N',12,0], ['KEDVEZMENY','N',3,0], ['POTL_FT','N',12,2],
    ['POTL_NKELL','L',1], ['POTL_DATUM','D',8], ['DATUM','D',8], ['TELJ_DAT','D',8], ['FIZ_HAT','D',8],
    ['FIZMOD','C',10], ['RENDMOD','C',10], ['DRENDNEV','C',10], ['DCSEKKSZAM','C',15], ['SZLSZAM','C',10],
    ['F_KOD','L',1], ['SZURO','L',1], ['TELJESITVE','D',8], ['LEZARVA','C',1], ['STORNO','C',10], ['AVNEV','C',30],
    ['AVCIM','C',25], ['AVIRSZAM','C',4], ['MEGJEGYZES','M',10], ['NY_PELDANY','N',3,0]], $h, sub {
        my $i = $h - 1 - shift;
        { KOD => sprintf('1998%06d', $i), AVKOD => sprintf('%05d', $i % 20000), AFA_ERTEK => 270 + $i % 100,
          SZAMLFT => 1000 + $i % 1000, POTL_FT => 1, DATUM => datum($i), TELJ_DAT => datum($i + 1),
          FIZ_HAT => datum($i + 8), FIZMOD => c852('átutalás'), AVNEV => c852("Vevő Kft. $i"), AVCIM => c852('Fő utca 1.'),
          AVIRSZAM => '9021', NY_PELDANY => 2 } });
table('mktet.dbf', [['KOD','C',10], ['NEV','C',50], ['ITJ','C',15], ['RAKKOD','C',3], ['AVKOD','C',5], ['GYARTO','C',2],
    ['SZALLITO','C',3], ['SORSZAM','C',5], ['KESZLET','N',12,2], ['BESZAR','N',12,2], ['EGYSEGAR','N',12,2],
    ['VEVOKOD','C',3], ['AFA','N',5,2], ['DOLGOZO1','C',3], ['SZAZALEK1','N',5,2], ['DOLGOZO2','C',3],
    ['SZAZALEK2','N',5,2], ['DOLGOZO3','C',3], ['SZAZALEK3','N',5,2], ['EGYEDIVEVO','L',1], ['DATUM','D',8],
    ['MEGYSEG','C',5], ['CIKKSZAM','C',5], ['ERTEK','N',12,0], ['SZURO','L',1], ['AFAERTEK','N',12,2]], $l, sub {
        my $i = $l - 1 - shift;
        my $fej = int($i * $h / $l);
        { KOD => sprintf('1998%06d', $fej), NEV => c852("Árucikk szép neve $i"), ITJ => '2811', AVKOD => sprintf('%05d', $fej % 20000),
          KESZLET => 1 + $i % 5, EGYSEGAR => 120.5, AFA => 27, DATUM => datum($fej), MEGYSEG => 'db',
          CIKKSZAM => sprintf('%05d', $i % 50000), ERTEK => 120 * (1 + $i % 5), AFAERTEK => 32.4 } });
