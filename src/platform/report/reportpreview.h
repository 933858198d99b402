#pragma once
// The preview window of reports: not modal, with zoom, page navigation,
// loading and saving the prepared pages (".nyk"), printing (printer chosen
// from the printer list), saving as PDF, finding a text and a short help of
// its keys. It holds its own copy of the prepared pages, so it outlives the
// report and its datasets. It frees itself when closed. Every button is
// reached with Tab and pressed with Space or Enter, and has a key of its
// own (helpText()).

#include "reportdocument.h"
#include "reportfind.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(const ReportDocument &document, const QString &windowTitle, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Creates the window and shows it without waiting, as a window of its
    // own owned by the active modal form or the active window.
    static ReportPreview *open(const ReportDocument &document, const QString &windowTitle);

    const ReportDocument &document() const { return m_doc; }
    int page() const { return m_page; }        // from 0
    void setPage(int page);
    void nextPage();
    void previousPage();
    double zoom() const { return m_zoom; }     // 1 = natural size on a 96 dpi screen
    // The most the page shown may be enlarged: its picture stays within
    // ReportLimits::kMaxRasterPixels, so a large page gets less than 4.
    double maxZoom() const;
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitPage();
    QString pageLabel() const;                 // "1 / 3"

    void firstPage();
    void lastPage();

    // The buttons' commands; errors reach the error dialog.
    void printDocument();
    void saveAsPdf();
    void savePages();      // the prepared pages into a ".nyk" file
    void loadPages();      // a ".nyk" file in place of the pages shown
    void findNext();       // the next hit of the search box's text
    void showHelp();
    void focusSearch();

    // The name offered for the files saved: the document's title in plain
    // letters ("Számla 2026-00001" gives "szamla_2026-00001").
    QString fileBaseName() const;
    static QString fileBaseName(const QString &title);
    static QString helpText();

    QLineEdit *searchBox() const { return m_search; }
    const ReportHit &currentHit() const { return m_hit; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void refresh();
    void showDocument(const ReportDocument &doc);

    ReportDocument m_doc;
    QString m_title;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fitted = false;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QLineEdit *m_search = nullptr;
    ReportHit m_hit;
    QString m_hitText;     // the text m_hit was found for
};
