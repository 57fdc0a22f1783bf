#pragma once
// A picture of the Details window on screen. The picture is drawn by one
// Paint function into any rectangle, so that the widget, the image copied
// to the clipboard and the saved PNG and SVG files all show the same thing.
// Its context menu copies it as an image and saves it as PNG or SVG.
//
// The pictures are painted with QPainter rather than drawn by Qt Charts:
// its bar series stand on a category axis, one slot per bar, where the
// cash flows need bars at their own times on a value axis, filled only up
// to their present value (above it for a negative yield), with the figure
// inside; its themes do not follow the desktop's palette; and it is
// offered under the GPL or a commercial licence only, not the LGPL of the
// Qt modules that Quillet links.

#include <QImage>
#include <QList>
#include <QPalette>
#include <optional>
#include <utility>
#include <QRectF>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QPainter;

namespace quillet::ui {

class TChartView : public QWidget {
  Q_OBJECT
 public:
  // Title names the picture in its file's title and in messages, such as
  // "price-yield curve".
  TChartView(const QString& Title, QWidget* Parent = nullptr);

  // Draws the picture into Bounds (in the painter's logical units) with
  // the widget's palette and font.
  virtual void Paint(QPainter& Painter, const QRectF& Bounds) const = 0;

  // The picture of Size logical pixels at DevicePixelRatio device pixels
  // per logical pixel.
  QImage Image(QSize Size, qreal DevicePixelRatio) const;
  // The picture at the widget's size and scale: what the clipboard gets.
  QImage Image() const { return Image(size(), devicePixelRatioF()); }

  // Write the picture into a file, replacing it only when the whole file
  // is written; false with Error set on a failure. The PNG file holds the
  // picture as on screen at twice its scale (twice as many pixels each
  // way, for print and slides); the SVG file has the widget's size.
  bool SavePng(const QString& FileName, QString& Error) const;
  bool SaveSvg(const QString& FileName, QString& Error) const;

  // The context menu's commands.
  QAction* CopyAction() const { return FCopy; }
  QAction* SavePngAction() const { return FSavePng; }
  QAction* SaveSvgAction() const { return FSaveSvg; }

  // The smallest picture is large enough for four ticks a side with
  // their labels whole.
  QSize sizeHint() const override { return {420, 260}; }
  QSize minimumSizeHint() const override { return {320, 240}; }

 protected:
  // Adds a command that changes what the picture shows (such as a zoom):
  // it acts by its shortcut while the picture has the focus, and the
  // context menu offers it above the copy and save commands.
  void AddViewAction(QAction* Action);

  void paintEvent(QPaintEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  void CopyImage();
  // Asks for a file name of the given suffix, then saves with Save;
  // tells the user when the file could not be written.
  void SaveAs(const QString& Suffix, const QString& Filter,
              bool (TChartView::*Save)(const QString&, QString&) const);

  QString FTitle;
  QAction* FCopy;
  QAction* FSavePng;
  QAction* FSaveSvg;
  QList<QAction*> FViewActions;
};

// A picture view of one kind of picture: what it shows (nothing before a
// calculation) and the function that draws it.
template <class TPicture>
class TPictureView : public TChartView {
 public:
  using TPaint = void (*)(QPainter&, const QRectF&, const std::optional<TPicture>&, const QPalette&);
  TPictureView(const QString& Title, TPaint PaintPicture, QWidget* Parent)
      : TChartView(Title, Parent), FPaint(PaintPicture) {}

  void SetPicture(std::optional<TPicture> Picture) {
    FPicture = std::move(Picture);
    update();
  }
  const std::optional<TPicture>& Picture() const { return FPicture; }
  void Paint(QPainter& Painter, const QRectF& Bounds) const override { FPaint(Painter, Bounds, FPicture, palette()); }

 private:
  TPaint FPaint;
  std::optional<TPicture> FPicture;
};

}  // namespace quillet::ui
