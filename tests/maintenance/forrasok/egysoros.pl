#!/usr/bin/perl
# Writes the single-line edition's dBase IV tables (with .dbt memos, texts in
# code page 852) into the folder given, with Perl's XBase module (Debian's
# libdbd-xbase-perl), so the reader is checked against a writer of its own.
# With "ures" as the second argument every table is written without rows.
use strict;
use warnings;
use utf8;
use Encode qw(encode);
use XBase;

my ($dir, $mode) = @ARGV;
die "usage: egysoros.pl DIR [ures]\n" unless $dir;
mkdir $dir;
my $ures = defined $mode && $mode eq 'ures';

sub c852 { my $s = shift; return defined $s ? encode('cp852', $s) : undef; }

# table name, [ [name, type, length, decimals], ... ], rows (hash refs, texts in UTF-8)
sub table {
    my ($file, $fields, $rows, $deleted) = @_;
    my $path = "$dir/$file";
    unlink $path;
    (my $memo = $path) =~ s/\.dbf$/.dbt/i;
    $memo =~ s/\.DBF$/.DBT/;
    unlink $memo;
    my $t = XBase->create(
        name => $path, version => 0x8B, codepage => 0x64,
        field_names    => [ map { $_->[0] } @$fields ],
        field_types    => [ map { $_->[1] } @$fields ],
        field_lengths  => [ map { $_->[2] } @$fields ],
        field_decimals => [ map { $_->[3] // 0 } @$fields ],
    ) or die XBase->errstr;
    my $i = 0;
    for my $r ($ures ? () : @$rows) {
        my %v = %$r;
        for my $f (@$fields) {
            $v{$f->[0]} = c852($v{$f->[0]}) if ($f->[1] eq 'C' || $f->[1] eq 'M') && defined $v{$f->[0]};
        }
        $t->set_record_hash($i, %v) or die $t->errstr;
        $t->delete_record($i) if $deleted && $deleted->{$i};
        $i++;
    }
    $t->close;
    # The XBase module leaves no memo file when no memo field was written;
    # a dBase IV table with memo fields always has one.
    if (grep { $_->[1] eq 'M' } @$fields and not -e $memo) {
        open my $m, '>:raw', $memo or die $!;
        print $m pack('V', 1) . ("\0" x 16) . pack('v', 512) . ("\0" x 490);
        close $m;
    }
}

my @ures_memo;

table('system.dbf', [
    ['AKTEV','C',4], ['AKTHO','C',2], ['TULAJDONOS','C',50], ['ADOSZAM','C',11], ['CIM','C',40],
    ['BANK','C',40], ['SZAMLASZAM','C',5], ['VAROS','C',20], ['IRSZAM','C',4], ['BDENEV','C',20],
    ['BDEUTVONAL','C',40], ['ALAIRAS','C',40], ['KELLLOGO','L',1], ['KELLSOUND','L',1],
    ['KELLJELSZO','L',1], ['KELLKESES','L',1], ['SZ_SZOVEG','M',10], ['K_SZOVEG','M',10],
    ['JELSZO','C',8], ['KELLSZOVEG','L',1], ['TULAJDON1','C',50], ['LEPORELLO','L',1],
    ['PELDANYSZ','N',3,0], ['NET_UTVONA','C',100], ['LOK_UTVONA','C',100],
], [ {
    AKTEV => '1998', AKTHO => '12', TULAJDONOS => 'Kovács és Társa Kft.', ADOSZAM => '12345678211',
    CIM => 'Fő utca 1.', BANK => 'OTP Bank', SZAMLASZAM => '00001', VAROS => 'Győr', IRSZAM => '9021',
    BDENEV => 'BDE', BDEUTVONAL => 'C:\\BDE', ALAIRAS => 'Tóth Ödön', KELLLOGO => 1, KELLSOUND => 1,
    KELLJELSZO => 1, KELLKESES => 0, SZ_SZOVEG => "Köszönjük a vásárlást!\r\nÚjra várjuk.",
    K_SZOVEG => 'Árvíztűrő tükörfúrógép', JELSZO => 'titok', KELLSZOVEG => 1,
    TULAJDON1 => 'Második sor: Ő és Ű', LEPORELLO => 1, PELDANYSZ => 3,
    NET_UTVONA => 'F:\\NET', LOK_UTVONA => 'C:\\SZAMLA',
} ]);

table('ugyfelek.dbf', [
    ['KOD','C',5], ['NEV1','C',30], ['NEV2','C',30], ['IRSZAM','C',4], ['TAVOLSAG','N',4,0],
    ['VAROS','C',20], ['CIM','C',25], ['PENZ_INTEZ','C',15], ['SZAMLASZAM','C',30], ['TELEFON','C',15],
    ['TELEFAX','C',15], ['F_KOD','N',4,0], ['SZURO','L',1], ['INFORMACIO','M',10], ['FIZMOD','C',10],
    ['ATUT_HAT','N',3,0], ['KEDVEZMENY','C',2],
], [
    { KOD => 'V0002', NEV1 => 'Öntöde Zrt.', NEV2 => 'Gyártósor', IRSZAM => '1011', TAVOLSAG => 12,
      VAROS => 'Székesfehérvár', CIM => 'Ipari park 5.', PENZ_INTEZ => 'K&H', SZAMLASZAM => '11773016-00000000',
      TELEFON => '06-1-234', TELEFAX => '12345678-2-41', F_KOD => 1, SZURO => 1,
      INFORMACIO => 'Fontos ügyfél: árengedmény 5%', FIZMOD => 'átutalás', ATUT_HAT => 8, KEDVEZMENY => '5' },
    { KOD => 'V0001', NEV1 => 'Béla Bt.', NEV2 => '', IRSZAM => '6720', TAVOLSAG => 0,
      VAROS => 'Szeged', CIM => 'Kárász u. 2.', TELEFON => '', TELEFAX => '', FIZMOD => 'készpénz',
      ATUT_HAT => 0, KEDVEZMENY => '' },
    { KOD => 'V0009', NEV1 => 'Törölt Kft.', VAROS => 'Pécs' },
], { 2 => 1 });

table('cikktorzs.dbf', [
    ['KOD','C',5], ['NEV','C',50], ['SZURO','L',1], ['INFORMACIO','M',10], ['AFA','C',2],
    ['KESZLET','N',12,2], ['BESZAR','N',12,2], ['ELADAR','N',12,2], ['ITJSZTJ','C',12], ['MEGYSEG','C',5],
    ['OKESZLET','N',12,2], ['SZAM','N',6,0], ['ERTEK','N',14,2], ['OERTEK','N',14,2], ['EGYSEGAR','N',12,2],
    ['MAXBESZAR','N',12,2], ['UTBESZAR','N',12,2], ['BIZOMANYOS','L',1],
], [
    { KOD => 'C0002', NEV => 'Szög, horganyzott 100 mm', AFA => '25', KESZLET => 10.5, BESZAR => 99.75,
      ELADAR => 1234.5, ITJSZTJ => '2811', MEGYSEG => 'kg', OKESZLET => 2.5, SZAM => 7, ERTEK => 1000.25,
      OERTEK => 5, EGYSEGAR => 120.5, MAXBESZAR => 130, UTBESZAR => 110, INFORMACIO => 'Dobozban, 5 kg-os' },
    { KOD => 'C0001', NEV => 'Fúrógép ütvefúró', AFA => '27', KESZLET => 11.5, BESZAR => 10000,
      ELADAR => 1235.5, ITJSZTJ => 'Ütő', MEGYSEG => 'db', OKESZLET => 3.5, SZAM => 0, ERTEK => 0,
      OERTEK => 0, EGYSEGAR => 0, MAXBESZAR => 0, UTBESZAR => 0, BIZOMANYOS => 1 },
]);

table('varosok.dbf', [
    ['KOD','C',4], ['NEV','C',25], ['SKOD','C',3], ['TAVOLSAG','N',4,0], ['F_KOD','N',4,0],
    ['INFORMACIO','M',10], ['SZURO','L',1],
], [
    { KOD => '9021', NEV => 'Győr' }, { KOD => '1011', NEV => 'Budapest I.' },
    { KOD => '6720', NEV => 'Szeged' }, { KOD => '7621', NEV => 'Pécs' },
], { 3 => 1 });

table('naptar1.dbf', [ ['KOD','C',5], ['NEV','C',25], ['INFORMACIO','M',10], ['SZURO','L',1] ], [
    { KOD => '01.02', NEV => 'Ábel' }, { KOD => '01.01', NEV => 'Újév, Fruzsina' },
    { KOD => '12.31', NEV => 'Szilveszter' },
]);

table('mszkifej.dbf', [
    ['KOD','C',10], ['NEV','C',1], ['AVKOD','C',5], ['UIKOD','C',3], ['EGYEDIVEVO','L',1], ['BIZSZAM','C',10],
    ['AFA_ERTEK','N',15,0], ['SZAMLFT','N',15,0], ['KEDVEZMENY','N',3,0], ['POTL_FT','N',12,2],
    ['POTL_NKELL','L',1], ['POTL_DATUM','D',8], ['DATUM','D',8], ['TELJ_DAT','D',8], ['FIZ_HAT','D',8],
    ['FIZMOD','C',10], ['RENDMOD','C',10], ['DRENDNEV','C',10], ['DCSEKKSZAM','C',15], ['SZLSZAM','C',10],
    ['F_KOD','L',1], ['SZURO','L',1], ['TELJESITVE','D',8], ['LEZARVA','C',1], ['STORNO','C',10],
    ['AVNEV','C',30], ['AVCIM','C',25], ['AVIRSZAM','C',4], ['MEGJEGYZES','M',10], ['NY_PELDANY','N',3,0],
], [
    { KOD => '1998-00002', NEV => 'Ö', AVKOD => 'V0001', AVIRSZAM => '6720', AVCIM => 'Kárász u. 2.',
      POTL_FT => 0, NY_PELDANY => 2, FIZMOD => 'készpénz', SZAMLFT => 2540, DATUM => '19981202',
      FIZ_HAT => '19981202', TELJ_DAT => '19981201', AVNEV => 'Béla Bt.', MEGJEGYZES => 'Megjegyzés' },
    { KOD => '1998-00001', NEV => 'A', AVKOD => 'V0002', AVIRSZAM => '1011', AVCIM => 'Ipari park 5.',
      POTL_FT => 12.5, NY_PELDANY => 1, FIZMOD => 'átutalás', SZAMLFT => 127000, DATUM => '19981130',
      FIZ_HAT => '19981208', TELJ_DAT => '19981130' },
]);

table('mktet.dbf', [
    ['KOD','C',10], ['NEV','C',50], ['ITJ','C',15], ['RAKKOD','C',3], ['AVKOD','C',5], ['GYARTO','C',2],
    ['SZALLITO','C',3], ['SORSZAM','C',5], ['KESZLET','N',12,3], ['BESZAR','N',12,2], ['EGYSEGAR','N',12,2],
    ['VEVOKOD','C',3], ['AFA','N',3,0], ['DOLGOZO1','C',3], ['SZAZALEK1','N',6,2], ['DOLGOZO2','C',3],
    ['SZAZALEK2','N',6,2], ['DOLGOZO3','C',3], ['SZAZALEK3','N',6,2], ['EGYEDIVEVO','L',1], ['DATUM','D',8],
    ['MEGYSEG','C',5], ['CIKKSZAM','C',5], ['ERTEK','N',15,0], ['SZURO','L',1], ['AFAERTEK','N',12,2],
], [
    { KOD => '1998-00002', NEV => 'Szög, horganyzott', ITJ => '2811', AVKOD => 'V0001', KESZLET => 2,
      EGYSEGAR => 1000, AFA => 27, MEGYSEG => 'kg', DATUM => '19981202', CIKKSZAM => 'C0002', ERTEK => 2000,
      AFAERTEK => 540 },
    { KOD => '1998-00001', NEV => 'Fúrógép', ITJ => 'Ütő', AVKOD => 'V0002', KESZLET => 1.5,
      EGYSEGAR => 66666.67, AFA => 27, MEGYSEG => 'db', DATUM => '19981130', CIKKSZAM => 'C0001',
      ERTEK => 100000, AFAERTEK => 27000 },
]);

table('HANG.DBF', [ ['KOD','C',8], ['NEV','C',40], ['HANGFILE','C',60], ['HANGERO','N',5,0] ], [
    { KOD => 'vege', NEV => 'Kilépés hangja', HANGFILE => 'vege.wav', HANGERO => 80 },
    { KOD => 'indul', NEV => 'Indulás', HANGFILE => 'indul.wav', HANGERO => 50 },
]);
