#pragma once
// The frame every printed list shares: one report (by default named
// "hozarfelhlista") on A4 with its page header (owner name and address at
// the left, page number in the middle, the report header words at the
// right, the title and the day of the list centred under them), the list's
// column captions under a rule, and the page footer (print date and time
// after a prefix, and the footer line). The frame texts are read from the
// program-wide settings when the report prints, so they always show the
// current values. A list form derives from ListFrame, sets its title,
// orientation and day text, adds its captions, groups, bands and data, and
// is previewed or printed once; every use is a new instance.
#include "platform/report/report.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

class QWidget;

class ListFrame {
  public:
    enum class Address { Street, Town, Both };   // tulajcim, tulajvaros, or both on two lines
    enum class Footer { FooterLine, MakerLine }; // lablecszoveg, or the fixed maker's line
    enum class Stamp { DateTime, Date };

    explicit ListFrame(const QString& reportName = QStringLiteral("hozarfelhlista"));
    virtual ~ListFrame();
    ListFrame(const ListFrame&) = delete;
    ListFrame& operator=(const ListFrame&) = delete;

    report::Report& report() { return m_report; }
    QString reportName() const { return m_report.name; }

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setLandscape(bool on) { m_report.landscape = on; }
    void setAddress(Address address) { m_address = address; }
    // The footer text and the prefix of the print stamp ("Készült: ", "Készült:").
    void setFooter(Footer footer, const QString& stampPrefix = QStringLiteral("Készült: "),
                   Stamp stamp = Stamp::DateTime);
    // The day or range the list covers, printed as given (blanks kept).
    void setDayText(const QString& text) { m_dayText = text; }
    QString dayText() const { return m_dayText; }
    static QString rangeText(const QString& from, const QString& to) {
        return from + QStringLiteral(" - ") + to;
    }
    static QString calendarDayText(const QString& year, const QString& monthDay) {
        return year + QLatin1Char('.') + monthDay;
    }

    // Width between the margins (mm) for the orientation in force.
    double pageWidth() const;
    // Where the list's column captions start in the page header (mm).
    double captionTop() const { return kCaptionTop; }
    // A column caption in the page header (bold), and the rule under the captions.
    // A caption wider than its box prints in a smaller type (not below 6 pt)
    // rather than cut: the columns keep their places.
    report::Element& caption(const QString& text, const QRectF& box, Qt::Alignment alignment = Qt::AlignLeft);
    report::Element& captionRule(double y);

    // The frame's elements, by their usual names.
    report::Element& titleLabel() { return *m_report.element(QStringLiteral("mraktarszam")); }
    report::Element& dayLabel() { return *m_report.element(QStringLiteral("QRLabel2")); }
    report::Element& footerLabel() { return *m_report.element(QStringLiteral("lablec")); }

    // The name of a work number: the first row of the work-number table
    // (in table order) whose code has the same first three characters (case
    // and trailing blanks ignored); "" when there is none.
    QString workNumberName(const QString& workNumber, const QString& table = QStringLiteral("munkaszamok"));

    // Prepares the report (once) and shows it maximised through the modal seam.
    // A list without rows shows noRowsText() instead and returns false.
    bool preview(QWidget* parent = nullptr);
    // Prepares the report (once) and prints it on the application's printer.
    bool print();

    // What a list with nothing to print says instead of an empty page.
    static QString noRowsText() { return QStringLiteral("Nincs nyomtatható sor."); }
    // A list over a period that found nothing says noRowsText() rather than
    // show an empty page (see hasRows).
    void setRowsRequired(bool on = true) { m_rowsRequired = on; }

  protected:
    // The list's own preparation before each run of the report; false stops it.
    virtual bool beforePrint() { return true; }
    // Whether the prepared list has a row to print (asked before it is
    // shown): rowsPrinted() where rows are required, else always. Lists whose
    // data set holds a row for every code of a table say whether the period
    // gave any figure.
    virtual bool hasRows() const { return !m_rowsRequired || rowsPrinted(); }
    // A detail band printed (once without a data set), or rows of the
    // report's data set whose detail the list hid.
    bool rowsPrinted() const;

  private:
    // Prepares the report once; false (said) when it stopped or has no row.
    bool prepared();
    void buildFrame();
    void placeFrame();
    void fitCaptions();
    static constexpr double kCaptionTop = 24;

    report::Report m_report;
    QString m_title;
    QString m_dayText;
    Address m_address = Address::Street;
    Footer m_footer = Footer::FooterLine;
    QString m_stampPrefix = QStringLiteral("Készült: ");
    Stamp m_stamp = Stamp::DateTime;
    std::vector<std::pair<report::Element*, double>> m_captions; // with their design size
    QHash<QString, QString> m_workNumbers;
    QString m_workNumberTable;
    bool m_workNumbersLoaded = false;
    bool m_rowsRequired = false;
};
