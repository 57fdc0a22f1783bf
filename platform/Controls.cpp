/*
 * Gives Qt's widgets the captions, client sizes and On... signals that the program works with.
 * Qt's own signals and events are passed on as OnShow, OnClose, OnClick or OnChange inside
 * Dispatch, so a handler's fault ends in the error box and not in Qt's event loop. TForm takes its
 * client area to be what lies inside its contents margins, and SetMenuBar makes the top margin the
 * bar's height. SetTabOrder has to run before the form is first shown, because showEvent takes the
 * first focus from it.
 */
#include "platform/Controls.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>

#include "platform/Application.h"
#include "platform/Dialogs.h"

namespace quillet::platform {

// The first installed family of the three wins; with none installed the system's general font
// stays. The size and style hint apply either way.
QFont DefaultFont() {
  QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  for (const char* Family : {"MS Sans Serif", "Arial", "Liberation Sans"}) {
    if (QFontDatabase::hasFamily(QLatin1String(Family))) {
      Font = QFont(QLatin1String(Family));
      break;
    }
  }
  Font.setStyleHint(QFont::SansSerif);
  Font.setPointSize(8);
  return Font;
}

namespace {
// The hint is kept here as given, so that Hint returns it unchanged while the tool tip and the
// accessible description show its DisplayText.
const char* const HintProperty = "quilletHint";
}

void SetHint(QWidget* Control, const QString& Hint) {
  Control->setProperty(HintProperty, Hint);
  Control->setToolTip(DisplayText(Hint));
  Control->setAccessibleDescription(DisplayText(Hint));
}

QString Hint(const QWidget* Control) { return Control->property(HintProperty).toString(); }

// Drops the access key marks and turns a doubled "&" into one: "Save && &Close " becomes "Save &
// Close". A lone "&" at the end is dropped too.
QString PlainCaption(const QString& Caption) {
  QString Plain;
  for (qsizetype I = 0; I < Caption.size(); ++I) {
    if (Caption.at(I) == QLatin1Char('&')) {
      if (I + 1 < Caption.size() && Caption.at(I + 1) == QLatin1Char('&')) Plain += Caption.at(++I);
      continue;
    }
    Plain += Caption.at(I);
  }
  return Plain.trimmed();
}

// ---------------------------------------------------------------- TForm

TForm::TForm(QWidget* Parent) : QWidget(Parent) {
  setFont(DefaultFont());
  setAutoFillBackground(true);
}

// Chains each control to the one before it; the first is kept for showEvent to focus.
void TForm::SetTabOrder(std::initializer_list<QWidget*> Controls) {
  QWidget* Previous = nullptr;
  for (QWidget* Control : Controls) {
    if (Previous)
      QWidget::setTabOrder(Previous, Control);
    else
      FFirstControl = Control;
    Previous = Control;
  }
}

void TForm::SetClientSize(int Width, int Height) { resize(QSize(Width, Height).grownBy(contentsMargins())); }

void TForm::SetMinClientSize(int Width, int Height) {
  setMinimumSize(QSize(Width, Height).grownBy(contentsMargins()));
}

// Both sizes are read before the margins change. Smallest leaves out the present top margin, so
// that it is not counted twice: a minimum height of 300 with a bar of 22 becomes 322, and a later
// bar of 25 makes it 325.
void TForm::SetMenuBar(QMenuBar* Bar) {
  const QSize Client = contentsRect().size();
  const QSize Smallest = minimumSize() - QSize(0, contentsMargins().top());
  FMenuBar = Bar;
  Bar->setParent(this);
  const int Height = Bar->sizeHint().height();
  Bar->setGeometry(0, 0, width(), Height);
  // setParent hides a widget, so the bar has to be shown again.
  Bar->show();
  // The anchored controls follow the client area (Anchors.cpp); growing the
  // window by the bar keeps the client area's size.
  setContentsMargins(0, Height, 0, 0);
  setMinimumSize(Smallest + QSize(0, Height));
  resize(Client + QSize(0, Height));
}

// No layout holds the bar, so its width is set to the window's here.
void TForm::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  if (FMenuBar) FMenuBar->setGeometry(0, 0, width(), contentsMargins().top());
}

// Centres on the whole screen, task bar included: on 1920 x 1080 at the origin, a window of 800 x
// 600 goes to (559, 239).
void TForm::CenterOnDesktop() {
  const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!Screen) return;
  const QRect Desktop = Screen->geometry();
  move(Desktop.center() - QPoint(width() / 2, height() / 2));
}

void TForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // A spontaneous event comes from the window system, as when a minimized window is restored;
  // OnShow is raised at the first showing only.
  if (Event->spontaneous() || FShown) return;
  FShown = true;
  CenterOnDesktop();
  Dispatch([this] { emit OnShow(this); });
  // Comes after OnShow, so that a control focused by the handler keeps the focus.
  if (!focusWidget() && FFirstControl) FFirstControl->setFocus(Qt::OtherFocusReason);
}

void TForm::closeEvent(QCloseEvent* Event) {
  TCloseAction Action = caHide;
  // A fault overrides whatever action the handler had set: the window stays open.
  if (!Dispatch([&] { emit OnClose(this, Action); })) Action = caNone;
  switch (Action) {
    case caNone:
      Event->ignore();
      return;
    case caMinimize:
      Event->ignore();
      showMinimized();
      return;
    case caFree:
      // Qt looks at this attribute after the close event returns, so setting it here still takes
      // effect.
      setAttribute(Qt::WA_DeleteOnClose);
      break;
    case caHide:
      break;
  }
  Event->accept();
  // Closing the main window ends the program.
  auto* Application = qobject_cast<TApplication*>(QCoreApplication::instance());
  if (Application && Application->MainForm() == this) Application->Terminate();
}

