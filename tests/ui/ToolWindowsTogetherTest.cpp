// Both tool windows open, through the real keys, on a screen with room for
// them: neither covers the other or the main window. The test screen is
// larger than the offscreen platform's own, so this program has a screen of
// its own.

#include <QTemporaryDir>

#include "tests/window/BondEntry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/details/DetailsWindow.h"
#include "ui/immunisation/ImmunisationWindow.h"

using namespace quillet::test;

namespace {

constexpr QSize ScreenSize(3840, 2160);

}  // namespace

class ToolWindowsTogetherTest : public QObject {
  Q_OBJECT

 private:
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;

 private slots:
  void init() {
    Guard = std::make_unique<TStrayBoxGuard>();
    Form = ShowAttachedWindow();
  }
  void cleanup() { EndWindowTest(Form, *Guard); }

  // Ctrl+D, then Ctrl+I: the Immunisation window opens clear of the
  // Details window, both beside the main window and wholly on the screen.
  void bothOpenWithoutOverlap() {
    const QRect Screen = Form->screen()->availableGeometry();
    QCOMPARE(Screen.size(), ScreenSize);
    Form->move(Screen.topLeft());
    QTRY_COMPARE(Form->frameGeometry().topLeft(), Screen.topLeft());

    Key(Qt::Key_D, Qt::ControlModifier);
    QWidget* Details = quillet::ui::DetailsWindowOf(*Form);
    QVERIFY(Details);
    QTRY_COMPARE(QApplication::activeWindow(), Details);
    Key(Qt::Key_I, Qt::ControlModifier);
    QWidget* Immunisation = quillet::ui::ImmunisationWindowOf(*Form);
    QVERIFY(Immunisation);
    QTRY_COMPARE(QApplication::activeWindow(), Immunisation);

    const QRect Main = Form->frameGeometry();
    const QRect First = Details->frameGeometry();
    const QRect Second = Immunisation->frameGeometry();
    const auto Shown = [](const QRect& Rect) {
      return QStringLiteral("%1,%2 %3x%4").arg(Rect.x()).arg(Rect.y()).arg(Rect.width()).arg(Rect.height());
    };
    const QString Places = Shown(Main) + " | " + Shown(First) + " | " + Shown(Second);
    QVERIFY2(!First.intersects(Second), qPrintable(Places));
    QVERIFY2(!Main.intersects(First) && !Main.intersects(Second), qPrintable(Places));
    QVERIFY2(Screen.contains(First) && Screen.contains(Second), qPrintable(Places));
    // Each at the size it asks for: the screen has room for both.
    QCOMPARE(Immunisation->size(), Immunisation->sizeHint());
  }
};

// A screen of ScreenSize for the offscreen platform, described in a file
// that the platform reads as it starts.
int main(int argc, char** argv) {
  quillet::test::PrepareEnvironment();
  QTemporaryDir Folder;
  if (!Folder.isValid()) return 1;
  const QString Path = Folder.filePath(QStringLiteral("screen.json"));
  QFile Config(Path);
  if (!Config.open(QIODevice::WriteOnly)) return 1;
  Config.write(QStringLiteral(R"({"screens": [{"name": "Wide", "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})")
                   .arg(ScreenSize.width())
                   .arg(ScreenSize.height())
                   .toUtf8());
  Config.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + Path).toLocal8Bit());
  quillet::platform::TApplication Application(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  ToolWindowsTogetherTest Test;
  return QTest::qExec(&Test, argc, argv);
}

#include "ToolWindowsTogetherTest.moc"
