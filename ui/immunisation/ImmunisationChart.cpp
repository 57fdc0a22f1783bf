#include "ui/immunisation/ImmunisationChart.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "core/ShortestText.h"
#include "ui/Shortcuts.h"

namespace quillet::ui {

namespace {

// A scale around the values, with room at both ends; a single value gets
// a range around it.
TScale ScaleAround(double Low, double High, bool FromZero) {
  if (FromZero) Low = std::min(Low, 0.0);
  // At least a few per cent of the values' size either side: points that
  // lie almost together (a bond of duration H, 5 and 5.000000000001) keep
  // a range that tick values can be written for.
  const double Span = High - Low;
  const double Size = std::max(std::abs(Low), std::abs(High));
  const double Margin = std::max({Span * 0.08, Size * 0.05, Span > 0 ? 1e-9 : 1.0});
  return {FromZero && Low >= 0 ? 0.0 : Low - Margin, High + Margin};
}

// The box of the values of the points Pick selects, with (Horizon, 0)
// where WithHorizon.
struct TBox {
  double DLow, DHigh, MLow, MHigh;
};
template <class TPick>
TBox BoxOf(const TImmunisationPicture& Picture, TPick Pick) {
  TBox Box{Picture.Horizon, Picture.Horizon, 0.0, 0.0};
  bool First = true;
  for (const auto& Point : Picture.Points) {
    if (!Pick(Point)) continue;
    Box.DLow = std::min(Box.DLow, Point.Duration);
    Box.DHigh = std::max(Box.DHigh, Point.Duration);
    Box.MLow = First ? Point.SquareM : std::min(Box.MLow, Point.SquareM);
    Box.MHigh = First ? Point.SquareM : std::max(Box.MHigh, Point.SquareM);
    First = false;
  }
  return Box;
}

// Zooming keeps a scale from shrinking below what its values' digits can
// tell apart, or growing without end.
TScale ZoomedScale(const TScale& Scale, double Factor, double At) {
  const double Span = (Scale.High - Scale.Low) * Factor;
  const double Size = std::max({std::abs(Scale.Low), std::abs(Scale.High), 1e-300});
  if (!(Span > Size * 1e-9 && Span < 1e12)) return Scale;
  return {At - (At - Scale.Low) * Factor, At + (Scale.High - At) * Factor};
}

// Whether the segment Line runs through Box.
bool Crosses(const QRectF& Box, const QLineF& Line) {
  if (Box.contains(Line.p1()) || Box.contains(Line.p2())) return true;
  const std::array<QLineF, 4> Edges{QLineF(Box.topLeft(), Box.topRight()), QLineF(Box.topRight(), Box.bottomRight()),
                                    QLineF(Box.bottomRight(), Box.bottomLeft()),
                                    QLineF(Box.bottomLeft(), Box.topLeft())};
  return std::any_of(Edges.begin(), Edges.end(),
                     [&Line](const QLineF& Edge) { return Edge.intersects(Line) == QLineF::BoundedIntersection; });
}

QString MixText(const TImmunisationPicture& Picture) {
  return QStringLiteral("mix, Square-M ") +
         QString::fromStdString(ShortestDecimalText(*Picture.MixSquareM, Picture.DecimalSeparator));
}

}  // namespace

TImmunisationView WholeView(const TImmunisationPicture& Picture) {
  const TBox All = BoxOf(Picture, [](const auto&) { return true; });
  return {ScaleAround(All.DLow, All.DHigh, false), ScaleAround(All.MLow, All.MHigh, true)};
}

TImmunisationView OpeningView(const TImmunisationPicture& Picture) {
  const TImmunisationView Whole = WholeView(Picture);
  const bool AnyHeld = std::any_of(Picture.Points.begin(), Picture.Points.end(), [](const auto& P) { return P.Held; });
  if (!AnyHeld) return Whole;
  TBox Held = BoxOf(Picture, [](const auto& Point) { return Point.Held; });
  if (Picture.MixSquareM) Held.MHigh = std::max(Held.MHigh, *Picture.MixSquareM);
  const double WholeD = Whole.Duration.High - Whole.Duration.Low;
  const double WholeM = Whole.SquareM.High - Whole.SquareM.Low;
  if (Held.MHigh >= WholeM / 8 && Held.DHigh - Held.DLow >= WholeD / 8) return Whole;
  // Around the holding: its durations' spread again on either side (a
  // tenth of the whole axis about a single bond of duration H), and up to
  // two and a half times its Square-M (a tenth of the whole axis where
  // that is zero), within the whole view.
  const double Width = std::max(Held.DHigh - Held.DLow, WholeD / 20);
  const double Top = Held.MHigh > 0 ? Held.MHigh * 2.5 : WholeM / 10;
  TImmunisationView View{{Held.DLow - Width / 2, Held.DHigh + Width / 2}, {0.0, Top}};
  View.Duration.Low = std::max(View.Duration.Low, Whole.Duration.Low);
  View.Duration.High = std::min(View.Duration.High, Whole.Duration.High);
  View.SquareM.High = std::min(View.SquareM.High, Whole.SquareM.High);
  return View;
}

TImmunisationView Zoomed(const TImmunisationView& View, double Factor, double Duration, double SquareM) {
  return {ZoomedScale(View.Duration, Factor, Duration), ZoomedScale(View.SquareM, Factor, SquareM)};
}

TImmunisationView Moved(const TImmunisationView& View, double AcrossFraction, double UpFraction) {
  const double Across = (View.Duration.High - View.Duration.Low) * AcrossFraction;
  const double Up = (View.SquareM.High - View.SquareM.Low) * UpFraction;
  return {{View.Duration.Low + Across, View.Duration.High + Across}, {View.SquareM.Low + Up, View.SquareM.High + Up}};
}

TImmunisationLayout ImmunisationLayout(const QFontMetricsF& Metrics, const QRectF& Bounds,
                                       const TImmunisationPicture& Picture, const TImmunisationView& View) {
  TImmunisationLayout Layout;
  Layout.Radius = Metrics.height() / 5;
  Layout.Axes = LayoutAxes(Metrics, Bounds, View.Duration, View.SquareM, QStringLiteral("Macaulay duration D (years)"),
                           Picture.DecimalSeparator);
  const TPlotFrame& Frame = Layout.Axes.Frame;
  const QRectF& Area = Frame.Area;
  if (!Picture.MixSquareM || !(Area.width() > 0 && Area.height() > 0)) return Layout;
  Layout.MixText = MixText(Picture);
  // The mix's label beside its mark: of the places around it inside the
  // plot area (clear of the line D = H's label at the top), the first
  // that covers no candidate's point and crosses neither the mark nor
  // the line between the held bonds, else the one that covers least (a
  // place moved to stay inside the area, or across the line D = H,
  // counting a little against it). Where every place beside the mark
  // covers something (a label longer than the room beside it), a corner
  // of the plot area or the foot of the line D = H that covers nothing
  // comes before them, counting a little more.
  const QPointF At = Frame.Point(Picture.Horizon, *Picture.MixSquareM);
  const double R = Layout.Radius * 2.2;  // the mark's half size
  const QSizeF Size(Metrics.horizontalAdvance(Layout.MixText), Metrics.height());
  const double Gap = R * 1.5;
  const std::array<QPointF, 8> Corners{
      QPointF(At.x() + Gap, At.y() - Gap - Size.height()), QPointF(At.x() + Gap, At.y() + Gap),
      QPointF(At.x() - Gap - Size.width(), At.y() - Gap - Size.height()),
      QPointF(At.x() - Gap - Size.width(), At.y() + Gap),
      QPointF(At.x() + Gap, At.y() - Size.height() / 2), QPointF(At.x() - Gap - Size.width(), At.y() - Size.height() / 2),
      QPointF(At.x() - Size.width() / 2, At.y() - Gap - Size.height()), QPointF(At.x() - Size.width() / 2, At.y() + Gap)};
  std::vector<QPointF> Held;
  for (const auto& Point : Picture.Points)
    if (Point.Held) Held.push_back(Frame.Point(Point.Duration, Point.SquareM));
  const QRectF Room = Area.adjusted(0, Metrics.height() * 1.5, 0, 0);
  const double Bottom = Room.bottom() - 1 - Size.height();
  const std::array<QPointF, 5> Far{QPointF(Room.left() + 1, Bottom), QPointF(Room.right() - 1 - Size.width(), Bottom),
                                   QPointF(At.x() - Size.width() / 2, Bottom), QPointF(Room.left() + 1, Room.top()),
                                   QPointF(Room.right() - 1 - Size.width(), Room.top())};
  std::vector<std::pair<QPointF, bool>> Places;
  for (const QPointF& Corner : Corners) Places.emplace_back(Corner, false);
  for (const QPointF& Corner : Far) Places.emplace_back(Corner, true);
  int Least = -1;
  for (const auto& [Corner, Away] : Places) {
    const QRectF Wanted(Corner, Size);
    // Moved inside the plot area where it sticks out.
    QRectF Box = Wanted;
    Box.moveLeft(std::clamp(Box.left(), Room.left() + 1, std::max(Room.left() + 1, Room.right() - 1 - Box.width())));
    Box.moveTop(std::clamp(Box.top(), Room.top(), std::max(Room.top(), Room.bottom() - 1 - Box.height())));
    int Cost = (Away ? 2 : Box == Wanted ? 0 : 1) + (Box.left() < At.x() && At.x() < Box.right() ? 1 : 0);
    if (Box.intersects(QRectF(At - QPointF(R, R), QSizeF(2 * R, 2 * R)))) Cost += 4;
    if (Held.size() == 2 && Crosses(Box, QLineF(Held[0], Held[1]))) Cost += 4;
    for (const auto& Point : Picture.Points) {
      const double Reach = Point.Held ? Layout.Radius * 1.5 : Layout.Radius;
      if (Box.adjusted(-Reach, -Reach, Reach, Reach).contains(Frame.Point(Point.Duration, Point.SquareM))) Cost += 4;
    }
    if (Least < 0 || Cost < Least) {
      Least = Cost;
      Layout.MixLabel = Box;
    }
    if (Cost == 0) break;
  }
  return Layout;
}

void PaintImmunisation(QPainter& Painter, const QRectF& Bounds, const std::optional<TImmunisationPicture>& Picture,
                       const QPalette& Palette, const std::optional<TImmunisationView>& View) {
  const TChartColours Colours(Palette);
  if (!Picture || Picture->Points.empty()) {
    DrawNote(Painter, Bounds, Colours, QStringLiteral("No candidates with figures: add schedule files."));
    return;
  }
  const auto& Points = Picture->Points;
  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  const TImmunisationLayout Layout =
      ImmunisationLayout(Metrics, Bounds, *Picture, View ? *View : OpeningView(*Picture));
  const TPlotFrame& Frame = Layout.Axes.Frame;
  DrawAxes(Painter, Bounds, Layout.Axes, Colours, QStringLiteral("Macaulay duration D (years)"),
           QStringLiteral("Square-M"));
  if (!(Frame.Area.width() > 0 && Frame.Area.height() > 0)) return;

  const double Radius = Layout.Radius;
  Painter.save();
  Painter.setClipRect(Frame.Area);
  // The holding's bonds joined: the mixes of those two.
  std::vector<QPointF> Held;
  for (const auto& Point : Points)
    if (Point.Held) Held.push_back(Frame.Point(Point.Duration, Point.SquareM));
  if (Held.size() == 2) {
    Painter.setPen(QPen(Colours.Mark, Metrics.height() / 8, Qt::SolidLine, Qt::RoundCap));
    Painter.drawLine(Held[0], Held[1]);
  }
  // The candidates, the held ones larger and in the solution's colour
  // (drawn last, over the others).
  for (const bool HeldOnes : {false, true})
    for (const auto& Point : Points) {
      if (Point.Held != HeldOnes) continue;
      const QPointF At = Frame.Point(Point.Duration, Point.SquareM);
      Painter.setPen(QPen(Point.Held ? Colours.Mark : Colours.Accent, 0));
      Painter.setBrush(Point.Held ? Colours.Mark : Colours.AccentFill);
      const double R = Point.Held ? Radius * 1.5 : Radius;
      Painter.drawEllipse(At, R, R);
    }
  Painter.restore();

  DrawVerticalMark(Painter, Frame, Picture->Horizon, Colours.Text,
                   QStringLiteral("D = H = ") + ShortFigure(Picture->Horizon, Picture->DecimalSeparator), Qt::DotLine,
                   0);
  if (Picture->MixSquareM && Layout.MixLabel) {
    // The mix: a diamond at D = H.
    const QPointF At = Frame.Point(Picture->Horizon, *Picture->MixSquareM);
    if (Frame.Area.contains(At)) {
      const double R = Radius * 2.2;
      QPainterPath Diamond(At + QPointF(0, -R));
      Diamond.lineTo(At + QPointF(R, 0));
      Diamond.lineTo(At + QPointF(0, R));
      Diamond.lineTo(At + QPointF(-R, 0));
      Diamond.closeSubpath();
      Painter.setPen(QPen(Colours.Text, 0));
      Painter.setBrush(Colours.Mark);
      Painter.drawPath(Diamond);
      Painter.setPen(Colours.Mark);
      Painter.drawText(*Layout.MixLabel, Qt::AlignLeft | Qt::AlignVCenter, Layout.MixText);
    }
  }
}

TImmunisationChart::TImmunisationChart(QWidget* Parent)
    : TPictureView(
          QStringLiteral("immunisation"),
          [](QPainter& Painter, const QRectF& Bounds, const std::optional<TImmunisationPicture>& Picture,
             const QPalette& Palette) { PaintImmunisation(Painter, Bounds, Picture, Palette); },
          Parent),
      FZoomIn(new QAction(QStringLiteral("Zoom &In"), this)),
      FZoomOut(new QAction(QStringLiteral("Zoom &Out"), this)),
      FShowHolding(new QAction(QStringLiteral("Show the &Holding"), this)),
      FShowAll(new QAction(QStringLiteral("Show &All Candidates"), this)) {
  setObjectName(QStringLiteral("ImmunisationChart"));
  setToolTip(QStringLiteral("The wheel or + and - zoom, the arrow keys move, Ctrl+0 shows the holding"));
  FZoomIn->setObjectName(QStringLiteral("ZoomInAction"));
  FZoomOut->setObjectName(QStringLiteral("ZoomOutAction"));
  FShowHolding->setObjectName(QStringLiteral("ShowHoldingAction"));
  FShowAll->setObjectName(QStringLiteral("ShowAllAction"));
  SetStandardShortcut(FZoomIn, QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus));
  SetStandardShortcut(FZoomOut, QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus));
  FShowHolding->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  const auto AtCentre = [this](double Factor) {
    const TImmunisationView Now = View();
    SetView(Zoomed(Now, Factor, (Now.Duration.Low + Now.Duration.High) / 2, (Now.SquareM.Low + Now.SquareM.High) / 2));
  };
  connect(FZoomIn, &QAction::triggered, this, [AtCentre] { AtCentre(0.5); });
  connect(FZoomOut, &QAction::triggered, this, [AtCentre] { AtCentre(2.0); });
  connect(FShowHolding, &QAction::triggered, this, [this] { SetView(std::nullopt); });
  connect(FShowAll, &QAction::triggered, this, [this] {
    if (Picture()) SetView(WholeView(*Picture()));
  });
  for (QAction* Action : {FZoomIn, FZoomOut, FShowHolding, FShowAll}) {
    Action->setShortcutContext(Qt::WidgetShortcut);
    AddViewAction(Action);
  }
}

