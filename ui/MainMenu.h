#pragma once
// The main window's menu bar. Its access keys avoid the window's own
// (S, H, R, P, I, C, N, X, Y), which Alt reaches in the client area:
// File (F), Edit (E), View (V) and Help (L).

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class TForm8;

namespace quillet::ui {

class TMainMenu : public QObject {
  Q_OBJECT
 public:
  // Builds the bar and puts it above the window's client area; the window
  // owns the bar and this object.
  explicit TMainMenu(TForm8& Form);

  QMenuBar* Bar() const { return FBar; }
  QMenu* FileMenu() const { return FFile; }
  QMenu* EditMenu() const { return FEdit; }
  QMenu* HelpMenu() const { return FHelp; }
  // A menu between Edit and Help, such as View.
  QMenu* AddMenu(const QString& Title);
  // The View menu of the tool windows, made when first asked for.
  QMenu* ViewMenu();

  QAction* ExitAction() const { return FExit; }

 private:
  void CreateMenus();
  void ShowAbout();

  TForm8& FForm;
  QMenuBar* FBar;
  QMenu* FFile = nullptr;
  QMenu* FEdit = nullptr;
  QMenu* FHelp = nullptr;
  QMenu* FView = nullptr;
  QAction* FExit = nullptr;
};

// The menu bar object of a window to which Attach gave one.
TMainMenu* MainMenuOf(const TForm8& Form);

}  // namespace quillet::ui
