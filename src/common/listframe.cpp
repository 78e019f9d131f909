#include "common/listframe.h"

#include "common/code_key.h"
#include "common/settings.h"
#include "common/list_support.h"
#include "platform/db/connection.h"
#include "platform/report/preview.h"
#include "platform/ui/modal.h"

using report::Element;
using report::PrintEvent;

namespace {

const double kLine = 4.5;      // height of one frame text line (mm)
const double kStampWidth = 50; // the print stamp at the left of the footer (mm)

// A label whose design caption is a placeholder; the text comes from a
// program-wide value when it prints.
void bindText(Element& e, std::function<QString()> text) {
    e.onPrint = [text = std::move(text)](PrintEvent& ev) { ev.text = text(); };
}

} // namespace

ListFrame::ListFrame(const QString& reportName) {
    m_report.name = reportName;
    m_report.font.family = QStringLiteral("Arial");
    m_report.font.pointSize = 8;
    m_report.beforePrint = [this](report::Report&) {
        // The report always prints on the application's current printer, so
        // there is no printer index of its own to bring in line.
        placeFrame();
        return beforePrint();
    };
    buildFrame();
}

ListFrame::~ListFrame() = default;

void ListFrame::buildFrame() {
    report::Band& head = m_report.pageHeader();
    head.name = QStringLiteral("PageHeader");
    Element& owner = head.label(QStringLiteral("fotulajnev"), {});
    owner.name = QStringLiteral("QRLabel6");
    owner.font.bold = true;
    bindText(owner, [] { return session::current().tulajnev; });
    Element& address = head.label(QStringLiteral("fotulajcim"), {});
    address.name = QStringLiteral("QRLabel16");
    bindText(address, [this] {
        return m_address == Address::Street ? session::current().tulajcim : session::current().tulajvaros;
    });
    Element& street = head.label(QStringLiteral("fotulajcim"), {});
    street.name = QStringLiteral("QRLabel8");
    bindText(street, [] { return session::current().tulajcim; });
    Element& page = head.systemData(report::SystemData::PageNumber, {}, QString(), Qt::AlignHCenter);
    page.name = QStringLiteral("oldalszam");
    page.font.bold = true;
    Element& program = head.label(QStringLiteral("foprogramnev"), {}, Qt::AlignRight);
    program.name = QStringLiteral("QRLprcim");
    program.font.bold = true;
    bindText(program, [] { return session::current().fejlecszo1; });
    Element& version = head.label(QStringLiteral("foverzio"), {}, Qt::AlignRight);
    version.name = QStringLiteral("QRLverzio");
    bindText(version, [] { return session::current().fejlecszo2; });
    Element& title = head.label(QString(), {}, Qt::AlignHCenter);
    title.name = QStringLiteral("mraktarszam");
    title.font.pointSize = 12;
    title.font.bold = true;
    Element& day = head.label(QStringLiteral("Aktnap"), {}, Qt::AlignHCenter);
    day.name = QStringLiteral("QRLabel2");
    day.font.pointSize = 10;
    bindText(day, [this] { return m_dayText; });

    report::Band& foot = m_report.pageFooter();
    foot.name = QStringLiteral("laplab");
    Element& rule = foot.hLine(0, 0, 0, 0.2);
    rule.name = QStringLiteral("laplabVonal");
    Element& stamp = foot.systemData(report::SystemData::DateTime, {}, m_stampPrefix);
    stamp.name = QStringLiteral("nyomtatva");
    stamp.font.pointSize = 7;
    Element& line = foot.label(QString(), {}, Qt::AlignRight);
    line.name = QStringLiteral("lablec");
    line.font.pointSize = 7;
    // The footer line is long: it wraps and the footer grows rather than
    // losing its beginning at the left edge.
    line.wordWrap = true;
    line.autoStretch = true;
    bindText(line, [this] {
        return m_footer == Footer::FooterLine ? session::current().lablecszoveg : session::footerText();
    });
}

double ListFrame::pageWidth() const {
    const QSizeF paper = m_report.landscape ? m_report.paperSize.transposed() : m_report.paperSize;
    return paper.width() - m_report.margins.left() - m_report.margins.right();
}

