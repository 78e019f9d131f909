/*
 * Shows a laid-out document page by page in a dialog, and sends it to an export file or to the
 * application's printer. The dialog keeps the document, the current page, the zoom and the fit
 * mode; its commands change one of these and then call updateView(), which works out the zoom,
 * resizes the page widget and refreshes labels and buttons. The page widget paints through
 * drawPage(), the renderer's routine. The free functions at the end prepare a report when needed
 * and open the dialog or print, and printing from the dialog takes the same path as printing
 * without it. Cancelled and failed prints and saves both come back as false, with failures already
 * shown to the user.
 */
#include "platform/report/preview.h"

#include "platform/report/exporters.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "platform/ui/modal.h"
#include "platform/ui/printer.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

// One page of the document at the dialog's zoom, on a grey desk.
class PageView : public QWidget {
  public:
    // The document is kept by reference, not copied, so its owner must keep it in place for as
    // long as this widget paints.
    PageView(const Document& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(pal);
    }
    // The widget takes a fixed size that follows the zoom, and the scroll area around it derives
    // its scroll bars from that size. A page 210 mm wide at 96 dpi and zoom 1 gives 793 pixels
    // plus 12 of desk on either side, 817 in all.
    void showPage(int page, double zoom) {
        m_page = page;
        m_zoom = zoom;
        const QSizeF mm = m_doc.pageSize();
        const double px = pxPerMm();
        setFixedSize(int(mm.width() * px) + 2 * kDesk, int(mm.height() * px) + 2 * kDesk);
        update();
    }
    // Device pixels for one millimetre of paper: the zoom times dots per inch over 25.4. At 96 dpi
    // and zoom 1 this is about 3.78.
    double pxPerMm() const { return m_zoom * logicalDpiX() / 25.4; }
    static constexpr int kDesk = 12;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QSizeF mm = m_doc.pageSize();
        const double px = pxPerMm();
        const QRectF paper(kDesk, kDesk, mm.width() * px, mm.height() * px);
        // The shadow goes first and the white sheet over it, which leaves a dark strip of 3 pixels
        // at the right and the bottom.
        p.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.fillRect(paper, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // drawPage() counts from the corner of the paper, so the origin moves there first; the
        // clip that follows is in these shifted coordinates and keeps items that overrun the page
        // off the desk.
        p.translate(paper.topLeft());
        p.setClipRect(QRectF(QPointF(0, 0), paper.size()));
        // A page number outside the document draws nothing, so an empty document shows as a blank
        // sheet.
        drawPage(p, m_doc, m_page, px);
    }

  private:
    const Document& m_doc;
    int m_page = 0;
    double m_zoom = 1;
};

