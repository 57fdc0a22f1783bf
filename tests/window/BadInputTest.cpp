// The window under bad input: texts of thousands of characters, control
// characters, invalid UTF-8 from the clipboard and unpaired surrogates in
// the cells and in the price, and numbers beyond the double range (the
// fault report). Each ends with one box or with results, changes nothing
// else, and the window goes on working with sound input afterwards.
//
// Such texts reach the window as a person pastes them (Ctrl+V), so they are
// pasted here, into the grid's cell editor and into the price field.

#include <QClipboard>
#include <QMimeData>

#include <cfenv>

#include "tests/window/BondEntry.h"

using namespace quillet::test;

namespace {

enum TPlace { DateOfRow5, PaymentOfRow5, Price };

// The sound text of each place in the example bond.
QString SoundText(TPlace Place) {
  switch (Place) {
    case DateOfRow5: return QStringLiteral("3/15/2005");
    case PaymentOfRow5: return QStringLiteral("106");
    case Price: return ExamplePrice;
  }
  return {};
}

// Puts a text on the clipboard, or raw bytes as the clipboard's plain text
// (which need not be UTF-8 at all).
void ToClipboard(const QString& Text, const QByteArray& Bytes) {
  if (Bytes.isEmpty()) {
    QGuiApplication::clipboard()->setText(Text);
  } else {
    auto* Data = new QMimeData;
    Data->setData(QStringLiteral("text/plain;charset=utf-8"), Bytes);
    QGuiApplication::clipboard()->setMimeData(Data);
  }
}

// Replaces the text at Place by the clipboard's, as a person does: the
// price field focused by its access key, a cell by a click and Enter (which
// opens its editor), then Ctrl+A and Ctrl+V, and Enter to close the editor.
void PasteAt(TForm8* Form, TPlace Place) {
  if (Place == Price) {
    PressAlt(Form, 'p');
    QVERIFY(Form->Edit4->hasFocus());
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    return;
  }
  const int Col = Place == DateOfRow5 ? 1 : 2;
  ClickCell(Form, Col, 5);
  QCOMPARE(Form->StringGrid1->Col(), Col);
  QCOMPARE(Form->StringGrid1->Row(), 5);
  Key(Qt::Key_Return);
  QVERIFY(Form->StringGrid1->EditorOpen());
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_Return);
  QVERIFY(!Form->StringGrid1->EditorOpen());
}

QString TextAt(const TForm8* Form, TPlace Place) {
  switch (Place) {
    case DateOfRow5: return Form->StringGrid1->Cells(1, 5);
    case PaymentOfRow5: return Form->StringGrid1->Cells(2, 5);
    case Price: return Form->Edit4->text();
  }
  return {};
}

const QString kOverflow = QStringLiteral("Floating point overflow.");

}  // namespace

class BadInputTest : public QObject {
  Q_OBJECT
  QPointer<TForm8> Form;
  TStrayBoxGuard Guard;

 private slots:
  void init() { Form = ShowMainWindow(); }
  void cleanup() { EndWindowTest(Form, Guard); }

  void badTextGivesOneBoxAndTheWindowGoesOn_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");  // pasted instead of text when not empty
    // The boxes that may answer (either one of them); none: the bond is
    // calculated as usual.
    QTest::addColumn<QStringList>("boxes");

    const QString Row5 = QStringLiteral("Incorrect data on row 5");
    const QString BadPrice = QStringLiteral("Incorrect Spot Price !");
    const QByteArray None;
    const QChar Lone(0xD800);  // a high surrogate without its low half

    // Thousands of characters.
    QTest::newRow("a date of 5000 digits") << int(DateOfRow5) << QString(5000, '1') << None << QStringList{Row5};
    QTest::newRow("a date with 5000 blanks after it")
        << int(DateOfRow5) << "3/15/2005" + QString(5000, ' ') << None << QStringList{};
    QTest::newRow("a payment with 3000 leading zeros")
        << int(PaymentOfRow5) << QString(3000, '0') + "106" << None << QStringList{};
    // Well formed, beyond the extended range: rejected, or the overflow fault.
    QTest::newRow("a payment of 5000 nines")
        << int(PaymentOfRow5) << QString(5000, '9') << None << QStringList{Row5, kOverflow};
    QTest::newRow("a price of 20000 characters of letters")
        << int(Price) << QString(20000, 'x') << None << QStringList{BadPrice};
    QTest::newRow("a price longer than the field takes")
        << int(Price) << QString(40000, '7') << None << QStringList{BadPrice, kOverflow};
    // Beyond the double range, within the extended one: the fault report.
    QTest::newRow("a payment of 1 and 400 zeros")
        << int(PaymentOfRow5) << "1" + QString(400, '0') << None << QStringList{kOverflow};
    QTest::newRow("a price of 1E400 in 3000 characters")
        << int(Price) << QString(1500, ' ') + "1E400" + QString(1495, ' ') << None << QStringList{kOverflow};

    // Control characters.
    QTest::newRow("a tab after a date") << int(DateOfRow5) << QStringLiteral("3/15/2005\t") << None
                                        << QStringList{Row5};
    QTest::newRow("a NUL inside a date") << int(DateOfRow5) << QString::fromUtf8("3/15\0/2005", 10) << None
                                         << QStringList{Row5};
    QTest::newRow("CR LF after a payment") << int(PaymentOfRow5) << QStringLiteral("106\r\n") << None
                                           << QStringList{Row5};
    QTest::newRow("an escape sequence in the price")
        << int(Price) << QStringLiteral("\x1b[31m98.37\x1b[0m") << None << QStringList{BadPrice};
    QTest::newRow("DEL after the price") << int(Price) << QStringLiteral("98.37\x7f") << None
                                         << QStringList{BadPrice};

