#pragma once
// The form and the plain controls of the window, with the events that the
// window is written against:
// - a text field's OnChange and a check box's OnClick fire also when the
//   program sets a different text or state; setting the text or state that
//   the control already has fires nothing;
// - the drop-down list's OnChange fires only for a choice made by the user;
//   the mouse wheel chooses only while the list has the focus;
// - a text field keeps a modified mark that the user's edits set and that a
//   text set by the program resets.
// Every event runs through Dispatch (Application.h).

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>

namespace quillet::platform {

// The font of the window at 8 point: "MS Sans Serif" where the system has
// it, else a sans-serif as wide (Arial or its metric twin Liberation Sans),
// else the system's sans-serif.
QFont DefaultFont();

// A hint: shown as the control's tooltip (a carriage return as a line break)
// and given to assistive technology as the accessible description. An empty
// hint switches the tooltip off.
void SetHint(QWidget* Control, const QString& Hint);
// The hint as it was set, carriage returns included.
QString Hint(const QWidget* Control);

// A caption without its access-key marks and surrounding blanks, as an
// accessible name: "&Stand Date " gives "Stand Date".
QString PlainCaption(const QString& Caption);

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// A top-level window. OnShow fires just before the window is first shown,
// OnClose when it is asked to close; the close action decides what happens:
// caNone keeps it open, caHide hides it, caFree closes and deletes it,
// caMinimize minimises it. The first control of the tab order takes the
// focus when the window first shows.
class TForm : public QWidget {
  Q_OBJECT
 public:
  explicit TForm(QWidget* Parent = nullptr);

  // Sets the tab order: Tab visits the controls in this order (skipping the
  // disabled ones) and then starts again with the first.
  void SetTabOrder(std::initializer_list<QWidget*> Controls);

  // The client area's size, and the smallest size of the client area that
  // the window can be resized to (no largest).
  void SetClientSize(int Width, int Height);
  void SetMinClientSize(int Width, int Height);

  // Puts a menu bar above the client area: the window grows by the bar's
  // height, and the controls keep their places in the client area, which
  // starts below the bar. The window takes ownership of the bar.
  void SetMenuBar(QMenuBar* Bar);
  QMenuBar* MenuBar() const { return FMenuBar; }

  // Centres the window on the desktop.
  void CenterOnDesktop();

 signals:
  void OnShow(QObject* Sender);
  void OnClose(QObject* Sender, quillet::platform::TCloseAction& Action);

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QWidget* FFirstControl = nullptr;
  QMenuBar* FMenuBar = nullptr;
  bool FShown = false;
};

// A push button; "&" in the caption marks the access key (Alt with it
// presses the button).
class TButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TButton(QWidget* Parent = nullptr);
  void SetCaption(const QString& Caption);
 signals:
  void OnClick(QObject* Sender);
};

// A flat button that never takes the focus.
class TSpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TSpeedButton(QWidget* Parent = nullptr);
  void SetCaption(const QString& Caption);
 signals:
  void OnClick(QObject* Sender);
};

// A single-line text field.
class TEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* Parent = nullptr);

  QString Text() const { return text(); }
  // A different text fires OnChange and resets the modified mark.
  void SetText(const QString& Value);
  // True once the user has edited the text since the program last set it.
  bool Modified() const { return isModified(); }

  // Read-only fields take the focus by mouse only, never by Tab.
  void SetReadOnly(bool Value);
  void SetTabStop(bool Value);
  // Limits what the user types or pastes to MaxLength characters (0: no
  // limit); texts set by the program are shown whole.
  void SetMaxLength(int Value);
  int MaxLength() const { return FMaxLength; }

 signals:
  void OnChange(QObject* Sender);

 private:
  int FMaxLength = 0;
  int FLastLength = 0;
  friend class TMaxLengthValidator;
};

// A caption. With a focus control, "&" marks the access key (Alt with it
// moves the focus to that control).
// The label sizes itself to what its caption shows, keeping its left and
// top: blanks at the end show nothing and take no room.
class TLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLabel(QWidget* Parent = nullptr);
  void SetCaption(const QString& Caption);
  void SetFocusControl(QWidget* Control);

 protected:
  void changeEvent(QEvent* Event) override;

 private:
  void FitCaption();
};

// A check box; OnClick fires whenever its state changes.
class TCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TCheckBox(QWidget* Parent = nullptr);
  void SetCaption(const QString& Caption);
  bool Checked() const { return isChecked(); }
  void SetChecked(bool Value) { setChecked(Value); }
 signals:
  void OnClick(QObject* Sender);
};

// A drop-down list to choose from (no typing). Nothing is selected (index
// -1) until the program or the user selects an item; OnChange fires only
// when the user selects.
class TComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBox(QWidget* Parent = nullptr);
  void SetItems(const QStringList& Items);
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int Value) { setCurrentIndex(Value); }
 signals:
  void OnChange(QObject* Sender);

 protected:
  void wheelEvent(QWheelEvent* Event) override;
};

// A sunken frame that takes no input.
class TBevel : public QFrame {
  Q_OBJECT
 public:
  explicit TBevel(QWidget* Parent = nullptr);
};

// A container with a caption; its children move with it.
class TGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit TGroupBox(QWidget* Parent = nullptr);
  void SetCaption(const QString& Caption);
};

}  // namespace quillet::platform
