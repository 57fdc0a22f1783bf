// The application object and the message boxes: the program ends when the
// window closes, by "E&xit" or by the close box; a fault that no handler
// catches shows in the error box and the window goes on working; the
// warning and information boxes.

#include <QSignalSpy>
#include <QWindow>

#include "tests/window/WindowTestSupport.h"
#include "core/Faults.h"
#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"
#include "platform/Dialogs.h"

using quillet::platform::TApplication;
using quillet::test::AnswerBoxes;
using quillet::test::ShowMainWindow;
using quillet::test::TBoxSeen;

namespace {

TApplication* App() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

}  // namespace

class WindowApplicationTest : public QObject {
  Q_OBJECT
  QPointer<TForm8> Form;

 private slots:
  void cleanup() { quillet::test::DisposeWindow(Form); }

  void titleComesFromTheProgramFile() {
    QCOMPARE(quillet::platform::ApplicationTitle(), QStringLiteral("WindowApplicationTest"));
  }

  void faultTextEndsWithAFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("digit") << "Error 42" << "Error 42.";
    QTest::newRow("slash sorts after") << "a/b/" << "a/b/.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("exclamation sorts before") << "Stop !" << "Stop !";
    QTest::newRow("hyphen sorts before") << "a-" << "a-";
    QTest::newRow("blank sorts before") << "trailing " << "trailing ";
    QTest::newRow("empty") << "" << "";
  }
  void faultTextEndsWithAFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(quillet::platform::FaultText(message), shown);
  }

  void messageBoxes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::newRow("warning") << 0 << "Warning" << int(QMessageBox::Warning);
    QTest::newRow("information") << 1 << "Information" << int(QMessageBox::Information);
    QTest::newRow("error") << 2 << "WindowApplicationTest" << int(QMessageBox::Critical);
  }
  void messageBoxes() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(int, icon);
    Form = ShowMainWindow();
    const QString Text = QStringLiteral("First line\rSecond line");
    const TBoxSeen Seen = AnswerBoxes([&] {
      if (kind == 0) quillet::platform::ShowWarning(Text);
      if (kind == 1) quillet::platform::ShowInformation(Text);
      if (kind == 2) quillet::platform::ShowError(Text);
    });
    QVERIFY(Seen.Shown);
    QCOMPARE(Seen.Count, 1);
    QCOMPARE(Seen.Title, title);
    QCOMPARE(int(Seen.Icon), icon);
    QCOMPARE(Seen.Buttons, QStringList({"OK"}));
    // The single carriage return shows as a line break.
    QCOMPARE(Seen.Text, QStringLiteral("First line\nSecond line"));
  }

  void exitButtonEndsTheProgram() {
    Form = App()->CreateForm<TForm8>();
    QCOMPARE(App()->MainForm(), Form.data());
    QSignalSpy Destroyed(Form.data(), &QObject::destroyed);
    QTimer::singleShot(0, Form, [this] {
      QVERIFY(QTest::qWaitForWindowActive(Form));
      Form->Edit1->SetText(QStringLiteral("0.1000000"));  // results are shown
      QTest::mouseClick(Form->Button2, Qt::LeftButton);
    });
    TBoxSeen Seen;
    int Result = -1;
    Seen = AnswerBoxes([&] { Result = App()->Run(); });  // returns when the loop ends
    QCOMPARE(Result, 0);
    QVERIFY(!Seen.Shown);  // nothing is asked
    QVERIFY(Form.isNull());
    QCOMPARE(Destroyed.count(), 1);
  }

  void closeBoxEndsTheProgram() {
    Form = App()->CreateForm<TForm8>();
    QCOMPARE(App()->MainForm(), Form.data());
    QTimer::singleShot(0, Form, [this] {
      QVERIFY(QTest::qWaitForWindowActive(Form));
      Form->windowHandle()->close();  // what the window manager's close box does
    });
    TBoxSeen Seen;
    int Result = -1;
    Seen = AnswerBoxes([&] { Result = App()->Run(); });
    QCOMPARE(Result, 0);
    QVERIFY(!Seen.Shown);
    QVERIFY(Form.isNull());
  }

  void closingTheWindowFreesIt() {
    Form = ShowMainWindow();
    QSignalSpy Destroyed(Form.data(), &QObject::destroyed);
    QVERIFY(Form->close());
    QTRY_COMPARE(Destroyed.count(), 1);
  }

  void faultInAHandlerShowsInTheErrorBoxAndTheWindowGoesOn() {
    Form = ShowMainWindow();
    int Runs = 0;
    connect(Form->CheckBox1, &quillet::platform::TCheckBox::OnClick, this, [&Runs](QObject*) {
      ++Runs;
      throw quillet::EOverflow();
    });
    TBoxSeen Seen = AnswerBoxes([this] { QTest::mouseClick(Form->CheckBox1, Qt::LeftButton); });
    QCOMPARE(Runs, 1);
    QVERIFY(Seen.Shown);
    QCOMPARE(Seen.Count, 1);
    QCOMPARE(Seen.Title, QStringLiteral("WindowApplicationTest"));
    QCOMPARE(Seen.Icon, QMessageBox::Critical);
    QCOMPARE(Seen.Buttons, QStringList({"OK"}));
    QCOMPARE(Seen.Text, QStringLiteral("Floating point overflow."));
    // The window goes on as the handler left it: the box was ticked.
    QVERIFY(Form->CheckBox1->isChecked());
    QTest::keyClicks(Form->Edit4, QStringLiteral("97.5"));
    QCOMPARE(Form->Edit4->text(), QStringLiteral("97.5"));
    Seen = AnswerBoxes([this] { QTest::mouseClick(Form->CheckBox1, Qt::LeftButton); });
    QCOMPARE(Runs, 2);
    QCOMPARE(Seen.Count, 1);
    QVERIFY(!Form->CheckBox1->isChecked());
  }

  void faultsOfTheCountAndTheGridStopInTheirLayer_data() {
    QTest::addColumn<int>("event");
    QTest::newRow("the count's OnChange") << 0;
    QTest::newRow("the grid's OnSelectCell") << 1;
    QTest::newRow("the grid's OnSetEditText") << 2;
  }
  void faultsOfTheCountAndTheGridStopInTheirLayer() {
    // A fault of a handler is reported where the layer raises the event,
    // also when the program's own call raised it and no event of Qt's
    // carries it; the call returns as usual.
    QFETCH(int, event);
    Form = ShowMainWindow();
    auto* Grid = Form->StringGrid1;
    auto Fault = [] { throw quillet::EOverflow(); };
    if (event == 0) connect(Form->NEdit1, &quillet::platform::TSpinEdit::OnChange, this, Fault);
    if (event == 1) connect(Grid, &quillet::platform::TStringGrid::OnSelectCell, this, Fault);
    if (event == 2) {
      Grid->SetRowCount(3);
      Grid->FocusCell(1, 2);
      Grid->setFocus();
      QTest::keyClick(Grid, Qt::Key_F2);
      QVERIFY(Grid->EditorOpen());
      connect(Grid, &quillet::platform::TStringGrid::OnSetEditText, this, Fault);
    }
    bool Escaped = false;
    const TBoxSeen Seen = AnswerBoxes([&] {
      try {
        if (event == 0) Form->NEdit1->SetValue(4);
        if (event == 1) Grid->FocusCell(2, 1);
        if (event == 2) Grid->SetRowCount(2);  // the editor's row leaves: it closes
      } catch (...) {
        Escaped = true;
      }
    });
    QVERIFY(!Escaped);
    QCOMPARE(Seen.Count, 1);
    QCOMPARE(Seen.Text, QStringLiteral("Floating point overflow."));
    if (event == 0) QCOMPARE(Grid->RowCount(), 5);  // the window's own handler ran
    if (event == 1) QCOMPARE(Grid->Col(), 1);       // the move did not happen
    if (event == 2) QVERIFY(!Grid->EditorOpen());
  }

  void faultOfTheCalculationReachesTheErrorBox() {
    // A price beyond the range of a double ends "&Calculate" with an
    // overflow: the error box shows it and nothing is applied.
    Form = ShowMainWindow();
    Form->StringGrid1->SetCells(1, 1, QStringLiteral("1/1/2999"));
    Form->StringGrid1->SetCells(2, 1, QStringLiteral("100"));
    QTest::keyClicks(Form->Edit4, QStringLiteral("1e400"));
    const TBoxSeen Seen = AnswerBoxes([this] { QTest::mouseClick(Form->Button1, Qt::LeftButton); });
    QVERIFY(Seen.Shown);
    QCOMPARE(Seen.Icon, QMessageBox::Critical);
    QCOMPARE(Seen.Text, QStringLiteral("Floating point overflow."));
    QCOMPARE(Form->Edit1->text(), QString());
    QCOMPARE(Form->Edit2->text(), QString());
  }
};

QUILLET_WINDOW_TEST_MAIN(WindowApplicationTest)
#include "WindowApplicationTest.moc"
