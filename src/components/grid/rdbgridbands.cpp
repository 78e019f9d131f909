/*
 * Holds the settings of three bands of the grid: the title text line, the fixed column's text and
 * the footer row. Setters that can affect the layout end in the grid's RefreshLayout, which reads
 * sizes back from these objects, while footer settings that alter looks alone just repaint. A band
 * without a grid simply stores its values. The footer also keeps one definition line per field,
 * made of a text mask and display parameters, and turns the mask into summary text on request.
 */
#include "components/grid/rdbgridbands.h"

#include "components/grid/rdbgrid.h"
#include "components/grid/summaries.h"
#include "components/rtools.h"
#include "components/strtools.h"

// ---------------------------------------------------------------- title line

TTitleLineText::TTitleLineText(TrDBGrid* grid) : m_grid(grid) {}

void TTitleLineText::changed() {
    if (m_grid) m_grid->RefreshLayout();
}

void TTitleLineText::SetFixHeight(int v) {
    // Anything below 4, negatives included, becomes 0, which RefreshLayout takes as a height to be
    // worked out from the text.
    if (v < 4) v = 0;
    if (v == m_fixHeight) return;
    m_fixHeight = v;
    changed();
}

void TTitleLineText::SetText(const QString& v) {
    if (v == m_text) return;
    m_text = v;
    changed();
}

void TTitleLineText::SetFont(const QFont& f, TColor color) {
    m_font = f;
    m_color = color;
    // An own font ends the link to the grid, so later font changes of the grid leave it alone.
    m_parentFont = false;
    changed();
}

void TTitleLineText::SetParentFont(bool v) {
    // Font and colour are copied at this moment. Switching the flag off keeps the last copy
    // instead of bringing back an earlier font.
    if (v && m_grid) {
        m_font = m_grid->font();
        m_color = m_grid->FontColor();
    }
    m_parentFont = v;
    changed();
}

void TTitleLineText::SetColor(TColor v) {
    m_bkColor = v;
    changed();
}

void TTitleLineText::SetTextAlign(Qt::Alignment v) {
    m_align = v;
    changed();
}

void TTitleLineText::SetShowDesignTime(bool v) {
    m_showDesignTime = v;
    changed();
}

int TTitleLineText::LineCount() const {
    if (m_text.trimmed().isEmpty()) return 0;
    int n = 0;
    // Tokens are numbered from 1, and the first empty one ends the count. RefreshLayout multiplies
    // the result by the line height.
    while (!rlib::StrToken(m_text, QStringLiteral("|"), n + 1, false).isEmpty())
        ++n;
    return n;
}

QString TTitleLineText::GetLine(int n) const {
    if (m_text.trimmed().isEmpty()) return QString();
    // n starts at 1, matching the numbering LineCount uses.
    return rlib::StrToken(m_text, QStringLiteral("|"), n, false);
}

void TTitleLineText::Assign(const TTitleLineText& s) {
    SetFixHeight(s.FixHeight());
    SetText(s.Text());
    // SetFont clears the ParentFont flag, so SetParentFont has to follow it. When the source
    // follows its grid, this band then takes the font of its own grid, not the source's.
    SetFont(s.Font(), s.FontColor());
    SetParentFont(s.ParentFont());
    SetColor(s.Color());
    SetTextAlign(s.TextAlign());
    SetShowDesignTime(s.ShowDesignTime());
}

// ---------------------------------------------------------------- fixed column

TFixedColText::TFixedColText(TrDBGrid* grid) : m_grid(grid) {}

void TFixedColText::changed() {
    if (m_grid) m_grid->RefreshLayout();
}

void TFixedColText::SetFixedColWidth(int v) {
    // Widths below 8 are stored as 0: 7 becomes 0, while 8 is kept.
    if (v < 8) v = 0;
    if (v == m_width) return;
    m_width = v;
    changed();
}

void TFixedColText::SetTitleText(const QString& v) {
    if (v == m_titleText) return;
    m_titleText = v;
    changed();
}

void TFixedColText::SetTextMask(const QString& v) {
    if (v == m_textMask) return;
    m_textMask = v;
    changed();
}

