// The main window as laid out: captions, hints, accessible names, the place
// of every control, the smallest size, the controls following the window's
// edges when it is resized, and the read-only result fields.

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "tests/window/WindowTestSupport.h"
#include "platform/Controls.h"

using quillet::platform::Hint;
using quillet::test::IsOwnControl;
using quillet::test::ShowMainWindow;

namespace {

// The casts pick the accessor by widget class; check boxes pass as buttons. Text comes back raw,
// with its "&" marks and trailing blanks, so the rows must spell them too. A widget of none of
// these classes, such as the window itself, answers with its window title.
QString CaptionOf(QWidget* Control) {
  if (auto* Label = qobject_cast<QLabel*>(Control)) return Label->text();
  if (auto* Button = qobject_cast<QAbstractButton*>(Control)) return Button->text();
  if (auto* Box = qobject_cast<QGroupBox*>(Control)) return Box->title();
  if (auto* Edit = qobject_cast<QLineEdit*>(Control)) return Edit->text();
  return Control->windowTitle();
}

}  // namespace

// Qt Test calls init() and cleanup() around each data row, so a row gets a window of its own and
// changes made in one cannot reach the next. The _data slots run while no window exists: they may
// name controls as text but must not use Form.
class WindowLayoutTest : public QObject {
  Q_OBJECT
  QPointer<TForm8> Form;

  // The search goes down through the group boxes, so "ComboBox1" is found inside GroupBox2. The
  // window is not its own child and needs the case of its own. An unknown name gives null, which
  // the callers check before use.
  QWidget* Control(const QString& Name) {
    if (Name == QLatin1String("Form8")) return Form;
    return Form->findChild<QWidget*>(Name);
  }

 private slots:
  // Showing matters beyond visibility: some state, such as the yield field's hint, is set only
  // when the window shows, and the focus tests need an active window.
  void init() { Form = ShowMainWindow(); }
  // Runs after a failed check as well. If the window has already deleted itself, the QPointer is
  // null and the delete does nothing.
  void cleanup() { quillet::test::DisposeWindow(Form); }

