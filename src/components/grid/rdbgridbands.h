#pragma once
// The three bands a filtering grid owns beside its cells: a line of text
// above the column titles, the fixed first column (indicator, check box or a
// text per row) and a footer row of per-column summaries. Each keeps its own
// font, or the grid's while ParentFont is on; changing the own font turns
// ParentFont off.
#include "components/tcolor.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class TrDBGrid;
namespace db {
class Field;
}

// Font of a band: the grid's, or its own once set.
class TBandFont {
  public:
    const QFont& Font() const { return m_font; }
    TColor FontColor() const { return m_color; }
    bool ParentFont() const { return m_parentFont; }

  protected:
    QFont m_font;
    TColor m_color = clWindowText;
    bool m_parentFont = true;
};

class TTitleLineText : public TBandFont {
  public:
    explicit TTitleLineText(TrDBGrid* grid);
    void Assign(const TTitleLineText& s);

    int FixHeight() const { return m_fixHeight; }
    void SetFixHeight(int v); // below 4: 0 (automatic)
    const QString& Text() const { return m_text; }
    void SetText(const QString& v); // lines separated by "|"
    void SetFont(const QFont& f, TColor color);
    void SetParentFont(bool v);
    TColor Color() const { return m_bkColor; }
    void SetColor(TColor v);
    Qt::Alignment TextAlign() const { return m_align; }
    void SetTextAlign(Qt::Alignment v);
    bool ShowDesignTime() const { return m_showDesignTime; }
    void SetShowDesignTime(bool v);

    // Lines from the first up to the first empty one.
    int LineCount() const;
    QString GetLine(int n) const; // from 1

    // Kept by the grid's layout.
    int LineHeight = 0, SumHeight = 0;

  private:
    friend class TrDBGrid;
    void changed();
    TrDBGrid* m_grid;
    int m_fixHeight = 0;
    QString m_text;
    TColor m_bkColor = clBtnFace;
    Qt::Alignment m_align = Qt::AlignLeft;
    bool m_showDesignTime = false;
};

class TFixedColText : public TBandFont {
  public:
    explicit TFixedColText(TrDBGrid* grid);
    void Assign(const TFixedColText& s);

    int FixedColWidth() const { return m_width; }
    void SetFixedColWidth(int v); // below 8: 0
    const QString& TitleText() const { return m_titleText; }
    void SetTitleText(const QString& v);
    const QString& TextMask() const { return m_textMask; }
    void SetTextMask(const QString& v); // "<<#>>" the row number, "<<FIELD>>" a value
    void SetFont(const QFont& f, TColor color);
    void SetParentFont(bool v);
    bool ShowIndicator() const { return m_showIndicator; }
    void SetShowIndicator(bool v);
    bool ShowCheckbox() const { return m_showCheckbox; }
    void SetShowCheckbox(bool v);
    Qt::Alignment TextAlign() const { return m_align; }
    void SetTextAlign(Qt::Alignment v);

    bool HasContent() const { return m_showCheckbox || !m_textMask.isEmpty(); }

  private:
    friend class TrDBGrid;
    void changed();
    TrDBGrid* m_grid;
    int m_width = 11;
    QString m_titleText, m_textMask;
    bool m_showIndicator = true, m_showCheckbox = false;
    Qt::Alignment m_align = Qt::AlignLeft;
};

class TFooterRow : public TBandFont {
  public:
    explicit TFooterRow(TrDBGrid* grid);
    void Assign(const TFooterRow& s);

    bool FooterVisible() const { return m_visible; }
    void SetFooterVisible(bool v);
    int FooterHeight() const { return m_height; }
    void SetFooterHeight(int v); // below 8: 0 (automatic)
    void SetFont(const QFont& f, TColor color);
    void SetParentFont(bool v);
    bool BoldText() const { return m_bold; }
    void SetBoldText(bool v);
    TColor Color() const { return m_bkColor; }
    void SetColor(TColor v);
    bool ShowCellLines() const { return m_showCellLines; }
    void SetShowCellLines(bool v);
    TColor CellLinesColor() const { return m_cellLinesColor; }
    void SetCellLinesColor(TColor v);
    const QString& FixedColText() const { return m_fixedColText; }
    void SetFixedColText(const QString& v);
    const QString& SimpleText() const { return m_simpleText; }
    void SetSimpleText(const QString& v);
    Qt::Alignment SimpleTextAlign() const { return m_simpleAlign; }
    void SetSimpleTextAlign(Qt::Alignment v);
    // Lines "FIELD=mask[;param;...]".
    const QStringList& FieldFooterDefs() const { return m_defs; }
    void SetFieldFooterDefs(const QStringList& v);

    // 0 when hidden; else FooterHeight, or the data row height + 2.
    int GetHeight() const;
    bool IsFooterDefined(const db::Field& field) const;
    // The mask with the field's kept summaries filled in.
    QString GetFooterText(const db::Field& field) const;
    QString GetFooterParams(const QString& fieldName) const;
    QString GetFooterParams(const db::Field& field) const;
    // The grid's footer strip and a column's cell in it (grid coordinates).
    QRect FooterRect() const;
    QRect FooterCellRect(int column) const;
    void SetFooterParamsEx(const QString& fieldName, const QString& textMask, const QString& params);
    // "L", "R", "C" set the alignment; other codes go to the font (SetFontFromCode).
    static void UseFooterParams(const QString& params, Qt::Alignment& align, QFont& font, TColor& color);

  private:
    friend class TrDBGrid;
    void changed();
    void repaint();
    QString definition(const QString& fieldName) const;
    TrDBGrid* m_grid;
    bool m_visible = false;
    int m_height = 0;
    bool m_bold = false;
    TColor m_bkColor = clNone;
    bool m_showCellLines = true;
    TColor m_cellLinesColor = clNone;
    QString m_fixedColText, m_simpleText;
    Qt::Alignment m_simpleAlign = Qt::AlignLeft;
    QStringList m_defs;
};
