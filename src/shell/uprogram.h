#pragma once
// The forms that live for the whole run, created by the program's entry in
// its fixed order once the main window stands, and freed at the end.

class Tfomenu;

void hosszu_eletu_urlapok_letrehozasa(Tfomenu *fomenu);
void hosszu_eletu_urlapok_felszabaditasa();
// Hands the lists the settings record as their source of the issuer's and
// the program's texts.
void lista_beallitasok_atadasa();

// The program's name and icon for the window system. No display name is
// set: Qt would append it to every window's caption, and the captions are
// the forms' own texts.
void program_adatai();

// Asked by the system to end (see Application::onTerminationSignal): the
// forms that are open are finished or closed and standard dialogs
// cancelled, one after the other, then the program ends through its exit
// menu entry, the about box that it shows closed the same way; typed work
// is finished, not thrown away (kulso_befejezes.h).
void befejezes_jelzesre(Tfomenu *fomenu);
