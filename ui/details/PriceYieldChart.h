#pragma once
// The price-yield curve of a bond around its solved yield: the price that
// each yield gives, the price line, the solved yield marked, and the
// negative yields set apart.

#include <functional>
#include <optional>
#include <vector>

#include "ui/charts/ChartView.h"

namespace quillet::ui {

struct TPriceYieldPicture {
  struct TPoint {
    double Yield;
    double Price;
  };
  std::vector<TPoint> Curve;  // yields rising
  double Yield = 0.0;         // the solved yield
  double Price = 0.0;         // the price it solves
  char DecimalSeparator = '.';
};

// The curve over a range of yields around Yield (wider for a larger
// yield, always above -100 %, reaching zero when Yield is negative),
// sampled with PriceAt. A yield whose price PriceAt cannot give (it
// throws) is left out of the curve.
TPriceYieldPicture PriceYieldPicture(double Yield, double Price, const std::function<double(double)>& PriceAt,
                                     char DecimalSeparator);

// Draws the picture into Bounds in the palette's colours; without a
// picture, a note that there is nothing to show.
void PaintPriceYield(QPainter& Painter, const QRectF& Bounds, const std::optional<TPriceYieldPicture>& Picture,
                     const QPalette& Palette);

class TPriceYieldChart : public TPictureView<TPriceYieldPicture> {
  Q_OBJECT
 public:
  explicit TPriceYieldChart(QWidget* Parent = nullptr);
};

}  // namespace quillet::ui
