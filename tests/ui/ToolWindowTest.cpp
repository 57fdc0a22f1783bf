// The main window's tool windows: where they open beside the main window
// (a table of screens and windows), and the main window's commands that
// act while one of them is active, through the real keys.

#include <QClipboard>
#include <QFileDialog>

#include "tests/window/BondEntry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ToolWindow.h"
#include "ui/details/DetailsWindow.h"
#include "ui/immunisation/ImmunisationWindow.h"

using namespace quillet::test;
using quillet::ui::PlaceBeside;
using quillet::ui::TDetailsWindow;

class ToolWindowTest : public QObject {
  Q_OBJECT

 private:
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;

  TDetailsWindow* Details() const { return quillet::ui::DetailsWindowOf(*Form); }

  void OpenDetails() {
    Key(Qt::Key_D, Qt::ControlModifier);
    QVERIFY(Details());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Details()));
  }

 private slots:
  void init() {
    Guard = std::make_unique<TStrayBoxGuard>();
    Form = ShowAttachedWindow();
  }
  void cleanup() { EndWindowTest(Form, *Guard); }

  // A tool window that would like to be 1148 x 710 (its frame included)
  // and can be no smaller than 500 x 400, with 8 pixels between the
  // frames.
  void placesBesideTheMainWindow_data() {
    QTest::addColumn<QRect>("Screen");
    QTest::addColumn<QRect>("Main");
    QTest::addColumn<QRect>("Expected");
    const QRect Wide(0, 0, 2560, 1440);
    QTest::newRow("right, room to spare") << Wide << QRect(100, 100, 500, 600) << QRect(608, 100, 1148, 710);
    QTest::newRow("left, the main window at the right")
        << Wide << QRect(1900, 100, 600, 600) << QRect(744, 100, 1148, 710);
    QTest::newRow("right, raised to stay on the screen")
        << Wide << QRect(100, 1000, 500, 400) << QRect(608, 730, 1148, 710);
    QTest::newRow("below, no room on either side")
        << QRect(0, 0, 1600, 1400) << QRect(300, 0, 1000, 500) << QRect(300, 508, 1148, 710);
    QTest::newRow("below, moved left to stay on the screen")
        << QRect(0, 0, 1600, 1400) << QRect(500, 0, 1000, 500) << QRect(452, 508, 1148, 710);
    // 1600 pixels wide, the main window in the middle: narrower on the
    // right, which has more room than the left.
    QTest::newRow("smaller on the right") << QRect(0, 0, 1600, 900) << QRect(503, 100, 500, 600)
                                          << QRect(1011, 100, 589, 710);
    QTest::newRow("smaller on the left") << QRect(0, 0, 1600, 900) << QRect(1000, 100, 500, 600)
                                         << QRect(0, 100, 992, 710);
    // Narrower beside rather than lower below, though below would keep
    // more of it.
    QTest::newRow("smaller beside before below") << QRect(0, 0, 1600, 1000) << QRect(500, 0, 500, 500)
                                                  << QRect(1008, 0, 592, 710);
    QTest::newRow("a screen smaller than the window wants")
        << QRect(0, 0, 1024, 768) << QRect(0, 0, 300, 300) << QRect(308, 0, 716, 710);
    QTest::newRow("a second screen to the right of the first")
        << QRect(1920, 0, 1920, 1080) << QRect(2000, 100, 500, 600) << QRect(2508, 100, 1148, 710);
    // No side holds even the minimum: at the screen's edge where it
    // covers the least of the main window.
    QTest::newRow("over, on the left where less is covered")
        << QRect(0, 0, 800, 600) << QRect(150, 50, 600, 500) << QRect(0, 0, 500, 600);
    QTest::newRow("over, on the right where less is covered")
        << QRect(0, 0, 800, 600) << QRect(50, 50, 600, 500) << QRect(300, 0, 500, 600);
    QTest::newRow("over, below a wide main window")
        << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 300) << QRect(0, 200, 800, 400);
  }
  // The Details window on a 1920 x 1080 screen beside a main window in
  // its middle: 652 pixels on either side are too narrow for its figures
  // (1331 pixels), and below too low: it opens over the main window where
  // it covers the least of it, at the width that shows them whole.
  void placesOverRatherThanCutting() {
    const QRect Screen(0, 0, 1920, 1080);
    const QRect Main(660, 315, 600, 450);
    const QRect Place = PlaceBeside(Main, Screen, QSize(1331, 790), QSize(1331, 370));
    QCOMPARE(Place.width(), 1331);
    QVERIFY(Screen.contains(Place));
    QCOMPARE(Place, QRect(589, 710, 1331, 370));  // below, over the main window's lowest 55 pixels
  }

  void placesBesideTheMainWindow() {
    QFETCH(QRect, Screen);
    QFETCH(QRect, Main);
    QFETCH(QRect, Expected);
    const QRect Place = PlaceBeside(Main, Screen, QSize(1148, 710), QSize(500, 400));
    QCOMPARE(Place, Expected);
    QVERIFY(Screen.contains(Place));
  }

  // The same window with another tool window on show (Other): clear of it
  // where the screen has room, the room beside counted past it; else over
  // it rather than over the main window.
  void placesClearOfTheOtherToolWindow_data() {
    QTest::addColumn<QRect>("Screen");
    QTest::addColumn<QRect>("Main");
    QTest::addColumn<QRect>("Other");
    QTest::addColumn<QRect>("Expected");
    const QRect Wide(0, 0, 2560, 1440);
    QTest::newRow("right, beyond the other") << QRect(0, 0, 3840, 1440) << QRect(100, 100, 500, 600)
                                             << QRect(608, 100, 1148, 710) << QRect(1764, 100, 1148, 710);
    QTest::newRow("right, beyond the other and narrower")
        << Wide << QRect(100, 100, 500, 600) << QRect(608, 100, 1148, 710) << QRect(1764, 100, 796, 710);
    QTest::newRow("left, the other on the right")
        << Wide << QRect(1300, 100, 500, 600) << QRect(1808, 100, 744, 710) << QRect(144, 100, 1148, 710);
    QTest::newRow("right, the other on the left")
        << Wide << QRect(900, 100, 500, 600) << QRect(0, 0, 800, 700) << QRect(1408, 100, 1148, 710);
    QTest::newRow("below, beneath the other") << QRect(0, 0, 1600, 2000) << QRect(300, 0, 1000, 500)
                                              << QRect(300, 508, 1148, 710) << QRect(300, 1226, 1148, 710);
    QTest::newRow("over the other where nothing else is free")
        << QRect(0, 0, 1600, 1600) << QRect(300, 0, 1000, 500) << QRect(300, 508, 1148, 710)
        << QRect(300, 508, 1148, 710);
    QTest::newRow("the other on another screen")
        << Wide << QRect(100, 100, 500, 600) << QRect(-1500, 0, 1148, 710) << QRect(608, 100, 1148, 710);
  }
  void placesClearOfTheOtherToolWindow() {
    QFETCH(QRect, Screen);
    QFETCH(QRect, Main);
    QFETCH(QRect, Other);
    QFETCH(QRect, Expected);
    const QRect Place = PlaceBeside(Main, Screen, QSize(1148, 710), QSize(500, 400), {Other});
    QCOMPARE(Place, Expected);
    QVERIFY(Screen.contains(Place));
    QVERIFY(!Place.intersects(Main));
  }

  // On the test screen the Details window opens at the place of the
  // table, at its own sizes, wholly on the screen.
  void detailsOpensBesideTheMainWindow() {
    const QRect Screen = Form->screen()->availableGeometry();
    Form->move(Screen.topLeft());
    QTRY_COMPARE(Form->frameGeometry().topLeft(), Screen.topLeft());
    OpenDetails();
    const QSize Frame = Form->frameGeometry().size() - Form->size();
    const QRect Expected = PlaceBeside(Form->frameGeometry(), Screen, Details()->sizeHint() + Frame,
                                       Details()->minimumSizeHint() + Frame);
    QCOMPARE(Details()->frameGeometry(), Expected);
    QVERIFY(Screen.contains(Details()->frameGeometry()));
    QVERIFY(Details()->width() >= Details()->minimumSizeHint().width());
  }

  // While the Details window is active, Ctrl+D keeps it, F1 shows the
  // year conventions, Copy Results copies the main window's results, Save
  // Schedule asks for a file name, Ctrl+I opens the Immunisation window
  // (where Ctrl+D acts too) and Quit ends the program.
  void mainCommandsActInTheDetailsWindow() {
    EnterExampleBond(Form);
    Calculate(Form);
    OpenDetails();
    QPointer<TDetailsWindow> Window = Details();

    Key(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Window.data()));
    QCOMPARE(Form->findChildren<TDetailsWindow*>().size(), 1);

    const TBoxSeen Seen = AnswerBoxes([] { Key(Qt::Key_F1); });
    QVERIFY(Seen.Shown);
    QVERIFY2(Seen.Text.contains(QStringLiteral("12 months")), qPrintable(Seen.Text));
    Window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Window.data()));

    QGuiApplication::clipboard()->clear();
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(QGuiApplication::clipboard()->text().contains(Form->Edit1->text()),
             qPrintable(QGuiApplication::clipboard()->text()));

    bool Asked = false;
    QTimer Watch;
    Watch.setInterval(20);
    connect(&Watch, &QTimer::timeout, [&Asked] {
      if (auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        Asked = true;
        Dialog->reject();
      }
    });
    Watch.start();
    Key(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(Asked);
    Watch.stop();
    Window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Window.data()));

    // Ctrl+I opens the Immunisation window, where Ctrl+D brings Details
    // back.
    Key(Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY(quillet::ui::ImmunisationWindowOf(*Form));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(quillet::ui::ImmunisationWindowOf(*Form)));
    Key(Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Window.data()));

    // The schedule is unsaved: Quit asks first; Discard ends the program.
    QTimer Discard;
    Discard.setInterval(20);
    connect(&Discard, &QTimer::timeout, [] {
      if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        if (QAbstractButton* Button = Box->button(QMessageBox::Discard)) Button->click();
    });
    Discard.start();
    Key(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!Form);
    QTRY_VERIFY(!Window);
  }
};

QUILLET_WINDOW_TEST_MAIN(ToolWindowTest)
#include "ToolWindowTest.moc"
