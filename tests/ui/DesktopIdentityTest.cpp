// What the program tells the desktop: its name, version and application id
// (the desktop entry that shells match its windows to) and the window icon
// at every size of the icon theme.

#include <QImage>

#include "tests/ui/UiTestSupport.h"
#include "ui/DesktopIdentity.h"

using namespace quillet::test;

class DesktopIdentityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    quillet::ui::SetDesktopIdentity();
    quillet::ui::SetWindowIcon();
  }

  void theApplicationNamesItself() {
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quillet"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.02"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.quillet.Quillet"));
  }

  void theWindowCarriesTheIconAtEverySize() {
    QPointer<TForm8> Form = ShowAttachedWindow();
    const QList<QSize> Sizes = Form->windowIcon().availableSizes();
    for (const int Side : {16, 22, 24, 32, 48, 64, 128, 256})
      QVERIFY2(Sizes.contains(QSize(Side, Side)), qPrintable(QString::number(Side)));
    DisposeWindow(Form);
  }

  void theSmallestIconShowsTheLastPaymentOnItsTile() {
    // At 16 px: transparent corners, the blue tile, the gold bar of the
    // last payment at the right and the white time line below it.
    const QImage Icon = quillet::ui::ApplicationIcon().pixmap(QSize(16, 16)).toImage();
    QCOMPARE(Icon.size(), QSize(16, 16));
    QCOMPARE(Icon.pixelColor(0, 0).alpha(), 0);
    const QColor Tile = Icon.pixelColor(4, 3);
    QVERIFY2(Tile.blue() > 150 && Tile.red() < 80, qPrintable(Tile.name()));
    QCOMPARE(Icon.pixelColor(12, 5), QColor(0xff, 0xc5, 0x3d));
    QCOMPARE(Icon.pixelColor(6, 10), QColor(Qt::white));
  }
};

QUILLET_WINDOW_TEST_MAIN(DesktopIdentityTest)
#include "DesktopIdentityTest.moc"