// ---------------------------------------------------------------- buttons

TButton::TButton(QWidget* Parent) : QPushButton(Parent) {
  // Otherwise a focused button in a dialog would become the one that Enter presses.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { Dispatch([this] { emit OnClick(this); }); });
}

void TButton::SetCaption(const QString& Caption) {
  setText(Caption);
  setAccessibleName(PlainCaption(Caption));
}

TSpeedButton::TSpeedButton(QWidget* Parent) : QToolButton(Parent) {
  setAutoRaise(true);
  // A click leaves the keyboard focus in the control that has it.
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QToolButton::clicked, this, [this] { Dispatch([this] { emit OnClick(this); }); });
}

void TSpeedButton::SetCaption(const QString& Caption) {
  setText(Caption);
  setAccessibleName(PlainCaption(Caption));
}

// ---------------------------------------------------------------- TEdit

// Refuses a user's edit that makes the text longer than the limit; a text
// that is already longer (set by the program) may still be shortened.
class TMaxLengthValidator : public QValidator {
 public:
  explicit TMaxLengthValidator(TEdit* Edit) : QValidator(Edit), FEdit(Edit) {}
  // Runs before textChanged, so FLastLength is still the length before the edit. With a limit of 5
  // and a text of 8, a change to 7 is Acceptable and one to 9 Invalid. A limit of 0 or less means
  // none.
  State validate(QString& Input, int&) const override {
    const int Max = FEdit->FMaxLength;
    if (Max > 0 && Input.size() > Max && Input.size() > FEdit->FLastLength) return Invalid;
    return Acceptable;
  }

 private:
  TEdit* FEdit;
};

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent) {
  setValidator(new TMaxLengthValidator(this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& Text) {
    // Stored before OnChange, whose handler may set another text and so store a newer length.
    FLastLength = static_cast<int>(Text.size());
    Dispatch([this] { emit OnChange(this); });
  });
}

// An equal text raises no OnChange and leaves the cursor in place; only the modified mark is
// cleared. A new text is shown from its start.
void TEdit::SetText(const QString& Value) {
  if (Value == text()) {
    setModified(false);
    return;
  }
  setText(Value);
  setCursorPosition(0);
}

void TEdit::SetReadOnly(bool Value) { setReadOnly(Value); }

// Without a tab stop the edit still takes the focus by a click.
void TEdit::SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus); }

// Only the validator reads the limit; a text already longer is not cut.
void TEdit::SetMaxLength(int Value) { FMaxLength = Value; }

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(QWidget* Parent) : QLabel(Parent) {
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetCaption(const QString& Caption) {
  setText(Caption);
  setAccessibleName(PlainCaption(Caption));
  FitCaption();
}

// A focus control hides the access key's mark, which changes the caption's width.
void TLabel::SetFocusControl(QWidget* Control) {
  setBuddy(Control);
  FitCaption();
}

void TLabel::changeEvent(QEvent* Event) {
  QLabel::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) FitCaption();
}

void TLabel::FitCaption() {
  // The room of the caption as Qt draws it (the access key's mark hidden
  // where the label has a focus control), without the blanks at its end.
  QString Shown = text();
  while (!Shown.isEmpty() && Shown.back().isSpace()) Shown.chop(1);
  const int Flags = Qt::AlignLeft | Qt::AlignTop | (buddy() ? Qt::TextShowMnemonic : 0);
  const QRect Room = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Flags, Shown);
  // An empty caption still gets the height of one line.
  const QSize Text(Room.width(), std::max(Room.height(), fontMetrics().height()));
  resize(Text.grownBy(contentsMargins()) + 2 * QSize(margin(), margin()));
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(QWidget* Parent) : QCheckBox(Parent) {
  // toggled also fires when the program changes the state, so OnClick is raised then too.
  connect(this, &QCheckBox::toggled, this, [this] { Dispatch([this] { emit OnClick(this); }); });
}

void TCheckBox::SetCaption(const QString& Caption) {
  setText(Caption);
  setAccessibleName(PlainCaption(Caption));
}

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(QWidget* Parent) : QComboBox(Parent) {
  setEditable(false);
  setFocusPolicy(Qt::StrongFocus);  // not focused by the wheel
  // activated fires only on a user's choice, so SetItems raises no OnChange.
  connect(this, &QComboBox::activated, this, [this] { Dispatch([this] { emit OnChange(this); }); });
}

void TComboBox::wheelEvent(QWheelEvent* Event) {
  // Scrolling past the window chooses nothing.
  if (!hasFocus()) {
    // An ignored wheel event goes on to the parent, which can scroll.
    Event->ignore();
    return;
  }
  QComboBox::wheelEvent(Event);
}

void TComboBox::SetItems(const QStringList& Items) {
  clear();
  addItems(Items);
  // Qt selects the first item when an empty box is filled; this leaves none chosen.
  setCurrentIndex(-1);
}

// ---------------------------------------------------------------- frames

TBevel::TBevel(QWidget* Parent) : QFrame(Parent) {
  setFrameStyle(QFrame::Box | QFrame::Sunken);
  setFocusPolicy(Qt::NoFocus);
  // Clicks reach the controls that the frame surrounds, even where it lies above them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

TGroupBox::TGroupBox(QWidget* Parent) : QGroupBox(Parent) {}

void TGroupBox::SetCaption(const QString& Caption) {
  setTitle(Caption);
  setAccessibleName(PlainCaption(Caption));
}

}  // namespace quillet::platform
