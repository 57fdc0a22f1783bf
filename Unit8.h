#pragma once
// The main window.

#include <QWidget>

class TForm8 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm8(QWidget* Parent = nullptr);
};
