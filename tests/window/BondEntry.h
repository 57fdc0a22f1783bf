#pragma once
// Entering a bond into the window as a person does: dates set on the
// pickers with the keyboard, cash flows typed into the grid, the period
// count stepped, the year convention chosen from its list, and the buttons
// pressed by click or by their access keys. Shared by the window tests of
// the calculation and of the input changes.

#include <QDateEdit>
#include <QLineEdit>

#include <utility>
#include <vector>

#include "tests/window/WindowTestSupport.h"
#include "core/Conversions.h"
#include "platform/Locale.h"

namespace quillet::test {

// The example bond: stand date 21 October 2000, 6, 6, 6, 6 and 106 paid on
// 15 March 2001 to 2005, bought at 98.37.
inline const QDate ExampleStand(2000, 10, 21);
inline const QDate ExampleHorizon(2003, 10, 21);
inline const QString ExamplePrice = QStringLiteral("98.37");
inline std::vector<std::pair<QString, QString>> ExampleFlows() {
  return {{"3/15/2001", "6"}, {"3/15/2002", "6"}, {"3/15/2003", "6"}, {"3/15/2004", "6"}, {"3/15/2005", "106"}};
}

// Alt with a letter. A button pressed by its access key clicks a moment
// later (it shows itself pressed first), so this waits until it is up again;
// a modal box that the click opens is answered inside that wait.
inline void AltKey(TForm8* Form, char Letter) {
  PressAlt(Form, Letter);
  for (auto* Button : {static_cast<QAbstractButton*>(Form->Button1), static_cast<QAbstractButton*>(Form->Button4),
                       static_cast<QAbstractButton*>(Form->Button5)})
    QTRY_VERIFY(!Button->isDown());
}

inline void Click(QWidget* Control) { QTest::mouseClick(Control, Qt::LeftButton); }

// Presses Calculate by its access key, Alt+C; the yield field then shows
// a figure or "Error".
inline void Calculate(TForm8* Form) {
  AltKey(Form, 'c');
  QVERIFY(!Form->Edit1->text().isEmpty());
}

// Sets the focused picker to Date from the keyboard: Home goes to the first
// field, and each field (month, day and year in this locale) is stepped with
// Up and Down, Right moving on to the next field. A day that the month
// cannot hold is cut by the picker, so the fields are walked until the date
// is reached.
inline void StepPicker(QDateEdit* Picker, QDate Date) {
  QVERIFY(Picker->hasFocus());
  for (int Pass = 0; Pass < 3 && Picker->date() != Date; ++Pass) {
    QTest::keyClick(Picker, Qt::Key_Home);
    for (int Field = 0; Field < Picker->sectionCount(); ++Field) {
      const QDate Now = Picker->date();
      int Steps = 0;
      switch (Picker->currentSection()) {
        case QDateTimeEdit::DaySection: Steps = Date.day() - Now.day(); break;
        case QDateTimeEdit::MonthSection: Steps = Date.month() - Now.month(); break;
        case QDateTimeEdit::YearSection: Steps = Date.year() - Now.year(); break;
        default: break;
      }
      for (int I = 0; I < std::abs(Steps); ++I) QTest::keyClick(Picker, Steps > 0 ? Qt::Key_Up : Qt::Key_Down);
      const auto Section = Picker->currentSection();
      for (int I = 0; I < 12 && Picker->currentSection() == Section; ++I) QTest::keyClick(Picker, Qt::Key_Right);
    }
  }
  QCOMPARE(Picker->date(), Date);
}

// A picker of the window, focused by its label's access key.
inline void SetPicker(TForm8* Form, char AccessKey, QDate Date) {
  auto* Picker = AccessKey == 's' ? Form->DateTimePicker1 : Form->DateTimePicker2;
  PressAlt(Form, AccessKey);
  StepPicker(Picker, Date);
}

// Steps the period count to Count with Alt+R and the Up and Down keys (each
// change hands the focus to the grid, so the count is focused anew).
inline void SetPeriods(TForm8* Form, int Count) {
  for (int I = 0; I < 400 && Form->NEdit1->Value() != Count; ++I) {
    PressAlt(Form, 'r');
    QTest::keyClick(Form->NEdit1, Form->NEdit1->Value() < Count ? Qt::Key_Up : Qt::Key_Down);
  }
  QCOMPARE(Form->NEdit1->Value(), Count);
}

inline QPoint CellCentre(TForm8* Form, int ACol, int ARow) {
  auto* Grid = Form->StringGrid1;
  return Grid->visualRect(Grid->model()->index(ARow - 1, ACol - 1)).center();
}

inline void ClickCell(TForm8* Form, int ACol, int ARow) {
  QTest::mouseClick(Form->StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(Form, ACol, ARow));
}

// Clicks an empty cell, types into it (the editor opens on the first key)
// and closes the editor with Enter.
inline void TypeCell(TForm8* Form, int ACol, int ARow, const QString& Text) {
  ClickCell(Form, ACol, ARow);
  QCOMPARE(Form->StringGrid1->Col(), ACol);
  QCOMPARE(Form->StringGrid1->Row(), ARow);
  Type(Text);
  Key(Qt::Key_Return);
  QCOMPARE(Form->StringGrid1->Cells(ACol, ARow), Text);
}

// The price field, focused by Alt+P; the text is typed after the old one is
// selected and deleted, as a person replaces it.
inline void TypePrice(TForm8* Form, const QString& Text) {
  PressAlt(Form, 'p');
  QVERIFY(Form->Edit4->hasFocus());
  Key(Qt::Key_A, Qt::ControlModifier);
  if (!Form->Edit4->text().isEmpty()) Key(Qt::Key_Delete);
  Type(Text);
  QCOMPARE(Form->Edit4->text(), Text);
}

// Chooses an item of the year list from the keyboard: Alt+Y, then Up or Down.
inline void ChooseYear(TForm8* Form, const QString& Item) {
  PressAlt(Form, 'y');
  QVERIFY(Form->ComboBox1->hasFocus());
  const int Target = Form->ComboBox1->findText(Item);
  QVERIFY(Target >= 0);
  while (Form->ComboBox1->currentIndex() != Target)
    Key(Form->ComboBox1->currentIndex() < Target ? Qt::Key_Down : Qt::Key_Up);
}

inline void SetSquareM(TForm8* Form, bool Ticked) {
  if (Form->CheckBox1->isChecked() != Ticked) Click(Form->CheckBox1);
  QCOMPARE(Form->CheckBox1->isChecked(), Ticked);
}

// Types a whole bond into a window fresh from New: the stand date, the
// rows of the grid and the price.
inline void EnterBond(TForm8* Form, QDate Stand, const std::vector<std::pair<QString, QString>>& Flows,
                      const QString& Price) {
  SetPicker(Form, 's', Stand);
  SetPeriods(Form, static_cast<int>(Flows.size()));
  for (int Row = 1; Row <= static_cast<int>(Flows.size()); ++Row) {
    TypeCell(Form, 1, Row, Flows[Row - 1].first);
    TypeCell(Form, 2, Row, Flows[Row - 1].second);
  }
  TypePrice(Form, Price);
}

inline void EnterExampleBond(TForm8* Form) { EnterBond(Form, ExampleStand, ExampleFlows(), ExamplePrice); }

// Runs Action, answering its modal boxes (AnswerBoxes), and then gives the
// window back the activation and the focus that it had, as the desktop does
// when a box closes; the offscreen platform leaves no window active.
inline TBoxSeen Answer(TForm8* Form, const std::function<void()>& Action) {
  QPointer<QWidget> Focus = QApplication::focusWidget();
  TBoxSeen Seen = AnswerBoxes(Action);
  if (Form && !Form->isActiveWindow()) {
    Form->activateWindow();
    if (!QTest::qWaitForWindowActive(Form)) qWarning("the window did not become active again");
    if (Focus && !QApplication::focusWidget()) Focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  return Seen;
}

// Answers a modal box that no test step waits for (it would hold the test
// until its time runs out) after a while, and keeps its text, so that the
// test can fail with it.
class TStrayBoxGuard {
 public:
  TStrayBoxGuard() {
    FWatch.setInterval(250);
    QObject::connect(&FWatch, &QTimer::timeout, [this] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box || !Box->isVisible()) {
        FSeen = nullptr;
        return;
      }
      if (FSeen != Box) {  // give the step that expects it time to answer
        FSeen = Box;
        return;
      }
      Stray << Box->text();
      if (!Box->buttons().isEmpty()) Box->buttons().first()->click();
    });
    FWatch.start();
  }
  QStringList Stray;

 private:
  QTimer FWatch;
  QPointer<QMessageBox> FSeen;
};

// The end of every window test: the window goes, and a box that no step
// answered fails the test with its text.
inline void EndWindowTest(QPointer<TForm8>& Form, TStrayBoxGuard& Guard) {
  DisposeWindow(Form);
  const QStringList Stray = std::exchange(Guard.Stray, {});
  QVERIFY2(Stray.isEmpty(), qPrintable("unexpected box: " + Stray.join(" | ")));
}

// The three result fields, yield first.
inline QStringList Results(const TForm8* Form) {
  return {Form->Edit1->text(), Form->Edit2->text(), Form->Edit3->text()};
}

}  // namespace quillet::test