    // Invalid UTF-8 from the clipboard, and texts that no UTF-8 can hold.
    QTest::newRow("invalid UTF-8 in a date")
        << int(DateOfRow5) << QString() << QByteArray("3/15/2005\xc0\x80\xff") << QStringList{Row5};
    QTest::newRow("invalid UTF-8 in a payment")
        << int(PaymentOfRow5) << QString() << QByteArray("\xed\xa0\x80" "106") << QStringList{Row5};
    QTest::newRow("invalid UTF-8 in the price")
        << int(Price) << QString() << QByteArray("98.\xfe\xfe" "37") << QStringList{BadPrice};
    QTest::newRow("an unpaired surrogate in a date")
        << int(DateOfRow5) << "3/15/2005" + QString(Lone) << None << QStringList{Row5};
    QTest::newRow("an unpaired surrogate in the price")
        << int(Price) << QString(Lone) + "98.37" << None << QStringList{BadPrice};

    // Characters that look like digits or blanks and are not.
    QTest::newRow("full-width digits in the price")
        << int(Price) << QString::fromUtf8("\xef\xbc\x99\xef\xbc\x98.37") << None << QStringList{BadPrice};
    QTest::newRow("a no-break space after the price")
        << int(Price) << QString::fromUtf8("98.37\xc2\xa0") << None << QStringList{BadPrice};
    QTest::newRow("a zero-width space inside a payment")
        << int(PaymentOfRow5) << QString::fromUtf8("1\xe2\x80\x8b" "06") << None << QStringList{Row5};
    QTest::newRow("Arabic-Indic digits in a date")
        << int(DateOfRow5) << QString::fromUtf8("3/15/\xd9\xa2\xd9\xa0\xd9\xa0\xd9\xa5") << None
        << QStringList{Row5};
  }

  void badTextGivesOneBoxAndTheWindowGoesOn() {
    QFETCH(int, place);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, boxes);
    const auto Place = static_cast<TPlace>(place);

    EnterExampleBond(Form);
    ToClipboard(text, bytes);
    PasteAt(Form, Place);
    if (bytes.isEmpty()) {
      // The field keeps what was pasted, up to its length.
      QCOMPARE(TextAt(Form, Place), text.left(32767));
    } else {
      QCOMPARE(TextAt(Form, Place), QGuiApplication::clipboard()->text());
    }

    const QStringList Before = Results(Form);
    const bool WasNew = TForm8Probe::IsNew(Form);
    const TBoxSeen Box = Answer(Form, [&] { Click(Form->Button1); });
    if (boxes.isEmpty()) {
      QVERIFY2(!Box.Shown, qPrintable(Box.Text));
      QCOMPARE(Results(Form), QStringList({"0.0742184", "3.8470711", ""}));
    } else {
      QCOMPARE(Box.Count, 1);
      QVERIFY2(boxes.contains(Box.Text), qPrintable(Box.Text));
      if (Box.Text == kOverflow) {
        QCOMPARE(Box.Icon, QMessageBox::Critical);
      } else {
        QCOMPARE(Box.Icon, QMessageBox::Warning);
        QCOMPARE(Box.Title, QStringLiteral("Warning"));
      }
      QCOMPARE(Box.Buttons, QStringList{"OK"});
      // Nothing else changed.
      QCOMPARE(Results(Form), Before);
      QCOMPARE(TForm8Probe::IsNew(Form), WasNew);
    }
    QCOMPARE(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID), 0);

    // The window goes on working: the sound text back, and the bond's
    // figures, twice.
    ToClipboard(SoundText(Place), {});
    PasteAt(Form, Place);
    QCOMPARE(TextAt(Form, Place), SoundText(Place));
    for (int Press = 0; Press < 2; ++Press) {
      QVERIFY(!Answer(Form, [&] { AltKey(Form, 'c'); }).Shown);
      QCOMPARE(Results(Form), QStringList({"0.0742184", "3.8470711", ""}));
    }
  }

  // Bad text in every row at once, the grid's whole width of texts: the
  // first row is named, and New clears the way for a sound bond.
  void longJunkInEveryRow() {
    EnterExampleBond(Form);
    const QString Junk = QString::fromUtf8("\xe2\x80\xae") + QString(3000, QChar(0x2603)) + "\x01\x02";
    for (int Row = 1; Row <= 5; ++Row) {
      for (int Col = 1; Col <= 2; ++Col) {
        ToClipboard(Junk + QString::number(Row), {});
        ClickCell(Form, Col, Row);
        Key(Qt::Key_Return);
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        Key(Qt::Key_Return);
        QCOMPARE(Form->StringGrid1->Cells(Col, Row), Junk + QString::number(Row));
      }
    }
    const TBoxSeen Box = Answer(Form, [&] { Click(Form->Button1); });
    QCOMPARE(Box.Count, 1);
    QCOMPARE(Box.Text, QStringLiteral("Incorrect data on row 1"));

    QVERIFY(!Answer(Form, [&] { AltKey(Form, 'n'); }).Shown);
    EnterExampleBond(Form);
    QVERIFY(!Answer(Form, [&] { AltKey(Form, 'c'); }).Shown);
    QCOMPARE(Results(Form), QStringList({"0.0742184", "3.8470711", ""}));
  }
};

QUILLET_WINDOW_TEST_MAIN(BadInputTest)
#include "BadInputTest.moc"