void TFixedColText::SetFont(const QFont& f, TColor color) {
    m_font = f;
    m_color = color;
    // Without this, the grid's next font change would overwrite the font just set.
    m_parentFont = false;
    changed();
}

void TFixedColText::SetParentFont(bool v) {
    if (v && m_grid) {
        m_font = m_grid->font();
        m_color = m_grid->FontColor();
    }
    m_parentFont = v;
    changed();
}

void TFixedColText::SetShowIndicator(bool v) {
    m_showIndicator = v;
    changed();
}

void TFixedColText::SetShowCheckbox(bool v) {
    m_showCheckbox = v;
    changed();
}

void TFixedColText::SetTextAlign(Qt::Alignment v) {
    m_align = v;
    changed();
}

void TFixedColText::Assign(const TFixedColText& s) {
    SetFixedColWidth(s.FixedColWidth());
    SetTitleText(s.TitleText());
    SetTextMask(s.TextMask());
    SetFont(s.Font(), s.FontColor());
    // After SetFont for the same reason as in the title line: the other order would lose a
    // ParentFont setting that is on.
    SetParentFont(s.ParentFont());
    SetShowIndicator(s.ShowIndicator());
    SetShowCheckbox(s.ShowCheckbox());
    SetTextAlign(s.TextAlign());
}

// ---------------------------------------------------------------- footer

TFooterRow::TFooterRow(TrDBGrid* grid) : m_grid(grid) {}

void TFooterRow::changed() {
    if (m_grid) m_grid->RefreshLayout();
}

// For settings that GetHeight does not read: the strip keeps its place, so no layout is needed.
void TFooterRow::repaint() {
    if (m_grid) m_grid->Invalidate();
}

void TFooterRow::SetFooterVisible(bool v) {
    m_visible = v;
    // Visibility changes GetHeight, and with it the scroll range and the rows the strip covers, so
    // a repaint would not do.
    changed();
}

void TFooterRow::SetFooterHeight(int v) {
    // Below 8 the height is stored as 0, and GetHeight then derives it from the data row.
    if (v < 8) v = 0;
    if (v == m_height) return;
    m_height = v;
    changed();
}

void TFooterRow::SetFont(const QFont& f, TColor color) {
    m_font = f;
    m_color = color;
    m_parentFont = false;
    changed();
}

void TFooterRow::SetParentFont(bool v) {
    if (v && m_grid) {
        m_font = m_grid->font();
        m_color = m_grid->FontColor();
    }
    m_parentFont = v;
    changed();
}

void TFooterRow::SetBoldText(bool v) {
    m_bold = v;
    repaint();
}

void TFooterRow::SetColor(TColor v) {
    m_bkColor = v;
    repaint();
}

void TFooterRow::SetShowCellLines(bool v) {
    m_showCellLines = v;
    repaint();
}

void TFooterRow::SetCellLinesColor(TColor v) {
    m_cellLinesColor = v;
    repaint();
}

void TFooterRow::SetFixedColText(const QString& v) {
    m_fixedColText = v;
    repaint();
}

void TFooterRow::SetSimpleText(const QString& v) {
    m_simpleText = v;
    repaint();
}

void TFooterRow::SetSimpleTextAlign(Qt::Alignment v) {
    m_simpleAlign = v;
    repaint();
}

void TFooterRow::SetFieldFooterDefs(const QStringList& v) {
    m_defs = v;
    repaint();
}

int TFooterRow::GetHeight() const {
    // A hidden footer has height 0, so the grid's calculations of covered and visible rows need no
    // visibility test of their own.
    if (!m_visible) return 0;
    if (m_height != 0) return m_height;
    // Data rows of 20 px give a footer of 22; without a grid it is 18 + 2 = 20.
    return (m_grid ? m_grid->DataRowHeight() : 18) + 2;
}

