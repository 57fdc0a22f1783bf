/*
 * Builds the main window's menu bar and routes its commands. The constructor fills the bar before
 * handing it to the form. Exit and Year Conventions go through platform::Dispatch to the form's
 * button handlers, while About opens its own box. Other code reaches the menus through MainMenuOf,
 * which finds this object by name among the form's children.
 */
#include "ui/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "Unit8.h"
#include "platform/Application.h"
#include "ui/DesktopIdentity.h"
#include "ui/Shortcuts.h"

namespace quillet::ui {

namespace {
const char* const MainMenuName = "MainMenu";
}

TMainMenu::TMainMenu(TForm8& Form) : QObject(&Form), FForm(Form), FBar(new QMenuBar(&Form)) {
  setObjectName(QLatin1String(MainMenuName));
  FBar->setObjectName(QStringLiteral("MenuBar"));
  FBar->setAccessibleName(QStringLiteral("Menu bar"));
  CreateMenus();
  Form.SetMenuBar(FBar);
}

void TMainMenu::CreateMenus() {
  FFile = FBar->addMenu(QStringLiteral("&File"));
  FFile->setObjectName(QStringLiteral("FileMenu"));
  FExit = FFile->addAction(QStringLiteral("E&xit"));
  // ShareMainCommands looks the action up by this name and skips a name it does not find, so a
  // rename here must be made there too.
  FExit->setObjectName(QStringLiteral("ExitAction"));
  SetStandardShortcut(FExit, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(FExit, &QAction::triggered, this,
          [this] { platform::Dispatch([this] { FForm.Button2Click(FExit); }); });

  FEdit = FBar->addMenu(QStringLiteral("&Edit"));
  FEdit->setObjectName(QStringLiteral("EditMenu"));

  FHelp = FBar->addMenu(QStringLiteral("He&lp"));
  FHelp->setObjectName(QStringLiteral("HelpMenu"));
  QAction* Conventions = FHelp->addAction(QStringLiteral("&Year Conventions"));
  Conventions->setObjectName(QStringLiteral("YearConventionsAction"));
  SetStandardShortcut(Conventions, QKeySequence::HelpContents, QKeySequence(Qt::Key_F1));
  // The same box as the "?" button beside the year list.
  connect(Conventions, &QAction::triggered, this,
          [this, Conventions] { platform::Dispatch([&] { FForm.Button3Click(Conventions); }); });
  QAction* About = FHelp->addAction(QStringLiteral("&About Quillet"));
  About->setObjectName(QStringLiteral("AboutAction"));
  connect(About, &QAction::triggered, this, &TMainMenu::ShowAbout);
}

QMenu* TMainMenu::AddMenu(const QString& Title) {
  auto* Menu = new QMenu(Title, FBar);
  // Inserting before Help keeps Help last: menus added as A, then B, give File, Edit, A, B, Help.
  // FHelp must exist by then, so this works only after CreateMenus.
  FBar->insertMenu(FHelp->menuAction(), Menu);
  return Menu;
}

QMenu* TMainMenu::ViewMenu() {
  // Later calls return the same menu, so its place among the added menus is fixed by the first
  // call.
  if (!FView) {
    FView = AddMenu(QStringLiteral("&View"));
    FView->setObjectName(QStringLiteral("ViewMenu"));
  }
  return FView;
}

void TMainMenu::ShowAbout() {
  QMessageBox::about(&FForm, QStringLiteral("About Quillet"),
                     QStringLiteral("<p><b>%1 %2</b></p>"
                                    "<p>The yield to maturity, the Macaulay duration and the Square-M "
                                    "immunisation measure of one security's future cash flows.</p>")
                         .arg(ApplicationName(), ApplicationVersion()));
}

TMainMenu* MainMenuOf(const TForm8& Form) {
  // Null when the form has no such direct child; AddToolWindowCommand then adds nothing.
  return Form.findChild<TMainMenu*>(QLatin1String(MainMenuName), Qt::FindDirectChildrenOnly);
}

}  // namespace quillet::ui