PreviewDialog::PreviewDialog(Document doc, QWidget* parent) : QDialog(parent), m_doc(std::move(doc)) {
    setWindowTitle(m_doc.title.isEmpty() ? QStringLiteral("Nyomtatási kép") : m_doc.title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowState(Qt::WindowMaximized);

    auto* toolbar = new QToolBar(this);
    m_toolbar = toolbar;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);

    // Print, save and close come first and in words, so that no window width
    // hides them in the toolbar's overflow; paging takes arrows, and the zoom
    // commands share one menu button.
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addAction(addAction(QStringLiteral("print"), QStringLiteral("Nyomtatás"),
                                 QKeySequence(QKeySequence::Print), &PreviewDialog::printAction));
    toolbar->addAction(addAction(QStringLiteral("save"), QStringLiteral("Mentés"),
                                 QKeySequence(QKeySequence::Save), &PreviewDialog::saveAction));
    toolbar->addAction(addAction(QStringLiteral("close"), QStringLiteral("Bezárás"),
                                 QKeySequence(Qt::Key_Escape), &PreviewDialog::reject));
    toolbar->addSeparator();
    toolbar->addAction(addAction(QStringLiteral("printerSetup"), QStringLiteral("Nyomtató…"), QKeySequence(),
                                 &PreviewDialog::setupPrinter));
    toolbar->addSeparator();
    // The paging buttons show bare symbols, so the tooltip carries the words together with the
    // shortcut in the platform's notation.
    auto arrow = [&](const QString& name, const QString& text, const QKeySequence& key, const QString& tip,
                     void (PreviewDialog::*slot)()) {
        QAction* a = addAction(name, text, key, slot);
        a->setToolTip(tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + ')');
        toolbar->addAction(a);
    };
    arrow(QStringLiteral("first"), QStringLiteral("|◀"), QKeySequence(Qt::Key_Home),
          QStringLiteral("Első oldal"), &PreviewDialog::first);
    arrow(QStringLiteral("prior"), QStringLiteral("◀"), QKeySequence(Qt::Key_PageUp),
          QStringLiteral("Előző oldal"), &PreviewDialog::prior);
    // Widgets stand in the toolbar in the order they are added: the page counter has to be added
    // here to sit between the back and forward arrows.
    m_pageLabel = new QLabel(toolbar);
    m_pageLabel->setMargin(6);
    toolbar->addWidget(m_pageLabel);
    arrow(QStringLiteral("next"), QStringLiteral("▶"), QKeySequence(Qt::Key_PageDown),
          QStringLiteral("Következő oldal"), &PreviewDialog::next);
    arrow(QStringLiteral("last"), QStringLiteral("▶|"), QKeySequence(Qt::Key_End),
          QStringLiteral("Utolsó oldal"), &PreviewDialog::last);
    toolbar->addSeparator();
    // These actions are added to the dialog as well as to the menu, so the zoom shortcuts work
    // while the menu is closed.
    auto* zoomMenu = new QMenu(this);
    zoomMenu->addAction(addAction(QStringLiteral("fitPage"), QStringLiteral("Teljes oldal"), QKeySequence(),
                                  &PreviewDialog::fitPage));
    zoomMenu->addAction(addAction(QStringLiteral("fitWidth"), QStringLiteral("Oldalszélesség"),
                                  QKeySequence(), &PreviewDialog::fitWidth));
    zoomMenu->addAction(addAction(QStringLiteral("realSize"), QStringLiteral("100%"), QKeySequence(),
                                  &PreviewDialog::realSize));
    zoomMenu->addAction(addAction(QStringLiteral("zoomIn"), QStringLiteral("Nagyítás"),
                                  QKeySequence(QKeySequence::ZoomIn), &PreviewDialog::zoomIn));
    zoomMenu->addAction(addAction(QStringLiteral("zoomOut"), QStringLiteral("Kicsinyítés"),
                                  QKeySequence(QKeySequence::ZoomOut), &PreviewDialog::zoomOut));
    auto* zoomButton = new QToolButton(toolbar);
    zoomButton->setObjectName(QStringLiteral("zoomButton"));
    zoomButton->setText(QStringLiteral("Méret"));
    zoomButton->setToolTip(QStringLiteral("Teljes oldal, oldalszélesség, 100%, nagyítás, kicsinyítés"));
    zoomButton->setMenu(zoomMenu);
    zoomButton->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(zoomButton);
    m_zoomLabel = new QLabel(toolbar);
    toolbar->addWidget(m_zoomLabel);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_doc, m_scroll);
    m_scroll->setWidget(m_view);
    // The fit follows the visible room, which the layout settles only after
    // the dialog's own resize (a maximised window opened at 10 % before).
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    resize(900, 700);
    // Must stay last: updateView() uses the page widget, the scroll area, both labels and the four
    // paging actions without testing them for null.
    updateView();
}

// Makes a command and connects it to a slot of the dialog. The name becomes the object name by
// which action() finds it later.
QAction* PreviewDialog::addAction(const QString& name, const QString& text, const QKeySequence& key,
                                  void (PreviewDialog::*slot)()) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    // Attaching the action to the dialog itself makes its shortcut work wherever the focus is in
    // the window. The call is qualified because this class's own addAction hides the inherited
    // one.
    QDialog::addAction(a);
    return a;
}

// Gives null for an unknown name. updateView() uses the result unchecked, so "first", "prior",
// "next" and "last" must match the names given in the constructor.
QAction* PreviewDialog::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

void PreviewDialog::setPage(int page) {
    // Out-of-range requests are expected: going back from page 0 asks for -1 and stays at 0, and
    // with 5 pages anything above 4 becomes 4. The inner max keeps the upper bound from falling to
    // -1 for an empty document, which std::clamp does not allow.
    m_page = std::clamp(page, 0, std::max(0, m_doc.pageCount() - 1));
    updateView();
}

// A zoom set by hand ends the fit mode; otherwise the next resize would compute the zoom anew and
// lose it.
void PreviewDialog::setZoom(double zoom) {
    m_fit = Fit::None;
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updateView();
}

// Sets the mode alone; the zoom comes from updateView(), now and again at each later resize.
void PreviewDialog::fitPage() {
    m_fit = Fit::Page;
    updateView();
}

void PreviewDialog::fitWidth() {
    m_fit = Fit::Width;
    updateView();
}

