#pragma once
// The preview window of reports: not modal, with zoom, page navigation,
// printing (printer chosen from the printer list) and saving as PDF. It
// holds its own copy of the prepared pages, so it outlives the report and
// its datasets. It frees itself when closed.

#include "reportdocument.h"

#include <QWidget>

class QLabel;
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
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitPage();
    QString pageLabel() const;                 // "1 / 3"

    // The buttons' commands; errors reach the error dialog.
    void printDocument();
    void saveAsPdf();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void refresh();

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
};
