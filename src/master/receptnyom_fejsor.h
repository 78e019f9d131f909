#pragma once
// The recipe list "Receptek fejsorai": one row per recipe head of the
// browser's current view (its filter and order) with the values of one
// portion (A4 landscape). Made for each print and freed afterwards.
#include "platform/db/dataset.h"
#include "platform/report/report.h"

class QWidget;

class Treceptnyom_fejsor {
  public:
    // heads: the browser's head table, with its calculated field energia_kcal.
    explicit Treceptnyom_fejsor(db::DataSet& heads);
    Treceptnyom_fejsor(const Treceptnyom_fejsor&) = delete;
    Treceptnyom_fejsor& operator=(const Treceptnyom_fejsor&) = delete;

    report::Report szamlanyomtatas;

    bool preview(QWidget* parent = nullptr);

  private:
    db::DataSet& m_heads;
};
