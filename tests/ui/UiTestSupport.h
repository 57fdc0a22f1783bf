#pragma once
// What the tests of ui/ share beyond the window tests' support: the main
// window as the program makes it, with everything that Attach adds, and its
// menus driven from the keyboard.

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>

#include "tests/window/WindowTestSupport.h"
#include "ui/Attach.h"
#include "ui/MainMenu.h"

namespace quillet::test {

inline QPointer<TForm8> ShowAttachedWindow() {
  return ShowMainWindow([](TForm8& Form) { ui::Attach(Form); });
}

// Opens a menu of the bar by its access key and chooses the item whose
// access key is Item, as a person does with the keyboard.
inline void ChooseFromMenu(TForm8* Form, char MenuKey, QMenu* Menu, char Item) {
  PressAlt(Form, MenuKey);
  QTRY_VERIFY(Menu->isVisible());
  QTest::keyClick(Menu, Item);
}

// Writes Bytes into the file Path, as a fixture of the test.
inline void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  QVERIFY2(File.open(QIODevice::WriteOnly), qPrintable(Path));
  QCOMPARE(File.write(Bytes), Bytes.size());
}

// The window's own controls that a person can reach (those that take the
// focus, and every button) whose accessible name, as a screen reader reads
// it, is empty.
inline QStringList UnnamedControls(QWidget* Window) {
  QStringList Unnamed;
  for (QWidget* C : Window->findChildren<QWidget*>()) {
    if (!IsOwnControl(C) || qobject_cast<QLabel*>(C)) continue;
    if (C->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton*>(C)) continue;
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(C);
    if (!Accessible || Accessible->text(QAccessible::Name).isEmpty()) Unnamed << C->objectName();
  }
  return Unnamed;
}

// The labels of Window on show whose words a screen reader does not read:
// each label's accessible name must be its text (a caption's access key
// left out), as assistive technology offers it. Each entry says what the
// label shows and what is read instead.
inline QStringList LabelsReadOtherwise(QWidget* Window) {
  QStringList Wrong;
  for (QLabel* Label : Window->findChildren<QLabel*>()) {
    if (!Label->isVisibleTo(Window) || Label->text().isEmpty()) continue;
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Label);
    const QString Shown = QString(Label->text()).remove(QLatin1Char('&'));
    const QString Read = Accessible ? Accessible->text(QAccessible::Name) : QString();
    if (Read != Shown) Wrong << QStringLiteral("\"%1\" read as \"%2\"").arg(Shown, Read);
  }
  return Wrong;
}

// The access keys (the letters after "&" in labels, buttons and group
// titles) that more than one control of the window uses, each with the
// texts that use it.
inline QStringList RepeatedAccessKeys(QWidget* Window) {
  QMap<QChar, QStringList> Users;
  for (QWidget* C : Window->findChildren<QWidget*>()) {
    QString Text;
    if (auto* Label = qobject_cast<QLabel*>(C)) Text = Label->text();
    else if (auto* Button = qobject_cast<QAbstractButton*>(C)) Text = Button->text();
    else if (auto* Group = qobject_cast<QGroupBox*>(C)) Text = Group->title();
    const qsizetype At = Text.indexOf(QLatin1Char('&'));
    if (At >= 0 && At + 1 < Text.size() && Text[At + 1] != QLatin1Char('&')) Users[Text[At + 1].toLower()] << Text;
  }
  QStringList Repeated;
  for (auto It = Users.cbegin(); It != Users.cend(); ++It)
    if (It.value().size() > 1) Repeated << It.value().join(QLatin1String(", "));
  return Repeated;
}

}  // namespace quillet::test
