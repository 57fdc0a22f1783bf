#pragma once
// The scenarios of a holding (or of one bond) as a picture: its surplus at
// the horizon against a parallel shift of the curve with no twist, and
// against a twist around the horizon with no shift, beside the first-order
// line of the twist that Square-M foretells, -b Square-M V_H.

#include <QString>
#include <optional>
#include <vector>

#include "core/portfolio/Scenarios.h"
#include "ui/charts/ChartView.h"

namespace quillet::ui {

struct TScenarioPicture {
  struct TPoint {
    double At;       // the shift (bp) or the twist (bp a year)
    double Surplus;  // V_H less the liability
  };
  std::vector<TPoint> ShiftCurve;  // shifts rising, no twist
  std::vector<TPoint> TwistCurve;  // twists rising, no shift
  std::vector<TPoint> ShiftMarks;  // the table's scenarios on the curves
  std::vector<TPoint> TwistMarks;
  double Unmoved = 0.0;           // the surplus with the curve unmoved
  double FirstOrderPerBp = 0.0;   // the first-order line's change per bp a year
  char DecimalSeparator = '.';
  QString Note;  // shown in place of the plots where the curves are empty
};

// The picture of Flows against Liability (shifts from -300 to +300 bp,
// twists from -100 to +100 bp a year), with the first-order line of
// SquareM. Points whose value is not finite are left out.
TScenarioPicture ScenarioPicture(const THorizonFlows& Flows, double Liability, double SquareM, char DecimalSeparator);

// Draws the two plots into Bounds, side by side where Bounds is a quarter
// wider than high or more, else one above the other, in the palette's colours; without
// curves, the picture's Note (or a note that there is nothing to show) in
// its middle.
void PaintScenarios(QPainter& Painter, const QRectF& Bounds, const std::optional<TScenarioPicture>& Picture,
                    const QPalette& Palette);

class TScenarioChart : public TPictureView<TScenarioPicture> {
  Q_OBJECT
 public:
  explicit TScenarioChart(QWidget* Parent = nullptr);
};

}  // namespace quillet::ui
