#pragma once
// The preview window of a prepared report: maximised, zoom (fit page, fit
// width, 100 %, in and out), page navigation, printing on the application's
// printer, printer setup, and saving as PDF (the default), HTML, CSV or
// xlsx. It only draws the page model; no report event runs again.
#include "platform/report/pagemodel.h"

#include <QDialog>

class QAction;
class QLabel;
class QScrollArea;

namespace report {

class Report;
class PageView;

class PreviewDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PreviewDialog(Document doc, QWidget* parent = nullptr);

    const Document& document() const { return m_doc; }
    int currentPage() const { return m_page; } // from 0
    void setPage(int page);
    double zoom() const { return m_zoom; } // 1.0 = real size
    void setZoom(double zoom);
    void fitPage();
    void fitWidth();

    // Asks for a file name through the modal seam and writes the format its
    // extension names (PDF without one). False when cancelled or failed.
    bool save();
    bool saveAs(const QString& path);
    // Prints on the application's printer (printOnAppPrinter); false when cancelled or failed.
    bool print();

    QAction* action(const QString& objectName) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Fit { None, Page, Width };
    void updateView();
    QAction* addAction(const QString& name, const QString& text, const QKeySequence& key,
                       void (PreviewDialog::*slot)());
    void first() { setPage(0); }
    void prior() { setPage(m_page - 1); }
    void next() { setPage(m_page + 1); }
    void last() { setPage(m_doc.pageCount() - 1); }
    void zoomIn() { setZoom(m_zoom * 1.25); }
    void zoomOut() { setZoom(m_zoom / 1.25); }
    void realSize() { setZoom(1.0); }
    void printAction() { print(); }
    void saveAction() { save(); }
    void setupPrinter();

    Document m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Page;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QWidget* m_toolbar = nullptr;
};

// The file a save writes: a name with one of the written extensions stays;
// the extension of another document (".xls", ".txt") is replaced by the one
// of the chosen filter ("PDF (*.pdf)"), and any other name gets it appended.
QString exportPathFor(const QString& path, const QString& chosenFilter);

// Shows a document in a maximised preview through the modal seam.
int showPreview(const Document& doc, QWidget* parent = nullptr);
// Prepares the report when it is not prepared yet (a second preview does
// not run it again) and shows it; false when its beforePrint cancelled.
bool preview(Report& report, QWidget* parent = nullptr);
// Prints on the application's printer. A print into a PDF file (no printer
// on the machine, or "print to file" chosen) asks for its own file, offering
// a new name made of the document's title; a file that exists is overwritten
// only after a question (No asks for the file again). The message names the
// file written. False when cancelled or failed (the failure was shown).
bool printOnAppPrinter(const Document& doc);
// The name offered for a print into a file: the title (a blank one gives
// "nyomtatas"), made a file name, ".pdf", in the working folder; " (2)",
// " (3)", ... while such a file exists.
QString newPrintFileName(const QString& title);
// Prepares when needed and prints on the application's printer.
bool printReport(Report& report);

} // namespace report
