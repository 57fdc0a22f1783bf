/*
 * Draws one picture through the subclass's Paint onto the screen, into an image or into an SVG
 * document. Each route opens its own painter, sets it to logical pixels and hands Paint a
 * rectangle that starts at (0, 0). The copy and save commands are actions made once in the
 * constructor, and the context menu only shows them. A save runs from SaveAs to SavePng or
 * SaveSvg, which encode in memory and then pass the bytes to WriteFileWhole.
 */
#include "ui/charts/ChartView.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSvgGenerator>

#include "ui/FileWriting.h"
#include "ui/Shortcuts.h"

namespace quillet::ui {

TChartView::TChartView(const QString& Title, QWidget* Parent)
    : QWidget(Parent),
      FTitle(Title),
      FCopy(new QAction(QStringLiteral("&Copy as Image"), this)),
      FSavePng(new QAction(QStringLiteral("Save as &PNG…"), this)),
      FSaveSvg(new QAction(QStringLiteral("Save as &SVG…"), this)) {
  setAccessibleName(Title.left(1).toUpper() + Title.mid(1) + QStringLiteral(" picture"));
  setFocusPolicy(Qt::StrongFocus);  // the menu key reaches the context menu
  setContextMenuPolicy(Qt::DefaultContextMenu);
  FCopy->setObjectName(QStringLiteral("CopyImageAction"));
  FSavePng->setObjectName(QStringLiteral("SavePngAction"));
  FSaveSvg->setObjectName(QStringLiteral("SaveSvgAction"));
  // The copy shortcut works while the picture has the focus.
  SetStandardShortcut(FCopy, QKeySequence::Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
  // A shortcut works only for an action that has been added to a widget, hence addAction below.
  // With WidgetShortcut, several pictures in one window can share the copy keys without ambiguity.
  FCopy->setShortcutContext(Qt::WidgetShortcut);
  addAction(FCopy);
  connect(FCopy, &QAction::triggered, this, &TChartView::CopyImage);
  connect(FSavePng, &QAction::triggered, this,
          [this] { SaveAs(QStringLiteral("png"), QStringLiteral("PNG images (*.png)"), &TChartView::SavePng); });
  connect(FSaveSvg, &QAction::triggered, this,
          [this] { SaveAs(QStringLiteral("svg"), QStringLiteral("SVG images (*.svg)"), &TChartView::SaveSvg); });
}

QImage TChartView::Image(QSize Size, qreal DevicePixelRatio) const {
  QImage Picture(Size * DevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter begins, so that it works in logical pixels: 420 by 260 at ratio 2 makes
  // an image of 840 by 520, which Paint still fills as 420 by 260.
  Picture.setDevicePixelRatio(DevicePixelRatio);
  // The pixels of a new QImage are undefined until filled.
  Picture.fill(palette().color(QPalette::Base));
  QPainter Painter(&Picture);
  Painter.setRenderHint(QPainter::Antialiasing);
  // A painter on an image does not start with the widget's font, as the one in paintEvent does.
  Painter.setFont(font());
  Paint(Painter, QRectF(QPointF(0, 0), QSizeF(Size)));
  return Picture;
}

void TChartView::paintEvent(QPaintEvent* /*Event*/) {
  QPainter Painter(this);
  Painter.setRenderHint(QPainter::Antialiasing);
  Paint(Painter, QRectF(rect()));
}

void TChartView::contextMenuEvent(QContextMenuEvent* Event) {
  // The menu does not own the actions added to it, so they outlive this local object and serve the
  // next menu too.
  QMenu Menu(this);
  Menu.setObjectName(QStringLiteral("ChartMenu"));
  if (!FViewActions.isEmpty()) {
    Menu.addActions(FViewActions);
    Menu.addSeparator();
  }
  Menu.addAction(FCopy);
  Menu.addSeparator();
  Menu.addAction(FSavePng);
  Menu.addAction(FSaveSvg);
  Menu.exec(Event->globalPos());
}

// Ownership stays with the caller: the list keeps a bare pointer, so Action must live as long as
// the menu can still be opened. The menu shows these actions in the order they were added.
void TChartView::AddViewAction(QAction* Action) {
  addAction(Action);
  FViewActions << Action;
}

void TChartView::CopyImage() { QGuiApplication::clipboard()->setImage(Image()); }

bool TChartView::SavePng(const QString& FileName, QString& Error) const {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  // A failed encoding returns here, before the file of that name is touched.
  if (!Image(size(), 2 * devicePixelRatioF()).save(&Buffer, "PNG")) {
    Error = QStringLiteral("The picture could not be encoded as PNG");
    return false;
  }
  return WriteFileWhole(FileName, Bytes, Error);
}

bool TChartView::SaveSvg(const QString& FileName, QString& Error) const {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  {
    // Locals are destroyed in reverse order, so Painter must be declared after Generator: it then
    // ends while the device it draws on still exists. Bytes is complete only after this block.
    QSvgGenerator Generator;
    Generator.setOutputDevice(&Buffer);
    Generator.setSize(size());
    Generator.setViewBox(QRectF(rect()));
    // The screen's resolution, so that the text has the size it has on
    // screen (the generator's own is 72 dots per inch).
    Generator.setResolution(logicalDpiX());
    Generator.setTitle(QStringLiteral("Quillet: ") + FTitle);
    QPainter Painter(&Generator);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setFont(font());
    Paint(Painter, QRectF(rect()));
  }  // the painter ends and the generator writes the end of the file
  return WriteFileWhole(FileName, Bytes, Error);
}

void TChartView::SaveAs(const QString& Suffix, const QString& Filter,
                        bool (TChartView::*Save)(const QString&, QString&) const) {
  QFileDialog Dialog(window(), QStringLiteral("Save the %1 as %2").arg(FTitle, Suffix.toUpper()));
  Dialog.setObjectName(QStringLiteral("SaveChartDialog"));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setNameFilter(Filter);
  Dialog.setDefaultSuffix(Suffix);
  // Suggests a name without spaces: "price-yield curve" with "png" gives "price-yield-curve.png".
  Dialog.selectFile(QString(FTitle).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('.') + Suffix);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return;
  const QString FileName = Dialog.selectedFiles().constFirst();
  QString Error;
  // Save decides the format, whatever name was typed. The message fills its three places in one
  // call of arg, so a "%3" inside a file name is not taken for a place.
  if (!(this->*Save)(FileName, Error))
    QMessageBox::warning(window(), QStringLiteral("Warning"),
                         QStringLiteral("The %1 could not be saved as \"%2\": %3.")
                             .arg(FTitle, QFileInfo(FileName).fileName(), Error));
}

}  // namespace quillet::ui
