#pragma once
// What the backup and restore forms need from the main window: the quiet
// flag of the automatic backups, the font size of the settings, and the busy
// window that shows a waited-for script is working.

#include <QString>

class Mentes_kornyezet {
public:
    virtual ~Mentes_kornyezet() = default;
    virtual bool csendes() const = 0;
    virtual int betumeret() const = 0;
    // Shows the busy window with the text, blocking input elsewhere.
    virtual void dolgozom(const QString &mit) = 0;
    virtual void dolgozom_vege() = 0;
};
