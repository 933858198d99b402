#pragma once
// What the backup and restore forms need from the main window: the quiet
// flag of the automatic backups, the font size of the settings, and the busy
// window that shows a waited-for script is working, or what it waits for.

#include <QString>

class Mentes_kornyezet {
public:
    virtual ~Mentes_kornyezet() = default;
    virtual bool csendes() const = 0;
    virtual int betumeret() const = 0;
    // Shows the busy window with the text, blocking input elsewhere.
    virtual void dolgozom(const QString &mit) = 0;
    // The busy window's text and its bar at hol of max, painted at once.
    virtual void dolgozom_allas(const QString &mit, int hol, int max) = 0;
    virtual void dolgozom_vege() = 0;
    // How long a backup waits for a database another program holds, in ms.
    virtual int zar_varakozas_ms() const { return 5000; }
};
