#pragma once
#include <QLabel>
#include <QWidget>

// The window shown while the program starts.
class TSplashForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSplashForm(QWidget* parent = nullptr);
  QLabel* Label1;  // "Loading . . ."
};
