#pragma once
// The candidates of an immunisation as points of Macaulay duration D
// against Square-M, the line D = H of the horizon, and the holding: its
// bonds joined by a line and their mix marked where the line meets D = H.

#include <optional>
#include <vector>

#include "ui/charts/ChartView.h"

namespace quillet::ui {

struct TImmunisationPicture {
  struct TPoint {
    double Duration;
    double SquareM;
    bool Held = false;  // one of the holding's bonds
  };
  std::vector<TPoint> Points;
  double Horizon = 0.0;          // H in years
  std::optional<double> MixSquareM;  // the holding's Square-M at D = H (the line between its bonds)
  char DecimalSeparator = '.';
};

// Draws the picture into Bounds in the palette's colours; without points,
// a note that there is nothing to show.
void PaintImmunisation(QPainter& Painter, const QRectF& Bounds, const std::optional<TImmunisationPicture>& Picture,
                       const QPalette& Palette);

class TImmunisationChart : public TPictureView<TImmunisationPicture> {
  Q_OBJECT
 public:
  explicit TImmunisationChart(QWidget* Parent = nullptr);
};

}  // namespace quillet::ui