void PreviewDialog::updateView() {
    const QSizeF mm = m_doc.pageSize();
    // Pixels per millimetre at zoom 1, taken from the page widget so that the fit agrees with its
    // pxPerMm().
    const double dpmm = m_view->logicalDpiX() / 25.4;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * PageView::kDesk, 2 * PageView::kDesk);
    // The smaller ratio wins, so that the whole page fits. For A4 at 96 dpi (about 794 by 1123
    // pixels) and a room of 800 by 600 the ratios are 1.01 and 0.53, so the zoom is 53 %. The
    // width fit sets aside the vertical scroll bar's width. Without any room the former zoom
    // stays.
    if (m_fit == Fit::Page && room.width() > 0 && room.height() > 0)
        m_zoom = std::min(room.width() / (mm.width() * dpmm), room.height() / (mm.height() * dpmm));
    else if (m_fit == Fit::Width && room.width() > 0)
        m_zoom = (room.width() - m_scroll->verticalScrollBar()->sizeHint().width()) / (mm.width() * dpmm);
    // A fit can leave the range that setZoom() keeps, even below zero when the room is narrower
    // than the scroll bar, so the limits are applied here too.
    m_zoom = std::clamp(m_zoom, 0.1, 8.0);
    m_view->showPage(m_page, m_zoom);
    // Pages count from 0 inside and from 1 on the label; an empty document reads "0 / 0".
    m_pageLabel->setText(
        QStringLiteral("%1 / %2").arg(m_doc.pageCount() ? m_page + 1 : 0).arg(m_doc.pageCount()));
    m_zoomLabel->setText(QStringLiteral(" %1% ").arg(qRound(m_zoom * 100)));
    action(QStringLiteral("first"))->setEnabled(m_page > 0);
    action(QStringLiteral("prior"))->setEnabled(m_page > 0);
    action(QStringLiteral("next"))->setEnabled(m_page + 1 < m_doc.pageCount());
    action(QStringLiteral("last"))->setEnabled(m_page + 1 < m_doc.pageCount());
}

void PreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_fit != Fit::None) updateView();
}

// Watches the scroll area's viewport, whose size can change apart from the dialog's. The event is
// passed on, so the viewport still handles its own resize.
bool PreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fit != Fit::None)
        updateView();
    return QDialog::eventFilter(watched, event);
}

void PreviewDialog::keyPressEvent(QKeyEvent* event) {
    // Enter must not close the preview as it would close a plain dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

QString exportPathFor(const QString& path, const QString& chosenFilter) {
    static const QStringList writable = {QStringLiteral("pdf"), QStringLiteral("html"), QStringLiteral("htm"),
                                         QStringLiteral("csv"), QStringLiteral("xlsx")};
    // Extensions of other documents: typed by habit, they are replaced.
    static const QStringList otherDocuments = {
        QStringLiteral("xls"), QStringLiteral("txt"), QStringLiteral("doc"), QStringLiteral("docx"),
        QStringLiteral("odt"), QStringLiteral("ods"), QStringLiteral("rtf"), QStringLiteral("xml"),
        QStringLiteral("ps"),  QStringLiteral("png"), QStringLiteral("jpg")};
    const QFileInfo info(path);
    // Only the part after the last dot counts, in lower case: "lista.CSV" is kept as typed,
    // whatever filter was chosen.
    const QString suffix = info.suffix().toLower();
    if (writable.contains(suffix)) return path;
    // Takes the first pattern of the filter: "HTML (*.html *.htm)" gives "html". A filter with no
    // such pattern, for example "*.*", gives an empty match and falls back to PDF below.
    static const QRegularExpression ext(QStringLiteral("\\*\\.(\\w+)"));
    QString chosen = ext.match(chosenFilter).captured(1);
    if (chosen.isEmpty()) chosen = QStringLiteral("pdf");
    // Any other dot ("napi 2019.06.02") is part of the name.
    const QString base = otherDocuments.contains(suffix) ? path.left(path.size() - suffix.size() - 1) : path;
    // With a PDF filter "lista.xls" becomes "lista.pdf", while "napi 2019.06.02" has the suffix
    // "02", found in neither list, and becomes "napi 2019.06.02.pdf".
    return base + QLatin1Char('.') + chosen;
}

bool PreviewDialog::save() {
    QString suggested = m_doc.title.isEmpty() ? QStringLiteral("lista") : m_doc.title;
    // A title may hold characters that file names cannot: "2019/06" is offered as "2019_06".
    suggested.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    QString filter = exportFilter().section(QStringLiteral(";;"), 0, 0); // PDF
    QString path = ui::chooseSaveFile(QStringLiteral("Mentés"), QDir::current().filePath(suggested + ".pdf"),
                                      exportFilter(), &filter);
    if (path.isEmpty()) return false;
    return saveAs(exportPathFor(path, filter));
}

// The format follows from the path's extension, so the path must be complete by now. A failure is
// shown here; callers need not report it again.
bool PreviewDialog::saveAs(const QString& path) {
    QString error;
    if (!exportDocument(m_doc, path, formatOfFile(path), &error)) {
        ui::showError(error);
        return false;
    }
    return true;
}

bool PreviewDialog::print() {
    return printOnAppPrinter(m_doc);
}

void PreviewDialog::setupPrinter() {
    ui::choosePrinter();
}

// The dialog holds its own copy of the document and lives until the modal run ends, whose result
// is returned.
int showPreview(const Document& doc, QWidget* parent) {
    PreviewDialog dlg(doc, parent);
    dlg.setWindowState(Qt::WindowMaximized);
    return ui::execModal(dlg);
}

// True means that the preview was shown, not that anything was printed or saved in it.
bool preview(Report& report, QWidget* parent) {
    if (!report.isPrepared() && !report.prepare()) return false;
    PreviewDialog dlg(report.document(), parent);
    dlg.setWindowState(Qt::WindowMaximized);
    ui::execModal(dlg);
    return true;
}

QString newPrintFileName(const QString& title) {
    QString base = title.trimmed().isEmpty() ? QStringLiteral("nyomtatas") : title.trimmed();
    // Cleaned before the search below, so the name tested for existence is the very one offered.
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QDir dir = QDir::current();
    QString name = base + QStringLiteral(".pdf");
    // Numbering starts at 2 because the plain name counts as the first: with "lista.pdf" and
    // "lista (2).pdf" present the result is "lista (3).pdf".
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2).pdf").arg(base).arg(n);
    return dir.filePath(name);
}

