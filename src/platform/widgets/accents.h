#pragma once
// Room for the accents of Hungarian capitals. "Á", "Ő" or "Ü" stand above
// the font's ascent (with DejaVu Sans by a pixel or two), so a text laid out
// at the font's height, as a label in a layout row or a drop-down row is,
// loses its accents at the top.

#include <QFontMetrics>
#include <QString>

class QStyle;
class QWidget;

// How many pixels the ink of `text` reaches above the ascent or below the
// descent, whichever is more; 0 when it stays inside the line.
int accentOverhang(const QFontMetrics &fm, const QString &text);

// Gives the window's one-line labels the height their text needs, keeping
// each label's middle where it was. Labels that fit are left alone.
void reserveAccentRoom(QWidget *window);

// The application's style, with combo box drop-down rows tall enough for
// the accents of capitals. The application object installs it.
QStyle *accentSafeStyle(QStyle *base);
