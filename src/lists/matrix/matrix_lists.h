#pragma once
// The six material matrices of a day as printed lists. They share one
// layout, declared per member: orientation, titles, where the column heads
// stand, the legend, the total's mask and the signature captions. Creating
// a list builds its matrix and writes napikiadas_matrix; a failed build or
// write throws db::DbError, and no list is made.
#include "common/listframe.h"
#include "lists/matrix/material_matrix.h"

#include <QDate>

#include <memory>
#include <vector>

namespace db {
class Query;
}

class MaterialMatrixList : public ListFrame {
  public:
    enum class Heads { PageHeader, ColumnHeader, Meals };
    enum class Legend {
        Pairs,  // summary band: the heads again and the labels in two columns of eight
        Memo,   // title band: one memo of the columns in use
        Labels, // title band: a label per column, printed also when empty
        None
    };
    struct Layout {
        const char* form;
        bool landscape;
        const char* title;
        const char* subtitle; // "" for none
        Heads heads;
        bool menuLineHeads; // "[  10  ]" rather than "[ 10 ]"
        Legend legend;
        const char* totalFormat;
        std::vector<const char*> signers;
        int signersPerRow;
        Footer footer;
        const char* stampPrefix;
        const char* widerList = ""; // the list that prints more work numbers, named under a left-out one
    };

    ~MaterialMatrixList() override;
    const matrix::Matrix& matrix() const { return m_matrix; }
    const Layout& layout() const { return m_layout; }

  protected:
    // Writes the matrix and lays the list out; `extraLine` is printed under
    // the titles when not empty.
    MaterialMatrixList(const Layout& layout, matrix::Matrix m, const QString& dayText,
                       const QString& extraLine = QString());

  private:
    void placeHeads(report::Band& band, double y, bool inPageHeader);
    // The work numbers that got no column, named at the top of the title
    // band; the height it takes (0 for none).
    double addLeftOut();
    void addLegend(double top);
    void addSignatures(report::Band& band, double y);

    const Layout& m_layout;
    matrix::Matrix m_matrix;
    std::unique_ptr<db::Query> m_rows;
    int m_printed; // columns printed
    double m_codeW, m_nameW, m_unitW, m_colX, m_colW, m_totalX, m_totalW;
};

// "2.8.6": a column per menu line of the day.
class Tnapikiadaslistaelokalk_ciksz_matrix : public MaterialMatrixList {
  public:
    Tnapikiadaslistaelokalk_ciksz_matrix(const QDate& day, const QString& dayText);
};

// "2.8.7": a column per work number, at most 10; the ones past them are
// named under the title.
class Tnapikiadaslistaelokalk_ciksz_matrix_msz : public MaterialMatrixList {
  public:
    Tnapikiadaslistaelokalk_ciksz_matrix_msz(const QDate& day, const QString& dayText);
};

// "2.8.7/a": a column per work number of a range, at most 20.
class Tnapikiadaslistaelokalk_ciksz_matrix_msz16 : public MaterialMatrixList {
  public:
    Tnapikiadaslistaelokalk_ciksz_matrix_msz16(const QDate& day, const QString& dayText, const QString& from,
                                               const QString& to);
};

// "4.4.3": the issue documents, a column per work number, at most 10.
class Tnapikiadaslistaelokalk_ciksz_matrix_utok : public MaterialMatrixList {
  public:
    Tnapikiadaslistaelokalk_ciksz_matrix_utok(const QDate& day, const QString& dayText,
                                              const QString& workNumber);
};

// "4.4.3/B": the issue documents, a column per work number, at most 20.
class Tnapikiadaslistaelokalk_ciksz_matrix_utok20 : public MaterialMatrixList {
  public:
    explicit Tnapikiadaslistaelokalk_ciksz_matrix_utok20(const QDate& day);
};

// "4.4.5": the issue documents, a column per meal 1 to 5.
class Tnapikiadaslistaelokalk_ciksz_matrix_utok_etktip : public MaterialMatrixList {
  public:
    Tnapikiadaslistaelokalk_ciksz_matrix_utok_etktip(const QDate& day, const QString& dayText,
                                                     const QString& workNumber);
};