QString TFooterRow::definition(const QString& fieldName) const {
    for (const QString& line : m_defs) {
        const int eq = line.indexOf(u'=');
        // The first matching line wins. It is split at its first '=', so the mask may contain more
        // of them. The value is trimmed but the name is not, so a space before '=' prevents a
        // match.
        if (eq >= 0 && line.left(eq).compare(fieldName, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

bool TFooterRow::IsFooterDefined(const db::Field& field) const {
    // A line with nothing after '=' counts as undefined, the same as no line at all.
    return field.isValid() && !definition(field.name()).isEmpty();
}

QString TFooterRow::GetFooterText(const db::Field& field) const {
    if (!field.isValid()) return QString();
    QString def = definition(field.name());
    if (def.isEmpty()) return QString();
    QString mask;
    // Only the part before the first ';' is text; the rest is for GetFooterParams.
    rlib::StrCutToken(def, QStringLiteral(";"), false, mask);
    // Without a grid there are no summaries, so the mask comes back with its tags unreplaced.
    if (!m_grid) return mask;
    const TSummaryResults results = m_grid->SummaryResults(field, false);
    QString values;
    // The sums are shown as the field's column shows its values.
    const TColumn* column = m_grid->ColumnByField(field.name());
    return ReplaceSummaryTags(mask, field, true, results, values, m_grid->OnGetSummaryResult,
                              column ? column->DisplayFormat : QString());
}

QString TFooterRow::GetFooterParams(const QString& fieldName) const {
    const QString def = definition(fieldName);
    // Everything after the first ';' is returned: "Sum;R" gives "R". No semicolon means no
    // parameters.
    const int semi = def.indexOf(u';');
    return semi < 0 ? QString() : def.mid(semi + 1);
}

QString TFooterRow::GetFooterParams(const db::Field& field) const {
    return field.isValid() ? GetFooterParams(field.name()) : QString();
}

QRect TFooterRow::FooterRect() const {
    return m_grid ? m_grid->FooterRect() : QRect();
}

QRect TFooterRow::FooterCellRect(int column) const {
    return m_grid ? m_grid->FooterCellRect(column) : QRect();
}

// Writes the line in the form definition() reads. An existing line is replaced where it stands,
// otherwise a new one is added at the end. Even with empty mask and params the ';' remains, so the
// field counts as defined.
void TFooterRow::SetFooterParamsEx(const QString& fieldName, const QString& textMask, const QString& params) {
    const QString line = fieldName + u'=' + textMask + u';' + params;
    for (QString& l : m_defs) {
        const int eq = l.indexOf(u'=');
        if (eq >= 0 && l.left(eq).compare(fieldName, Qt::CaseInsensitive) == 0) {
            l = line;
            repaint();
            return;
        }
    }
    m_defs << line;
    repaint();
}

// The three references are both input and output: what no token mentions keeps the caller's value.
// Among several alignment tokens the last one wins, so "L;R" ends at the right.
void TFooterRow::UseFooterParams(const QString& params, Qt::Alignment& align, QFont& font, TColor& color) {
    QString rest = params;
    while (!rest.isEmpty()) {
        QString token;
        // Each pass must take a token off rest, or the loop would not end.
        rlib::StrCutToken(rest, QStringLiteral(";"), false, token);
        token = token.trimmed().toUpper();
        if (token == QLatin1String("L"))
            align = Qt::AlignLeft;
        else if (token == QLatin1String("R"))
            align = Qt::AlignRight;
        else if (token == QLatin1String("C"))
            align = Qt::AlignHCenter;
        else if (!token.isEmpty())
            rlib::SetFontFromCode(font, color, token);
    }
}

void TFooterRow::Assign(const TFooterRow& s) {
    SetFooterVisible(s.FooterVisible());
    SetFooterHeight(s.FooterHeight());
    SetFont(s.Font(), s.FontColor());
    // Follows SetFont, which would otherwise switch the copied flag off again.
    SetParentFont(s.ParentFont());
    SetBoldText(s.BoldText());
    SetColor(s.Color());
    SetShowCellLines(s.ShowCellLines());
    SetCellLinesColor(s.CellLinesColor());
    SetFixedColText(s.FixedColText());
    SetSimpleText(s.SimpleText());
    SetSimpleTextAlign(s.SimpleTextAlign());
    SetFieldFooterDefs(s.FieldFooterDefs());
}
