// The events of the controls as the window relies on them: text fields and
// the check box report program changes too, but not the value they already
// have; the date pickers and the drop-down list report only the user's
// choices; the text field's modified mark; the typing limit.

#include <QCalendarWidget>
#include <QClipboard>
#include <QPainter>
#include <QSignalSpy>

#include "tests/window/WindowTestSupport.h"
#include "platform/Controls.h"
#include "platform/DateControls.h"

using namespace quillet::platform;

namespace {

// A shown top-level window holding the control, so that keys reach it.
template <class TControl>
struct THost {
  // Declared before Control because members are initialised in this order and Control takes the
  // address of Window. As the parent, Window also deletes the control, so THost needs no
  // destructor.
  QWidget Window;
  TControl* Control = new TControl(&Window);
  THost() {
    Window.setFont(DefaultFont());
    Control->setGeometry(10, 10, 120, 22);
    Window.resize(200, 60);
    Window.show();
    // A constructor cannot fail a test, so a window that stays inactive only leaves a warning in
    // the log, and the test runs on.
    if (!QTest::qWaitForWindowActive(&Window)) qWarning("window not active");
    Control->setFocus();
  }
};

}  // namespace

// Qt Test calls each private slot as a test of its own. Tests that need a window build their own
// THost, so no control or signal count carries over; only the clipboard is shared, and it is set
// right before each paste.
class ControlEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void editReportsEveryChangeOfItsText() {
    THost<TEdit> H;
    // The spy is connected before the first SetText and never cleared, so the counts below are
    // running totals.
    QSignalSpy Changes(H.Control, &TEdit::OnChange);
    H.Control->SetText(QStringLiteral("12"));
    QCOMPARE(Changes.count(), 1);
    QCOMPARE(Changes.at(0).at(0).value<QObject*>(), H.Control);
    H.Control->SetText(QStringLiteral("12"));  // the text it has: nothing
    QCOMPARE(Changes.count(), 1);
    QTest::keyClicks(H.Control, QStringLiteral("3"));
    QCOMPARE(Changes.count(), 2);
    QTest::keyClick(H.Control, Qt::Key_Backspace);
    QCOMPARE(Changes.count(), 3);
    // Typing 3 and deleting it left "12", so this first clearing is a change and the second one is
    // not.
    H.Control->SetText(QString());
    QCOMPARE(Changes.count(), 4);
    H.Control->SetText(QString());
    QCOMPARE(Changes.count(), 4);
  }

  void modifiedMarkFollowsTheUserNotTheProgram() {
    THost<TEdit> H;
    // Starts as true so that the first check passes only if OnChange really came and the handler
    // stored false.
    bool MarkSeen = true;
    // Reads the mark while the event is being delivered: Modified() has to be right already when
    // OnChange goes out, not just afterwards.
    connect(H.Control, &TEdit::OnChange, this, [&] { MarkSeen = H.Control->Modified(); });
    H.Control->SetText(QStringLiteral("100"));
    QVERIFY(!MarkSeen);
    QTest::keyClicks(H.Control, QStringLiteral("5"));  // typing
    QVERIFY(MarkSeen);
    H.Control->SetText(QString());  // the program resets it
    QVERIFY(!MarkSeen);
    QVERIFY(!H.Control->Modified());
    QGuiApplication::clipboard()->setText(QStringLiteral("99.5"));
    // The field was emptied above, so the pasted text is the whole text.
    QTest::keyClick(H.Control, Qt::Key_V, Qt::ControlModifier);  // pasting
    QCOMPARE(H.Control->text(), QStringLiteral("99.5"));
    QVERIFY(MarkSeen);
    H.Control->selectAll();
    H.Control->SetText(QStringLiteral("1"));
    QVERIFY(!MarkSeen);
    // Cutting takes only the selection, so the text that SetText has just put in must be selected
    // first.
    H.Control->selectAll();
    QTest::keyClick(H.Control, Qt::Key_X, Qt::ControlModifier);  // cutting
    QCOMPARE(H.Control->text(), QString());
    QVERIFY(MarkSeen);
  }

  void lengthLimitAppliesToTypingOnly() {
    THost<TEdit> H;
    H.Control->SetMaxLength(10);
    QTest::keyClicks(H.Control, QStringLiteral("0123456789ABC"));
    QCOMPARE(H.Control->text(), QStringLiteral("0123456789"));
    // Without this the field would still hold its ten characters, and the paste would have no room
    // to show what the limit does to it.
    H.Control->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789ABC"));
    QTest::keyClick(H.Control, Qt::Key_V, Qt::ControlModifier);
    // Only the upper bound is checked: a paste cut to ten characters and one refused altogether
    // both pass.
    QVERIFY(H.Control->text().size() <= 10);
    // Texts of the program are shown whole, and can still be shortened.
    H.Control->SetText(QStringLiteral("9.43612336314052E80"));
    QCOMPARE(H.Control->text(), QStringLiteral("9.43612336314052E80"));
    // Puts the cursor at the end without selecting, so that Backspace removes just the last
    // character.
    H.Control->end(false);
    QTest::keyClick(H.Control, Qt::Key_Backspace);
    QCOMPARE(H.Control->text(), QStringLiteral("9.43612336314052E8"));
    // The text has 19 characters, and 18 after Backspace. That is still above the limit of 10, so
    // the typed digit is refused.
    QTest::keyClicks(H.Control, QStringLiteral("1"));
    QCOMPARE(H.Control->text(), QStringLiteral("9.43612336314052E8"));
  }

  void checkBoxReportsEveryChangeOfItsState() {
    THost<TCheckBox> H;
    H.Control->SetCaption(QStringLiteral("M2"));
    QSignalSpy Clicks(H.Control, &TCheckBox::OnClick);
    H.Control->SetChecked(false);  // the state it has
    QCOMPARE(Clicks.count(), 0);
    H.Control->SetChecked(true);
    QCOMPARE(Clicks.count(), 1);
    QTest::keyClick(H.Control, Qt::Key_Space);
    QCOMPARE(Clicks.count(), 2);
    QVERIFY(!H.Control->Checked());
    // Without a position the click would go to the centre, 60 pixels in, which can lie beyond a
    // caption as short as "M2". Eight pixels from the left edge it meets the box.
    QTest::mouseClick(H.Control, Qt::LeftButton, {}, QPoint(8, H.Control->height() / 2));
    QCOMPARE(Clicks.count(), 3);
    QVERIFY(H.Control->Checked());
  }

  void dropDownListReportsOnlyTheUsersChoice() {
    THost<TComboBox> H;
    QSignalSpy Changes(H.Control, &TComboBox::OnChange);
    H.Control->SetItems({QStringLiteral("12 months"), QStringLiteral("365 days")});
    // A plain QComboBox selects its first item when an empty list is filled; this control must
    // stay at -1.
    QCOMPARE(H.Control->ItemIndex(), -1);  // nothing selected
    QCOMPARE(H.Control->currentText(), QString());
    H.Control->SetItemIndex(0);
    QCOMPARE(H.Control->currentText(), QStringLiteral("12 months"));
    QCOMPARE(Changes.count(), 0);
    QTest::keyClick(H.Control, Qt::Key_Down);
    QCOMPARE(H.Control->ItemIndex(), 1);
    QCOMPARE(Changes.count(), 1);
    H.Control->SetItemIndex(0);
    QCOMPARE(Changes.count(), 1);
  }

  void datePickerReportsOnlyTheUsersChanges() {
    THost<TDateTimePicker> H;
    QSignalSpy Changes(H.Control, &TDateTimePicker::OnChange);
    // The fraction is the time of day: 0.25 of a day is 6:00.
    const quillet::TDateTime Morning = FromQDate(QDate(2001, 1, 30)) + 0.25;
    H.Control->SetDateTime(Morning);
    QCOMPARE(Changes.count(), 0);
    QCOMPARE(H.Control->DateTime(), Morning);
    QCOMPARE(H.Control->date(), QDate(2001, 1, 30));
    // The user steps the day.
    H.Control->setSelectedSection(QDateTimeEdit::DaySection);
    // Up steps the selected section, here the day. From the 30th of January it reaches the 31st
    // without leaving the month.
    QTest::keyClick(H.Control, Qt::Key_Up);
    QCOMPARE(Changes.count(), 1);
    QCOMPARE(H.Control->date(), QDate(2001, 1, 31));
    // The new day keeps the time of day that the picker carried.
    QCOMPARE(H.Control->DateTime(), FromQDate(QDate(2001, 1, 31)) + 0.25);
    // This does move the date, from the 31st back to the 30th, yet the count stays at 1 because
    // the program did it.
    H.Control->SetDateTime(Morning);
    QCOMPARE(Changes.count(), 1);
    // Enter on a date that stays the same is no change.
    QTest::keyClick(H.Control, Qt::Key_Return);
    QCOMPARE(Changes.count(), 1);
  }

  void datePickerDropsDownAMonthCalendar() {
    THost<TDateTimePicker> H;
    QVERIFY(H.Control->calendarPopup());
    QVERIFY(!H.Control->displayFormat().contains(QLatin1Char('h')));
  }

  void monthCalendarHoldsOneDate() {
    THost<TMonthCalendar> H;
    H.Control->SetMaxDate(2958101);
    QCOMPARE(H.Control->maximumDate(), QDate(9999, 1, 1));
    H.Control->SetDate(FromQDate(QDate(2030, 5, 17)));
    QCOMPARE(H.Control->Date(), FromQDate(QDate(2030, 5, 17)));
    QCOMPARE(H.Control->selectionMode(), QCalendarWidget::SingleSelection);
    QCOMPARE(H.Control->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    QCOMPARE(H.Control->firstDayOfWeek(), QLocale().firstDayOfWeek());
  }

  void monthCalendarCirclesTodayInThePalettesColours() {
    // A calendar that paints one cell as the view does.
    struct TPainted : TMonthCalendar {
      // Calls the protected paintCell directly, so no window has to be shown. On the white ground,
      // any coloured pixel comes from the painting.
      QImage Cell(QDate Date) const {
        QImage Image(24, 18, QImage::Format_RGB32);
        Image.fill(Qt::white);
        QPainter Painter(&Image);
        paintCell(&Painter, Image.rect(), Date);
        return Image;
      }
    };
    TPainted Calendar;
    // The two colours are far apart, so a pixel tells which palette role painted it.
    QPalette Palette = Calendar.palette();
    Palette.setColor(QPalette::Highlight, QColor(0, 160, 0));
    Palette.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
    Calendar.setPalette(Palette);
    const QDate Today = QDate::currentDate();
    // The circle is drawn smooth: its pixels are mixed with what lies below.
    auto Green = [](QColor C) { return C.green() > C.red() + 60 && C.green() > C.blue() + 60; };
    // Pure yellow (255, 255, 0) passes here but not as Green, since 255 is not above 255 + 60. The
    // highlight green mixed half with white, about (127, 207, 127), still passes as Green, with a
    // lead of 80.
    auto Yellow = [](QColor C) { return C.red() > 150 && C.green() > 150 && C.blue() < 100; };
    auto Has = [](const QImage& Image, auto Colour) {
      for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
          if (Colour(Image.pixelColor(X, Y))) return true;
      return false;
    };
    // Selecting tomorrow leaves today unselected, so its green must come from the circle. The day
    // after tomorrow is neither selected nor today and must show none.
    Calendar.setSelectedDate(Today.addDays(1));
    QVERIFY(Has(Calendar.Cell(Today), Green));
    QVERIFY(!Has(Calendar.Cell(Today.addDays(2)), Green));  // only today is circled
    Calendar.setSelectedDate(Today);
    QVERIFY(Has(Calendar.Cell(Today), Yellow));
  }

  void buttonReportsItsClick() {
    THost<TButton> H;
    H.Control->SetCaption(QStringLiteral("&Calculate"));
    QCOMPARE(H.Control->accessibleName(), QStringLiteral("Calculate"));
    QSignalSpy Clicks(H.Control, &TButton::OnClick);
    QTest::mouseClick(H.Control, Qt::LeftButton);
    // Space presses the button as the mouse does, so the two ways together make two clicks.
    QTest::keyClick(H.Control, Qt::Key_Space);
    QCOMPARE(Clicks.count(), 2);
  }

  void plainCaptions_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("plain");
    QTest::newRow("key") << "&Stand Date " << "Stand Date";
    QTest::newRow("inside") << "Inv.&Horizon" << "Inv.Horizon";
    QTest::newRow("blanks") << "< &Insert " << "< Insert";
    // Two ampersands stand for one that is shown, and the third marks the A as the key: "Q&&&A"
    // becomes "Q&A".
    QTest::newRow("double ampersand") << "Q&&&A" << "Q&A";
    QTest::newRow("none") << "YTM" << "YTM";
  }
  void plainCaptions() {
    QFETCH(QString, caption);
    QFETCH(QString, plain);
    // Runs once for each row above. The blank at the end goes, while the one inside "< &Insert "
    // stays.
    QCOMPARE(PlainCaption(caption), plain);
  }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included below, or its
// meta-object would be missing at link time.
QUILLET_WINDOW_TEST_MAIN(ControlEventsTest)
#include "ControlEventsTest.moc"
