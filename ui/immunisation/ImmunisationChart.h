#pragma once
// The candidates of an immunisation as points of Macaulay duration D
// against Square-M, the line D = H of the horizon, and the holding: its
// bonds joined by a line and the holding itself marked at D = H with its
// Square-M.
//
// The picture shows at first the part of the plane around the holding,
// where the candidates are many and lie far apart (a few hundred bonds
// reach a Square-M of some hundreds, the holding's is about one), and all
// of them otherwise; the wheel and the keys zoom and move it, and the
// context menu returns to the holding or shows every candidate.

#include <optional>
#include <vector>

#include "ui/charts/ChartPainting.h"
#include "ui/charts/ChartView.h"

namespace quillet::ui {

struct TImmunisationPicture {
  struct TPoint {
    double Duration;
    double SquareM;
    bool Held = false;  // one of the holding's bonds
  };
  std::vector<TPoint> Points;
  double Horizon = 0.0;              // H in years
  std::optional<double> MixSquareM;  // the holding's own Square-M (its cash flows at its yield), marked at D = H
  char DecimalSeparator = '.';
};

// The part of the plane that the picture shows.
struct TImmunisationView {
  TScale Duration;
  TScale SquareM;
  bool operator==(const TImmunisationView&) const = default;
};

// Every candidate and the horizon, with room at the ends.
TImmunisationView WholeView(const TImmunisationPicture& Picture);

// The view that the picture opens with: the whole plane where the holding
// shows there at a readable size (its bonds' Square-M an eighth of the
// axis or more, their durations as far apart as an eighth of the axis),
// else the part around the holding: its bonds, the mix and D = H, twice as
// wide as they lie and up to two and a half times their Square-M.
TImmunisationView OpeningView(const TImmunisationPicture& Picture);

// View zoomed by Factor (below 1 nearer) about the point (Duration,
// SquareM), which keeps its place; and moved by the fractions of its width
// and height given.
TImmunisationView Zoomed(const TImmunisationView& View, double Factor, double Duration, double SquareM);
TImmunisationView Moved(const TImmunisationView& View, double AcrossFraction, double UpFraction);

// Where the picture's parts lie in Bounds in the font of Metrics, in View:
// the axes, and the mix's label with its text (where there is a holding),
// beside the mark on the side where it covers no candidate's point.
struct TImmunisationLayout {
  TAxesLayout Axes;
  QString MixText;
  std::optional<QRectF> MixLabel;
  double Radius = 0.0;  // of a candidate's point
};
TImmunisationLayout ImmunisationLayout(const QFontMetricsF& Metrics, const QRectF& Bounds,
                                       const TImmunisationPicture& Picture, const TImmunisationView& View);

// Draws the picture into Bounds in the palette's colours, in View (the
// opening view without one); without points, a note that there is nothing
// to show.
void PaintImmunisation(QPainter& Painter, const QRectF& Bounds, const std::optional<TImmunisationPicture>& Picture,
                       const QPalette& Palette, const std::optional<TImmunisationView>& View = std::nullopt);

class TImmunisationChart : public TPictureView<TImmunisationPicture> {
  Q_OBJECT
 public:
  explicit TImmunisationChart(QWidget* Parent = nullptr);

  // A new picture keeps the user's view while the candidates' points stay
  // the same (a new liability), else opens in its opening view.
  void SetPicture(std::optional<TImmunisationPicture> Picture);
  // The part of the plane shown.
  TImmunisationView View() const;

  void Paint(QPainter& Painter, const QRectF& Bounds) const override;

  QAction* ZoomInAction() const { return FZoomIn; }
  QAction* ZoomOutAction() const { return FZoomOut; }
  QAction* ShowHoldingAction() const { return FShowHolding; }
  QAction* ShowAllAction() const { return FShowAll; }

 protected:
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void SetView(std::optional<TImmunisationView> View);
  // The point of the plane at a point of the widget.
  QPointF PlanePoint(QPointF At) const;

  std::optional<TImmunisationView> FView;  // the user's; none for the opening view
  QAction* FZoomIn;
  QAction* FZoomOut;
  QAction* FShowHolding;
  QAction* FShowAll;
};

}  // namespace quillet::ui