// The frame follows the orientation that the list chose, so it is placed
// when the report runs.
void ListFrame::placeFrame() {
    const double w = pageWidth();
    const double third = w / 3;
    auto place = [this](const char* name, const QRectF& box) {
        if (Element* e = m_report.element(QString::fromLatin1(name))) e->box = box;
    };
    place("QRLabel6", {0, 0, third, kLine});
    place("QRLabel16", {0, kLine, third, kLine});
    place("QRLabel8", {0, 2 * kLine, third, kLine});
    m_report.element(QStringLiteral("QRLabel8"))->enabled = m_address == Address::Both;
    place("oldalszam", {third, 0, third, kLine});
    place("QRLprcim", {w - third, 0, third, kLine});
    place("QRLverzio", {w - third, kLine, third, kLine});
    place("mraktarszam", {0, 2 * kLine + 1, w, 7});
    place("QRLabel2", {0, 2 * kLine + 8, w, 5});
    place("laplabVonal", {0, 0, w, 0});
    place("nyomtatva", {0, 0.8, kStampWidth, 3.5});
    place("lablec", {kStampWidth, 0.8, w - kStampWidth, 3.5});
    Element* stamp = m_report.element(QStringLiteral("nyomtatva"));
    stamp->text = m_stampPrefix;
    stamp->system = m_stamp == Stamp::Date ? report::SystemData::Date : report::SystemData::DateTime;
    titleLabel().text = m_title;
    fitCaptions();
}

void ListFrame::fitCaptions() {
    constexpr double kSmallest = 6;
    for (auto& [e, designSize] : m_captions) {
        // The size the list gave the caption when it first prints.
        if (designSize < 0) designSize = e->font.pointSize;
        e->font.pointSize = designSize;
        if (e->wordWrap || e->text.isEmpty()) continue;
        while (e->font.pointSize > kSmallest && lists::textWidth(e->text, e->font) > e->box.width())
            e->font.pointSize = std::max(kSmallest, e->font.pointSize - 0.5);
    }
}

void ListFrame::setTitle(const QString& title) {
    m_title = title;
    m_report.title = title;
}

void ListFrame::setFooter(Footer footer, const QString& stampPrefix, Stamp stamp) {
    m_footer = footer;
    m_stampPrefix = stampPrefix;
    m_stamp = stamp;
}

Element& ListFrame::caption(const QString& text, const QRectF& box, Qt::Alignment alignment) {
    Element& e = m_report.pageHeader().label(text, box, alignment);
    e.font.bold = true;
    m_captions.emplace_back(&e, -1.0);
    return e;
}

Element& ListFrame::captionRule(double y) {
    // Landscape lists set their orientation first; the rule spans the width in force then.
    return m_report.pageHeader().hLine(0, y, pageWidth(), 0.3);
}

QString ListFrame::workNumberName(const QString& workNumber, const QString& table) {
    if (!m_workNumbersLoaded || table != m_workNumberTable) {
        // The table is read once per list: it does not change while the list prints.
        m_workNumbers.clear();
        const db::ResultPtr rows = db::Connection::main().select(
            QStringLiteral("SELECT kod, nev FROM %1 ORDER BY id").arg(db::Connection::quoteIdent(table)));
        // Work numbers are told apart by their first three characters: the
        // first row in table order speaks for all codes that share them.
        for (size_t i = 0; i < rows->rowCount(); ++i) {
            const QString key = codes::codeKey(rows->value(i, 0).toString().left(3));
            if (!m_workNumbers.contains(key)) m_workNumbers.insert(key, rows->value(i, 1).toString());
        }
        m_workNumberTable = table;
        m_workNumbersLoaded = true;
    }
    return m_workNumbers.value(codes::codeKey(workNumber.left(3)));
}

bool ListFrame::rowsPrinted() const {
    // A detail printed (once without a data set), or rows whose detail the list hid.
    const db::DataSet* rows = m_report.dataSet;
    return m_report.detailNumber() > 0 || (rows && rows->isActive() && !rows->isEmpty());
}

bool ListFrame::prepared() {
    if (!m_report.isPrepared() && !m_report.prepare()) return false;
    if (hasRows()) return true;
    // A list of nothing would read as a period of zeros.
    ui::showMessage(noRowsText());
    return false;
}

bool ListFrame::preview(QWidget* parent) {
    return prepared() && report::preview(m_report, parent);
}

bool ListFrame::print() {
    return prepared() && report::printReport(m_report);
}