// Asks until a usable path is given or the user cancels, which returns an empty string. Refusing
// to overwrite starts a new round with a freshly made name.
static QString askPrintFile(const QString& title) {
    for (;;) {
        ui::FileRequest request{ui::FileRequest::Save, QStringLiteral("Nyomtatás fájlba (PDF)"),
                                newPrintFileName(title), QStringLiteral("PDF (*.pdf)")};
        // The name is completed first: the question is about the file written.
        request.confirmOverwrite = false;
        QString path = ui::modal().file(request);
        if (path.isEmpty()) return QString();
        // Another extension is kept and ".pdf" added after it: "lista.txt" becomes
        // "lista.txt.pdf", unlike in exportPathFor().
        if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
            path += QStringLiteral(".pdf");
        // Made absolute so that the question names the full path, and the path handed on no longer
        // depends on the working folder.
        path = QFileInfo(path).absoluteFilePath();
        if (!QFileInfo::exists(path) ||
            ui::askYesNoDefaultNo(QStringLiteral("A(z) \"%1\" fájl már létezik. Felülírja?")
                                      .arg(QDir::toNativeSeparators(path))))
            return path;
    }
}

bool printOnAppPrinter(const Document& doc) {
    // Read before the new file is set, so that a failed print can put the former one back.
    const QString previous = ui::printFile();
    if (ui::printsToFile()) {
        const QString path = askPrintFile(doc.title);
        // Cancelling leaves before anything is changed, so there is nothing to restore.
        if (path.isEmpty()) return false;
        ui::setPrintFile(path);
    }
    QString error;
    if (!printDocument(doc, ui::appPrinter(), &error)) {
        if (ui::printsToFile()) {
            // The message has to be built before the former file is restored, since printFile()
            // would name that one afterwards.
            error = QStringLiteral("A nyomtatás nem írható a(z) %1 fájlba.")
                        .arg(QDir::toNativeSeparators(ui::printFile()));
            ui::setPrintFile(previous);
        }
        ui::showError(error);
        return false;
    }
    // Success is announced just for a print into a file, where the user needs to know which file
    // was written; a print on a real printer ends without a message.
    if (ui::printsToFile())
        ui::showMessage(
            QStringLiteral("A nyomtatás elkészült: %1").arg(QDir::toNativeSeparators(ui::printFile())));
    return true;
}

// A report that is already prepared is printed as it stands, without running again; when preparing
// fails, nothing is printed.
bool printReport(Report& report) {
    if (!report.isPrepared() && !report.prepare()) return false;
    return printOnAppPrinter(report.document());
}

} // namespace report

#include "moc_preview.cpp"