void TImmunisationChart::SetPicture(std::optional<TImmunisationPicture> Picture) {
  const auto SamePoints = [](const TImmunisationPicture& A, const TImmunisationPicture& B) {
    return A.Horizon == B.Horizon && std::equal(A.Points.begin(), A.Points.end(), B.Points.begin(), B.Points.end(),
                                                [](const auto& P, const auto& Q) {
                                                  return P.Duration == Q.Duration && P.SquareM == Q.SquareM;
                                                });
  };
  if (!Picture || !this->Picture() || !SamePoints(*Picture, *this->Picture())) FView.reset();
  TPictureView::SetPicture(std::move(Picture));
}

TImmunisationView TImmunisationChart::View() const {
  if (FView) return *FView;
  return Picture() ? OpeningView(*Picture()) : TImmunisationView{};
}

void TImmunisationChart::SetView(std::optional<TImmunisationView> View) {
  if (!Picture()) return;
  FView = std::move(View);
  update();
}

void TImmunisationChart::Paint(QPainter& Painter, const QRectF& Bounds) const {
  PaintImmunisation(Painter, Bounds, Picture(), palette(), FView);
}

QPointF TImmunisationChart::PlanePoint(QPointF At) const {
  const TImmunisationView Now = View();
  const QFontMetricsF Metrics(font());
  const TPlotFrame Frame = LayoutAxes(Metrics, QRectF(rect()), Now.Duration, Now.SquareM, QString(), '.').Frame;
  if (!(Frame.Area.width() > 0 && Frame.Area.height() > 0))
    return {(Now.Duration.Low + Now.Duration.High) / 2, (Now.SquareM.Low + Now.SquareM.High) / 2};
  const double X = std::clamp((At.x() - Frame.Area.left()) / Frame.Area.width(), 0.0, 1.0);
  const double Y = std::clamp((Frame.Area.bottom() - At.y()) / Frame.Area.height(), 0.0, 1.0);
  return {Now.Duration.Low + X * (Now.Duration.High - Now.Duration.Low),
          Now.SquareM.Low + Y * (Now.SquareM.High - Now.SquareM.Low)};
}

