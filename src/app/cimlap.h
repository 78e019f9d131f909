#pragma once
#include <QWidget>

// The splash shown while the program starts.
class Tcimlap : public QWidget {
    Q_OBJECT
  public:
    explicit Tcimlap(QWidget* parent = nullptr);
};
