// The window from the keyboard: the order in which Tab visits the controls
// (never the result fields, "< &Insert " only while enabled), and the access
// keys of the labels and buttons.

#include <QSignalSpy>

#include "tests/window/WindowTestSupport.h"

using quillet::test::FocusName;
using quillet::test::ShowMainWindow;
using quillet::test::TabWalk;

namespace {

const QStringList TabCycle = {"DateTimePicker2", "NEdit1",  "Edit4",   "MonthCalendar1",
                              "Button4",         "StringGrid1", "CheckBox1", "Button5",
                              "Button1",         "Button2", "ComboBox1", "DateTimePicker1"};

}  // namespace

class WindowKeyboardTest : public QObject {
  Q_OBJECT
  QPointer<TForm8> Form;

 private slots:
  void init() { Form = ShowMainWindow(); }
  void cleanup() { quillet::test::DisposeWindow(Form); }

  void focusStartsOnTheStandDate() { QTRY_COMPARE(FocusName(), QStringLiteral("DateTimePicker1")); }

  void tabVisitsTheControlsInOrder() {
    QTRY_COMPARE(FocusName(), QStringLiteral("DateTimePicker1"));
    QCOMPARE(TabWalk(TabCycle.size()), TabCycle);
    QCOMPARE(TabWalk(TabCycle.size()), TabCycle);  // and round again
  }

  void shiftTabVisitsThemBackwards() {
    QTRY_COMPARE(FocusName(), QStringLiteral("DateTimePicker1"));
    QStringList Backwards;
    for (qsizetype I = TabCycle.size() - 2; I >= 0; --I) Backwards << TabCycle.at(I);
    Backwards << TabCycle.last();
    QCOMPARE(TabWalk(TabCycle.size(), true), Backwards);
  }

  void tabSkipsInsertWhileItIsDisabled() {
    Form->Button4->setEnabled(false);
    QTRY_COMPARE(FocusName(), QStringLiteral("DateTimePicker1"));
    QStringList Expected = TabCycle;
    Expected.removeAll(QStringLiteral("Button4"));
    QCOMPARE(TabWalk(Expected.size()), Expected);
  }

  void resultFieldsTakeTheFocusByMouseButTabLeavesThem() {
    QTest::mouseClick(Form->Edit2, Qt::LeftButton);
    QTRY_COMPARE(FocusName(), QStringLiteral("Edit2"));
    // From a result field, Tab goes on along the tab order and never
    // returns to any of them.
    const QStringList Walk = TabWalk(2 * TabCycle.size());
    for (const char* Result : {"Edit1", "Edit2", "Edit3", "Edit5"})
      QVERIFY2(!Walk.contains(QLatin1String(Result)), qPrintable(Walk.join(' ')));
    QVERIFY(Walk.contains(QStringLiteral("DateTimePicker1")));
  }

  void helpButtonNeverTakesTheFocus() {
    Form->Edit4->setFocus();
    QTRY_COMPARE(FocusName(), QStringLiteral("Edit4"));
    // It shows its help box; the focus comes back where it was.
    quillet::test::AnswerBoxes([this] { QTest::mouseClick(Form->Button3, Qt::LeftButton); });
    QTRY_COMPARE(FocusName(), QStringLiteral("Edit4"));
    QVERIFY(!TabWalk(TabCycle.size()).contains(QStringLiteral("Button3")));
  }

  void labelAccessKeysMoveTheFocus_data() {
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("target");
    QTest::newRow("Alt+S") << 'S' << "DateTimePicker1";
    QTest::newRow("Alt+H") << 'H' << "DateTimePicker2";
    QTest::newRow("Alt+R") << 'R' << "NEdit1";
    QTest::newRow("Alt+P") << 'P' << "Edit4";
    QTest::newRow("Alt+Y") << 'Y' << "ComboBox1";
  }
  void labelAccessKeysMoveTheFocus() {
    QFETCH(char, letter);
    QFETCH(QString, target);
    // Start from a control that is none of the targets.
    Form->CheckBox1->setFocus();
    QTRY_COMPARE(FocusName(), QStringLiteral("CheckBox1"));
    quillet::test::PressAlt(Form, letter);
    QTRY_COMPARE(FocusName(), target);
  }

  void buttonAccessKeysPressTheButtons_data() {
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("button");
    QTest::newRow("Alt+C") << 'C' << "Button1";
    QTest::newRow("Alt+N") << 'N' << "Button5";
    QTest::newRow("Alt+I") << 'I' << "Button4";
    QTest::newRow("Alt+X") << 'X' << "Button2";
  }
  void buttonAccessKeysPressTheButtons() {
    QFETCH(char, letter);
    QFETCH(QString, button);
    auto* Pressed = Form->findChild<quillet::platform::TButton*>(button);
    QVERIFY(Pressed);
    QSignalSpy Clicks(Pressed, &quillet::platform::TButton::OnClick);
    QPointer<TForm8> Watched = Form;
    const bool Closes = button == QLatin1String("Button2");
    // The access key presses the button a moment later, as a click would;
    // "&Calculate" on the empty window answers with a warning box.
    quillet::test::AnswerBoxes([&] {
      quillet::test::PressAlt(Form, letter);
      (void)QTest::qWaitFor([&] { return Closes ? Watched.isNull() : Clicks.count() > 0; });
    });
    if (Closes) {
      QVERIFY(Watched.isNull());  // "E&xit" closed the window
      return;
    }
    QCOMPARE(Clicks.count(), 1);
    QCOMPARE(Clicks.at(0).at(0).value<QObject*>(), Pressed);
  }

  void insertAccessKeyDoesNothingWhileDisabled() {
    Form->Button4->setEnabled(false);
    QSignalSpy Clicks(Form->Button4, &quillet::platform::TButton::OnClick);
    Form->Edit4->setFocus();
    QTRY_COMPARE(FocusName(), QStringLiteral("Edit4"));
    quillet::test::PressAlt(Form, 'I');
    QTest::qWait(50);
    QCOMPARE(Clicks.count(), 0);
    QCOMPARE(FocusName(), QStringLiteral("Edit4"));
  }

  void captionsUnderlineTheirAccessKeys() {
    // "&" marks the key and is not shown: the buttons and the labels with a
    // focus control carry a shortcut for Alt with that letter.
    QCOMPARE(Form->Button1->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
    QCOMPARE(Form->Button2->shortcut(), QKeySequence(QStringLiteral("Alt+X")));
    QCOMPARE(Form->Button4->shortcut(), QKeySequence(QStringLiteral("Alt+I")));
    QCOMPARE(Form->Button5->shortcut(), QKeySequence(QStringLiteral("Alt+N")));
    QCOMPARE(Form->Label1->buddy(), Form->DateTimePicker1);
    QCOMPARE(Form->Label3->buddy(), Form->DateTimePicker2);
    QCOMPARE(Form->Label2->buddy(), Form->NEdit1);
    QCOMPARE(Form->Label4->buddy(), Form->Edit4);
    QCOMPARE(Form->Label6->buddy(), Form->ComboBox1);
  }
};

QUILLET_WINDOW_TEST_MAIN(WindowKeyboardTest)
#include "WindowKeyboardTest.moc"