void TImmunisationChart::wheelEvent(QWheelEvent* Event) {
  const double Notches = Event->angleDelta().y() / 120.0;
  if (!Picture() || Notches == 0) {
    Event->ignore();
    return;
  }
  // A notch away from the user zooms in by a fifth, about the point under
  // the pointer.
  const QPointF At = PlanePoint(Event->position());
  SetView(Zoomed(View(), std::pow(0.8, Notches), At.x(), At.y()));
  Event->accept();
}

void TImmunisationChart::keyPressEvent(QKeyEvent* Event) {
  // The arrow keys move the view by a tenth of its size; + and - (also
  // without Ctrl, and = for + on keyboards where + needs Shift) zoom.
  const std::array<std::pair<int, QPointF>, 4> Moves{
      {{Qt::Key_Left, {-0.1, 0}}, {Qt::Key_Right, {0.1, 0}}, {Qt::Key_Up, {0, 0.1}}, {Qt::Key_Down, {0, -0.1}}}};
  const Qt::KeyboardModifiers Modifiers = Event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (Picture() && (Modifiers == Qt::NoModifier || Modifiers == Qt::ControlModifier)) {
    if (Event->key() == Qt::Key_Plus || Event->key() == Qt::Key_Equal) {
      FZoomIn->trigger();
      return;
    }
    if (Event->key() == Qt::Key_Minus) {
      FZoomOut->trigger();
      return;
    }
  }
  if (Picture() && Event->modifiers() == Qt::NoModifier)
    for (const auto& [Key, By] : Moves)
      if (Event->key() == Key) {
        SetView(Moved(View(), By.x(), By.y()));
        Event->accept();
        return;
      }
  TPictureView::keyPressEvent(Event);
}

}  // namespace quillet::ui
