// The menu bar above the main window: its place, its access keys and the
// commands that it shares with the window's own buttons.

#include <QMenu>
#include <QMenuBar>

#include "tests/ui/UiTestSupport.h"

using namespace quillet::test;

// Each test gets a fresh window from init, and cleanup disposes of it, so resizing it or moving
// the focus in one test does not affect the next.
class MainMenuTest : public QObject {
  Q_OBJECT

 private:
  // Turns null by itself when the window is deleted, which is how the Ctrl+Q test sees the program
  // end.
  QPointer<TForm8> Form;

  quillet::ui::TMainMenu* Menu() const { return quillet::ui::MainMenuOf(*Form); }

  // A control's place in the client area, which starts below the bar.
  QRect ClientGeometry(const QWidget* Control) const {
    // Works only for direct children of the window, whose geometry counts from the window's top.
    // With a bar 22 pixels high, a control at y 110 is at 88 in the client area.
    return Control->geometry().translated(0, -Menu()->Bar()->height());
  }

 private slots:
  void init() { Form = ShowAttachedWindow(); }
  void cleanup() { DisposeWindow(Form); }

  void barLiesAboveAnUnchangedClientArea() {
    // Measured, not written as a number, because the height depends on style and font. The window
    // must be taller by exactly this much.
    const int BarHeight = Menu()->Bar()->height();
    QVERIFY(BarHeight > 0);
    QCOMPARE(Menu()->Bar()->geometry(), QRect(0, 0, Form->width(), BarHeight));
    QCOMPARE(Form->size(), QSize(592, 350 + BarHeight));
    QCOMPARE(Form->minimumSize(), QSize(592, 350 + BarHeight));
    QCOMPARE(ClientGeometry(Form->Bevel1), QRect(8, 8, 368, 246));
    QCOMPARE(ClientGeometry(Form->StringGrid1), QRect(24, 88, 335, 158));
    QCOMPARE(ClientGeometry(Form->Button2), QRect(371, 317, 75, 25));
    QCOMPARE(Form->Button4->geometry(), QRect(8, 23, 75, 17));  // inside its group box

    // Anchors follow the client area: 100 pixels wider and taller.
    Form->resize(Form->width() + 100, Form->height() + 100);
    QCOMPARE(Menu()->Bar()->width(), Form->width());
    // The grid grows both ways, 335 to 435 and 158 to 258, while Button2 keeps its size and x and
    // only moves down, 317 to 417.
    QCOMPARE(ClientGeometry(Form->StringGrid1), QRect(24, 88, 435, 258));
    QCOMPARE(ClientGeometry(Form->GroupBox2), QRect(483, 8, 201, 44));
    QCOMPARE(ClientGeometry(Form->Button2), QRect(371, 417, 75, 25));
  }

  void accessKeysAvoidTheWindowsOwn() {
    // The letters that menu titles must not use as access keys; S, for one, belongs to the stand
    // date checked below.
    const QString Taken = QStringLiteral("SHRPICNXY");
    for (QAction* Action : Menu()->Bar()->actions()) {
      const QString Title = Action->text();
      const qsizetype Mark = Title.indexOf(QLatin1Char('&'));
      // Needs a character after the "&", which also keeps the at() call below within the title.
      QVERIFY2(Mark >= 0 && Mark + 1 < Title.size(), qPrintable(Title));
      QVERIFY2(!Taken.contains(Title.at(Mark + 1).toUpper()), qPrintable(Title));
    }
    // Alt+S still reaches the stand date, not a menu.
    Form->Edit4->setFocus();
    PressAlt(Form, 's');
    QCOMPARE(FocusName(), QStringLiteral("DateTimePicker1"));
  }

  void altFOpensTheFileMenu() {
    PressAlt(Form, 'f');
    // The menu may appear a little later, so the test waits. Escape then goes to the menu itself
    // and closes it before cleanup.
    QTRY_VERIFY(Menu()->FileMenu()->isVisible());
    QTest::keyClick(Menu()->FileMenu(), Qt::Key_Escape);
    QTRY_VERIFY(!Menu()->FileMenu()->isVisible());
  }

  void f1ShowsTheYearConventionsBox() {
    // The box that Button3 opens serves as the pattern, so F1 is held to the same title and text
    // without repeating them here.
    const TBoxSeen FromButton = AnswerBoxes([&] { QTest::mouseClick(Form->Button3, Qt::LeftButton); });
    // Waits until the window is active again after the first box, since the F1 shortcut needs an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(Form));
    Form->Edit4->setFocus();
    const TBoxSeen FromKey = AnswerBoxes([&] { QTest::keyClick(Form->Edit4, Qt::Key_F1); });
    QVERIFY(FromKey.Shown);
    QCOMPARE(FromKey.Title, FromButton.Title);
    QCOMPARE(FromKey.Text, FromButton.Text);
    QCOMPARE(FromKey.Icon, QMessageBox::Information);
  }

  void aboutNamesTheProgram() {
    // Looked up by object name; if the name differs, the pointer is null and the next check stops
    // the test before trigger().
    QAction* About = Menu()->HelpMenu()->findChild<QAction*>(QStringLiteral("AboutAction"));
    QVERIFY(About);
    const TBoxSeen Seen = AnswerBoxes([&] { About->trigger(); });
    QVERIFY(Seen.Shown);
    QCOMPARE(Seen.Title, QStringLiteral("About Quillet"));
    QVERIFY(Seen.Text.contains(QStringLiteral("Quillet 1.02")));
  }

  void ctrlQEndsTheProgram() {
    // Nothing has been calculated in this window, so no question about an unsaved schedule comes
    // between the key and the end.
    QTest::keyClick(Form->Edit4, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(Form.isNull());
  }
};

QUILLET_WINDOW_TEST_MAIN(MainMenuTest)
#include "MainMenuTest.moc"
