#pragma once
// The busy window through which long operations show their progress.

#include "form.h"

#include <QElapsedTimer>

class QLabel;
class QScrollBar;

class Tdolgozom : public Form {
    Q_OBJECT
public:
    explicit Tdolgozom(QWidget *parent = nullptr);
    void FormCreate();                 // the settings' font size
    void FormActivate() override {}

    // Where a long operation is: the bar's position (none when negative)
    // and the caption line. A screen shows a few dozen figures a second, so
    // the window takes a new one only when the last has been up for
    // kKepkoz; one set sooner waits for the next or for vegallas(), and
    // the window repaints a few dozen times a second instead of once per
    // record. The first figure after vegallas() shows at once.
    void halad(int hol, const QString &mit);
    // The operation is over: the figure that waits goes up, so the window
    // keeps the last record's figure until the next operation sets its own.
    void vegallas();
    static constexpr qint64 kKepkoz = 33;   // milliseconds

    QLabel *mitcsinalok;               // what is being done: the table or record at hand
    QScrollBar *hol_tartok;            // how far the work has got

private:
    void mutat(int hol, const QString &mit);
    QElapsedTimer m_mutatva;           // since the last figure went up; invalid: none yet
    bool m_var = false;                // a figure waits
    int m_hol = -1;
    QString m_mit;
};

extern Tdolgozom *dolgozom;