  void captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Captions as stored: "&" marks the Alt letter, and blanks at the end count, as in "&Stand
    // Date ". The four empty rows say that those fields start blank, while Edit5 starts at "0".
    const char* const Rows[][2] = {
        {"Form8", "Quillet 1.02"},       {"Label1", "&Stand Date "},
        {"Label3", "Inv.&Horizon"},      {"Label2", "Pe&riods"},
        {"Label4", "Spot &Price"},       {"GroupBox2", "What is Year ? "},
        {"Label6", "&Year ="},           {"Button3", "?"},
        {"GroupBox1", "Date Pick Helper"}, {"Button4", "< &Insert "},
        {"StaticText1", "YTM"},          {"StaticText2", "D1"},
        {"CheckBox1", "M2"},             {"Button1", "&Calculate"},
        {"Label5", "H"},                 {"Edit5", "0"},
        {"Button5", "&New"},             {"Button2", "E&xit"},
        {"Edit1", ""},                   {"Edit2", ""},
        {"Edit3", ""},                   {"Edit4", ""},
    };
    // The object name serves twice, as the row's tag in the test output and as the value that the
    // test fetches.
    for (const auto& Row : Rows) QTest::newRow(Row[0]) << Row[0] << Row[1];
  }
  void captions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QWidget* C = Control(name);
    // A failed check returns from the slot, so a missing control is reported by name and the null
    // pointer is not used below.
    QVERIFY2(C, qPrintable(name));
    QCOMPARE(CaptionOf(C), caption);
  }

  // Compares by index, so the right texts in the wrong order fail as well.
  void yearListOffersTwoConventionsInOrder() {
    QCOMPARE(Form->ComboBox1->count(), 2);
    QCOMPARE(Form->ComboBox1->itemText(0), QStringLiteral("12 months"));
    QCOMPARE(Form->ComboBox1->itemText(1), QStringLiteral("365 days"));
    QVERIFY(!Form->ComboBox1->isEditable());
  }

  void hints_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    // Texts are compared to the letter, including the double blank in "Duration  in years" and
    // blanks at the end. Edit1 is absent because its hint spans two lines and has its own test
    // below.
    const char* const Rows[][2] = {
        {"DateTimePicker1", "Date for portfolio beginning"},
        {"DateTimePicker2", "Date for portfolio end"},
        {"NEdit1", "Number of future cashflows "},
        {"Edit4", "Price on the Stand Date"},
        {"ComboBox1", "Choose the method for years calculation"},
        {"Button3", "Help about this ."},
        {"Button4", "Press to insert date in the grid"},
        {"Edit2", "Duration  in years"},
        {"CheckBox1", "Select it , if Square-M to be calculated"},
        {"Edit3", "Square-M"},
        {"Button1", "Calculate the coefficients"},
        {"Edit5", "Investment Horizon in years"},
        {"Button5", "Clear all data of current bond "},
        {"Button2", "Close program"},
    };
    for (const auto& Row : Rows) QTest::newRow(Row[0]) << Row[0] << Row[1];
  }
  // A hint must arrive in three places: the stored hint, the tooltip that really appears, and the
  // description for assistive tools. The texts can be compared directly because no row here holds
  // a line break.
  void hints() {
    QFETCH(QString, name);
    QFETCH(QString, hint);
    QWidget* C = Control(name);
    QVERIFY2(C, qPrintable(name));
    QCOMPARE(Hint(C), hint);
    // The tooltip event is sent directly, so the label is there on return and no waiting for a
    // hover delay is needed.
    QLabel* Tip = quillet::test::ShowToolTipOf(C);
    QVERIFY2(Tip, "resting the mouse shows no hint");
    QCOMPARE(Tip->text(), hint);
    QCOMPARE(C->accessibleDescription(), hint);
  }

  void controlsWithoutHintShowNone_data() {
    QTest::addColumn<QString>("name");
    for (const char* Name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "StaticText1",
                             "StaticText2", "StringGrid1", "MonthCalendar1", "GroupBox1", "GroupBox2",
                             "Bevel1", "Bevel2", "Form8"})
      QTest::newRow(Name) << Name;
  }
  // The empty property alone would not be enough: Qt passes a tooltip event that a widget ignores
  // on to its parent, so a hint given to a group box would also appear over the label inside it.
  // The second check catches that.
  void controlsWithoutHintShowNone() {
    QFETCH(QString, name);
    QWidget* C = Control(name);
    QVERIFY2(C, qPrintable(name));
    QVERIFY(C->toolTip().isEmpty());
    QCOMPARE(quillet::test::ShowToolTipOf(C), nullptr);
  }

  void hintWithCarriageReturnShowsTwoLines() {
    // The yield field's hint, set when the window shows, holds a single CR.
    const QString First = QStringLiteral("Yield To Maturity on year basis ,");
    const QString Second = QStringLiteral("as compound interest , 0.10=10% ");
    // The stored hint keeps its CR; only the text shown in the tooltip has it turned into a line
    // feed, as the split below checks.
    QCOMPARE(Hint(Form->Edit1), First + QLatin1Char('\r') + Second);
    QLabel* Tip = quillet::test::ShowToolTipOf(Form->Edit1);
    QVERIFY(Tip);
    QCOMPARE(Tip->text().split(QLatin1Char('\n')), QStringList({First, Second}));
    // Measured now, because the next call hides this tooltip and the label must not be used after
    // that. The one-line hint of Edit2 then gives the height to compare with, showing that the
    // break is really drawn as a second line.
    const int TwoLineHeight = Tip->sizeHint().height();
    Tip = quillet::test::ShowToolTipOf(Form->Edit2);  // "Duration  in years"
    QVERIFY(Tip);
    QVERIFY(TwoLineHeight > Tip->sizeHint().height());
    // Any hint: a lone CR, or CR LF, is one line break.
    quillet::platform::SetHint(Form->Edit2, QStringLiteral("a\rb\r\nc"));
    // Three lines must come out, not four: the CR LF pair counts once. The hint itself reads back
    // unchanged.
    QCOMPARE(Hint(Form->Edit2), QStringLiteral("a\rb\r\nc"));
    QCOMPARE(quillet::test::ShowToolTipOf(Form->Edit2)->text(), QStringLiteral("a\nb\nc"));
  }

  void accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessible");
    // Names are captions without "&" and trailing blanks: "< &Insert " becomes "< Insert". Fields
    // bear the name of the label beside them, so NEdit1 is "Periods" after "Pe&riods". Edit3 has
    // no label, and its name equals its hint.
    const char* const Rows[][2] = {
        {"DateTimePicker1", "Stand Date"}, {"DateTimePicker2", "Inv.Horizon"},
        {"NEdit1", "Periods"},           {"Edit4", "Spot Price"},
        {"StringGrid1", "Cash flows"},   {"ComboBox1", "Year ="},
        {"Button3", "?"},                {"Button4", "< Insert"},
        {"MonthCalendar1", "Date Pick Helper"},
        {"Edit1", "YTM"},                {"Edit2", "D1"},
        {"CheckBox1", "M2"},             {"Edit3", "Square-M"},
        {"Button1", "Calculate"},        {"Edit5", "H"},
        {"Button5", "New"},              {"Button2", "Exit"},
        {"Label1", "Stand Date"},        {"GroupBox2", "What is Year ?"},
    };
    for (const auto& Row : Rows) QTest::newRow(Row[0]) << Row[0] << Row[1];
  }
  // Reads the widget's own property. What a screen reader gets through Qt's accessibility
  // interface can differ, and is tested separately below.
  void accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessible);
    QWidget* C = Control(name);
    QVERIFY2(C, qPrintable(name));
    QCOMPARE(C->accessibleName(), accessible);
  }

  void everyControlHasAnAccessibleName() {
    const auto Children = Form->findChildren<QWidget*>();
    int Named = 0;
    for (QWidget* C : Children) {
      if (!IsOwnControl(C)) continue;
      // Keeps direct children of the window and of its group boxes, so a named part deeper inside
      // a compound control is not counted.
      if (!C->parentWidget() || (C->parentWidget() != Form && !C->parentWidget()->inherits("QGroupBox")))
        continue;
      QVERIFY2(!C->accessibleName().isEmpty(), qPrintable(C->objectName()));
      ++Named;
    }
    // The 21 controls with a fixed size and the 8 labels listed in geometry_data() make 29. A
    // control added to the window changes this number and needs a row there too.
    QCOMPARE(Named, 29);
  }

  void accessibleNamesTellTheControlsApart() {
    // As a screen reader reads them: every control but the labels and the
    // group boxes, which bear the names of what they caption. (On Linux Qt
    // names a drop-down list by its current item and ties its label to it.)
    QMap<QString, QString> Owner;
    // Owner maps each name to the control that bears it, so a clash can report both controls.
    // Unlike the test above, this loop has no filter on the parent.
    for (QWidget* C : Form->findChildren<QWidget*>()) {
      if (!IsOwnControl(C)) continue;
      if (qobject_cast<QLabel*>(C) || qobject_cast<QGroupBox*>(C)) continue;
      // Asks the interface that assistive tools use, which may work out a name of its own instead
      // of returning the property.
      QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(C);
      QVERIFY2(Accessible, qPrintable(C->objectName()));
      const QString Name = Accessible->text(QAccessible::Name);
      QVERIFY2(!Name.isEmpty(), qPrintable(C->objectName()));
      QVERIFY2(!Owner.contains(Name),
               qPrintable(QStringLiteral("%1 and %2 are both \"%3\"").arg(Owner.value(Name), C->objectName(), Name)));
      Owner.insert(Name, C->objectName());
    }
    QCOMPARE(Owner.value(QStringLiteral("Square-M")), QStringLiteral("Edit3"));
    QCOMPARE(Owner.value(QStringLiteral("M2")), QStringLiteral("CheckBox1"));
    // The 29 controls less 8 labels and 2 group boxes. The two bevels are included, so they too
    // need names that nothing else bears.
    QCOMPARE(Owner.size(), 19);
  }

  void labelsLeaveTheirControlsFree() {
    // No label covers a control, and each caption fits in the label's room:
    // a click just inside the left edge of a labelled control reaches it.
    const auto Labels = Form->findChildren<QLabel*>();
    int Checked = 0;
    for (QLabel* Label : Labels) {
      if (!IsOwnControl(Label)) continue;
      ++Checked;
      // Measures what is drawn: "&Stand Date " counts as "Stand Date", since the mark shows as an
      // underline and blanks at the end need no room. text() returns a copy, so the label keeps
      // its caption.
      QString Shown = Label->text().remove(QLatin1Char('&'));
      while (Shown.endsWith(QLatin1Char(' '))) Shown.chop(1);
      QVERIFY2(Label->width() >= Label->fontMetrics().horizontalAdvance(Shown), qPrintable(Label->objectName()));
      // Only siblings are compared, because geometry() is relative to the parent and rectangles
      // from different parents would not share an origin.
      for (QWidget* Other : Label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (Other == Label || qobject_cast<quillet::platform::TBevel*>(Other))
          continue;  // the bevels frame the controls
        if (!IsOwnControl(Other)) continue;
        QVERIFY2(!Label->geometry().intersects(Other->geometry()),
                 qPrintable(Label->objectName() + " covers " + Other->objectName()));
      }
    }
    // Guards against a loop that passes because it found no labels: six named Label and two named
    // StaticText.
    QCOMPARE(Checked, 8);
    for (QWidget* Control : std::initializer_list<QWidget*>{Form->DateTimePicker1, Form->DateTimePicker2,
                                                            Form->NEdit1, Form->Edit4, Form->Edit1, Form->Edit2,
                                                            Form->Edit5, Form->ComboBox1}) {
      QWidget* Parent = Control->parentWidget();
      // One pixel in from the left edge, halfway down. DateTimePicker1 at 80, 24 with height 21 is
      // probed at 81, 34, where a label that is too wide would be hit first.
      const QPoint Inside = Control->geometry().topLeft() + QPoint(1, Control->height() / 2);
      // childAt() returns the innermost widget, perhaps a picker's editor, so the loop climbs to
      // the direct child of Parent before names are compared. If nothing is hit, the empty name
      // fails the comparison.
      QWidget* Hit = Parent->childAt(Inside);
      while (Hit && Hit->parentWidget() != Parent) Hit = Hit->parentWidget();
      QCOMPARE(Hit ? Hit->objectName() : QString(), Control->objectName());
    }
    // The other picker is clicked first, so that focus already resting on DateTimePicker1 does not
    // pass for the effect of the second click, made two pixels inside its left edge.
    QTest::mouseClick(Form->DateTimePicker2, Qt::LeftButton);
    QTest::mouseClick(Form->DateTimePicker1, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    QTRY_VERIFY(Form->DateTimePicker1->hasFocus());
  }

  // Left, top, width, height as laid out (labels size themselves to their
  // captions, so only their place is fixed).
  void geometry_data() {
    // Positions count from the parent, which is why the parent is a column: ComboBox1 at 56, 16
    // lies inside GroupBox2, not at that point of the window.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QString>("parent");
    struct TRow {
      const char* Name;
      int L, T, W, H;
      const char* Parent;
    };
    const TRow Rows[] = {
        {"Bevel1", 8, 8, 368, 246, "Form8"},           {"DateTimePicker1", 80, 24, 89, 21, "Form8"},
        {"DateTimePicker2", 254, 24, 89, 21, "Form8"}, {"NEdit1", 80, 56, 89, 22, "Form8"},
        {"Edit4", 254, 56, 89, 21, "Form8"},           {"StringGrid1", 24, 88, 335, 158, "Form8"},
        {"GroupBox2", 383, 8, 201, 44, "Form8"},       {"ComboBox1", 56, 16, 105, 21, "GroupBox2"},
        {"Button3", 171, 16, 20, 22, "GroupBox2"},     {"GroupBox1", 383, 56, 201, 196, "Form8"},
        {"Button4", 8, 23, 75, 17, "GroupBox1"},       {"MonthCalendar1", 8, 40, 190, 154, "GroupBox1"},
        {"Bevel2", 8, 261, 576, 50, "Form8"},          {"Edit1", 46, 278, 75, 21, "Form8"},
        {"Edit2", 149, 278, 75, 21, "Form8"},          {"CheckBox1", 236, 283, 41, 17, "Form8"},
        {"Edit3", 276, 278, 75, 21, "Form8"},          {"Button1", 370, 277, 75, 25, "Form8"},
        {"Edit5", 472, 278, 75, 21, "Form8"},          {"Button5", 224, 317, 75, 25, "Form8"},
        {"Button2", 371, 317, 75, 25, "Form8"},
        // labels: place only
        {"Label1", 24, 30, -1, -1, "Form8"},           {"Label3", 190, 30, -1, -1, "Form8"},
        {"Label2", 24, 64, -1, -1, "Form8"},           {"Label4", 190, 64, -1, -1, "Form8"},
        {"Label6", 8, 20, -1, -1, "GroupBox2"},        {"StaticText1", 18, 284, -1, -1, "Form8"},
        {"StaticText2", 132, 284, -1, -1, "Form8"},    {"Label5", 460, 284, -1, -1, "Form8"},
    };
    // A width of -1 survives in the QRect and tells geometry() to compare the position alone.
    for (const TRow& R : Rows) QTest::newRow(R.Name) << R.Name << QRect(R.L, R.T, R.W, R.H) << R.Parent;
  }
  void geometry() {
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    QFETCH(QString, parent);
    QWidget* C = Control(name);
    QVERIFY2(C, qPrintable(name));
    // Checked first, since equal numbers under a different parent would mean a different place on
    // the screen.
    QCOMPARE(C->parentWidget()->objectName(), parent);
    if (bounds.width() < 0)
      QCOMPARE(C->pos(), bounds.topLeft());
    else
      QCOMPARE(C->geometry(), bounds);
  }

  // The size follows from the layout: Bevel2 gives 8 + 576 + 8 = 592 across, and Button2 gives 317
  // + 25 + 8 = 350 down. Moving either control means changing the window's size with it.
  void windowKeepsTheLayoutMarginsAndCannotShrink() {
    // 8 pixels to the right of the result frame, as on its left, and below
    // the bottom buttons.
    QCOMPARE(Form->size(), QSize(592, 350));
    QCOMPARE(Form->minimumSize(), QSize(592, 350));
    QCOMPARE(Form->width() - (Form->Bevel2->x() + Form->Bevel2->width()), Form->Bevel2->x());
    QCOMPARE(Form->height() - (Form->Button2->y() + Form->Button2->height()), 8);
    // Qt's value for no upper limit, so the window may still be enlarged.
    QCOMPARE(Form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Less than the minimum both ways; the size has to end up at the minimum again. The comparison
    // polls, as a resize may take effect later.
    Form->resize(400, 200);
    QTRY_COMPARE(Form->size(), QSize(592, 350));
  }

  // The centre is taken in whole pixels, so an even width or height has no exact middle; hence the
  // tolerance of one pixel. The measure is the whole screen and the window without its frame.
  void windowOpensCentredOnTheDesktop() {
    const QRect Desktop = Form->screen()->geometry();
    QVERIFY(qAbs(Form->geometry().center().x() - Desktop.center().x()) <= 1);
    QVERIFY(qAbs(Form->geometry().center().y() - Desktop.center().y()) <= 1);
  }

  // After enlarging the window by 100 x 60 pixels.
  void resizingFollowsTheAnchors_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    struct TRow {
      const char* Name;
      int L, T, W, H;
    };
    // Each row is the one in geometry_data() plus the growth its anchors allow. Bevel1 goes from
    // 368 x 246 to 468 x 306; GroupBox1 moves from 383 to 483 and grows from 196 to 256 in height;
    // Button2 only drops from 317 to 377. A change of layout must be made in both tables.
    const TRow Rows[] = {
        // stretched both ways
        {"Bevel1", 8, 8, 468, 306},
        {"StringGrid1", 24, 88, 435, 218},
        // left and top: stay
        {"DateTimePicker1", 80, 24, 89, 21},
        {"DateTimePicker2", 254, 24, 89, 21},
        {"NEdit1", 80, 56, 89, 22},
        {"Edit4", 254, 56, 89, 21},
        // with the right edge; GroupBox1 also grows downwards
        {"GroupBox2", 483, 8, 201, 44},
        {"GroupBox1", 483, 56, 201, 256},
        // children keep their place in their box
        {"ComboBox1", 56, 16, 105, 21},
        {"Button3", 171, 16, 20, 22},
        {"Button4", 8, 23, 75, 17},
        {"MonthCalendar1", 8, 40, 190, 154},
        // stretched sideways, with the bottom edge
        {"Bevel2", 8, 321, 676, 50},
        // the result row and the buttons: with the bottom edge, same left
        {"Edit1", 46, 338, 75, 21},
        {"Edit2", 149, 338, 75, 21},
        {"CheckBox1", 236, 343, 41, 17},
        {"Edit3", 276, 338, 75, 21},
        {"Button1", 370, 337, 75, 25},
        {"Edit5", 472, 338, 75, 21},
        {"Button5", 224, 377, 75, 25},
        {"Button2", 371, 377, 75, 25},
        {"StaticText1", 18, 344, -1, -1},
        {"Label5", 460, 344, -1, -1},
        {"Label1", 24, 30, -1, -1},
        {"Label6", 8, 20, -1, -1},
    };
    for (const TRow& R : Rows) QTest::newRow(R.Name) << R.Name << QRect(R.L, R.T, R.W, R.H);
  }
  // 692 x 410 is the smallest size, 592 x 350, plus 100 and 60. Waiting for the size before
  // reading a control keeps the check from seeing the old layout.
  void resizingFollowsTheAnchors() {
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    Form->resize(692, 410);
    QTRY_COMPARE(Form->size(), QSize(692, 410));
    QWidget* C = Control(name);
    QVERIFY2(C, qPrintable(name));
    if (bounds.width() < 0)
      QCOMPARE(C->pos(), bounds.topLeft());
    else
      QCOMPARE(C->geometry(), bounds);
    // and back to the smallest size: the layout again
    Form->resize(592, 350);
    QTRY_COMPARE(Form->size(), QSize(592, 350));
    // One control for each kind of movement: stretched both ways, moved right while growing down,
    // and moved down. An error that builds up from one resize to the next would show here.
    QCOMPARE(Form->Bevel1->geometry(), QRect(8, 8, 368, 246));
    QCOMPARE(Form->GroupBox1->geometry(), QRect(383, 56, 201, 196));
    QCOMPARE(Form->Button2->geometry(), QRect(371, 317, 75, 25));
  }

  void resultFieldsAreReadOnly_data() {
    QTest::addColumn<QString>("name");
    for (const char* Name : {"Edit1", "Edit2", "Edit3", "Edit5"}) QTest::newRow(Name) << Name;
  }
  // Real clicks and keys are used, so the test covers behaviour and not just the read-only flag. A
  // name that is no line edit gives null and stops at the check.
  void resultFieldsAreReadOnly() {
    QFETCH(QString, name);
    auto* Edit = qobject_cast<QLineEdit*>(Control(name));
    QVERIFY(Edit);
    const QString Before = Edit->text();
    QTest::mouseClick(Edit, Qt::LeftButton);  // takes the focus by mouse
    QTRY_VERIFY(Edit->hasFocus());
    // Typing tries to add text, Backspace and Delete to remove it. Removal can only show in Edit5,
    // which holds "0"; the other fields are empty.
    QTest::keyClicks(Edit, QStringLiteral("12a"));
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClick(Edit, Qt::Key_Delete);
    QCOMPARE(Edit->text(), Before);
    // Qt sets this flag on edits by the user, so it would betray a change that happened to leave
    // the same text.
    QVERIFY(!Edit->isModified());
  }

  void yieldFieldShowsALongResultWhole() {
    // The length limit of the yield field applies to typing only.
    const QString Long = QStringLiteral("9.43612336314052E80");
    // 19 characters against a limit of 10. QLineEdit's own maximum length would cut text set by
    // the program too, so the limit must not work that way, yet it must still read 10 afterwards.
    Form->Edit1->SetText(Long);
    QCOMPARE(Form->Edit1->text(), Long);
    QCOMPARE(Form->Edit1->MaxLength(), 10);
  }

  void clearResultsEmptiesTheResultsButNotTheHorizon() {
    Form->Edit1->SetText(QStringLiteral("0.1000000"));
    Form->Edit2->SetText(QStringLiteral("4.5000000"));
    Form->Edit3->SetText(QStringLiteral("0.2500000"));
    Form->Edit5->SetText(QStringLiteral("1.5000000"));
    // Connected after the fields are filled, so the list records only what ClearResults() changes.
    // The fields hold text beforehand, so that emptying them is a real change.
    QStringList Changed;
    for (auto* Edit : {Form->Edit1, Form->Edit2, Form->Edit3, Form->Edit5})
      connect(Edit, &quillet::platform::TEdit::OnChange, this,
              [&Changed](QObject* Sender) { Changed << Sender->objectName(); });
    // The method is private and reached through the probe. Its effect is compared at once, with no
    // event processing in between.
    TForm8Probe::ClearResults(Form);
    QCOMPARE(Form->Edit1->text(), QString());
    QCOMPARE(Form->Edit2->text(), QString());
    QCOMPARE(Form->Edit3->text(), QString());
    QCOMPARE(Form->Edit5->text(), QStringLiteral("1.5000000"));
    // The exact list also shows that each field reports once and that Edit5 reports nothing.
    QCOMPARE(Changed, QStringList({"Edit1", "Edit2", "Edit3"}));  // in this order
  }

  void newWindowHoldsItsLayoutState() {
    // Before it is shown: nothing selected in the year list, "M2" unticked,
    // FIsNew False and no convention yet (set when the window shows).
    TForm8 Fresh;
    // This second window is never shown, so nothing set on showing has happened yet; Form, shown
    // by init(), could not tell. -1 is Qt's index for no current item.
    QCOMPARE(Fresh.ComboBox1->currentIndex(), -1);
    QVERIFY(!Fresh.CheckBox1->isChecked());
    QCOMPARE(Fresh.Edit5->text(), QStringLiteral("0"));
    QCOMPARE(Fresh.NEdit1->Value(), 1);
    QVERIFY(!TForm8Probe::IsNew(&Fresh));
    QVERIFY(!TForm8Probe::HasYearFraction(&Fresh));
    QVERIFY(Fresh.Edit1->isReadOnly() && Fresh.Edit2->isReadOnly() && Fresh.Edit3->isReadOnly() &&
            Fresh.Edit5->isReadOnly());
    // The spot price is input, so this field alone among the five Edit fields accepts typing.
    QVERIFY(!Fresh.Edit4->isReadOnly());
    QVERIFY(Fresh.Button4->isEnabled());
  }

  void fontIsTheSmallSansSerif() {
    // A font sized in pixels would give -1 here, so this also checks that the size is set in
    // points. Edit4 stands for the controls, which could have a font of their own.
    QCOMPARE(Form->font().pointSize(), 8);
    QCOMPARE(Form->Edit4->font().pointSize(), 8);
  }
};

// Supplies main(): offscreen platform and en_US locale first, then the application object, then
// the tests. The moc file is included after it because a Q_OBJECT class defined in a source file
// needs its generated code in the same file.
QUILLET_WINDOW_TEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
