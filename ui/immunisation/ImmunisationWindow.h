#pragma once
// The Immunisation window: the bonds that may immunise a liability due at
// the main window's horizon (the main window's own bond and schedule files
// added to it), each with its figures, the holding of least Square-M among
// those of duration H with each bond's weight, value and units, the
// holding's exact figures and the sum to invest, and a picture of the
// candidates by duration and Square-M. The stand date, horizon and year
// convention are the main window's: a change there recomputes.

#include <QFutureWatcher>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/portfolio/Immunisation.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QPushButton;
class QTableWidget;
class QTimer;
class TForm8;

namespace quillet::ui {

class TImmunisationChart;
class TScenarioPanel;

class TImmunisationWindow : public QWidget {
  Q_OBJECT
 public:
  // A window of its own, owned by the main window.
  explicit TImmunisationWindow(TForm8& Form);
  ~TImmunisationWindow() override;

  // Shows the window (beside the main window the first time) or raises
  // it, and makes it active.
  void ShowBeside();

  // Adds schedule files (paths as the system names them) as candidates
  // after those there are, and computes their figures; a table of bonds
  // adds each of its bonds.
  void AddFiles(const QStringList& Paths);

  // The candidates' list file: the liability, then one schedule file per
  // line, relative to the list's folder. False with Error set on a
  // failure, nothing changed.
  // Open List… replaces the candidates by the list's files and takes its
  // liability; a list dropped on the window adds its files after those
  // there are and takes its liability.
  bool SaveList(const QString& Path, QString& Error) const;
  bool OpenList(const QString& Path, QString& Error);

  // The table as tab-separated lines, its header first: what Copy puts on
  // the clipboard.
  QString TableText() const;

  // True while the files' figures are being computed; Cancel (or Escape)
  // stops it.
  bool Computing() const;
  // The figures shown, the main window's bond first where it calculates.
  const std::vector<TCandidateFigures>& Figures() const { return FShown; }
  const std::optional<THolding>& Holding() const { return FHolding; }

  QSize sizeHint() const override { return {1200, 700}; }

 signals:
  // The table shows every candidate's figures and the holding.
  void Shown();

 protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void CreateControls();
  // The files as candidates after those there are, each bond of a table
  // of bonds one; nothing computed.
  void AppendFiles(const QStringList& Paths);
  TValuation MainValuation() const;
  // Recomputes what the main window's inputs changed: its own bond always,
  // the files' figures where the valuation changed.
  void Refresh();
  // Computes the files that have no figures for the main window's
  // valuation: all of them where it changed (Anew), else those after the
  // last one computed.
  void ComputeFiles(bool Anew = true);
  // Stops the computation under way: the files not yet computed are listed
  // as not computed.
  void CancelComputing();
  // Ends the run under way (see the .cpp).
  void EndRun(bool Keep, bool Cancelled);
  // Whether the main window's bond is one of the files: the file that it
  // opened or saved, unchanged. It is then listed once, as that file.
  bool OwnIsAFile() const;
  void FilesComputed();
  // The table for the figures and the holding's choice, then ShowHolding.
  void ShowAll();
  // The holding for the liability typed: its sums, the held rows' cells,
  // the portfolio's fields, the picture and the scenarios; the rest of the
  // table stays. Shown is emitted where Announce is set and the files are
  // computed.
  void ShowHolding(bool Announce = true);
  // The holding's scenarios, or Note (why there is none) in their place.
  void ShowScenarios(bool Exact, double Liability, double H, const QString& Note);
  void Remove();
  void AskForFiles();
  void AskToOpenList();
  // The list at Path: its liability as written and its files, absolute.
  bool ReadList(const QString& Path, QString& LiabilityText, QStringList& Files, QString& Error) const;
  void TakeListLiability(const QString& LiabilityText);
  void AskToSaveList();
  // Where Save List… proposes to write: the list last opened or saved,
  // else candidates.csv beside the first file or in the documents folder.
  QString ProposedListPath() const;
  void Copy();

  TForm8& FForm;
  bool FPlaced = false;
  QStringList FFiles;                            // the files, as added, a table once per bond
  QList<int> FLines;                             // for each, its bond's line in a table; 0 for a schedule file
  QString FListPath;                             // the list last opened or saved
  std::vector<TCandidateFigures> FFileFigures;   // theirs, for FComputedFor
  std::optional<TValuation> FComputedFor;
  std::optional<TCandidateFigures> FOwn;         // the main window's bond, when it calculates
  bool FOwnListed = false;                       // FOwn heads the table: it is none of the files
  std::vector<TCandidateFigures> FShown;         // FOwn where listed, then the files'
  std::optional<THolding> FChoice;                // chosen for FShown, its sums for a liability of 1
  std::optional<THolding> FHolding;               // FChoice for the liability typed, where it is one
  std::vector<int> FHeldRows;                     // the rows whose Weight, Value and Units are filled
  int FComputingFrom = 0;                         // the first file that the run under way computes
  QFutureWatcher<TCandidateFigures>* FWatcher = nullptr;
  QTimer* FRefresh = nullptr;
  int FSizedRows = -1;  // the rows that the columns were last sized for

  QLabel* FValuation = nullptr;
  QLineEdit* FLiability = nullptr;
  QLabel* FLiabilityReason = nullptr;
  QPushButton* FAdd = nullptr;
  QPushButton* FRemove = nullptr;
  QPushButton* FOpenList = nullptr;
  QPushButton* FSaveList = nullptr;
  QPushButton* FCopy = nullptr;
  QWidget* FProgressRow = nullptr;
  QProgressBar* FProgress = nullptr;
  QPushButton* FCancel = nullptr;
  QTableWidget* FTable = nullptr;
  QLabel* FPortfolioNote = nullptr;
  QLineEdit* FYield = nullptr;
  QLineEdit* FDuration = nullptr;
  QLineEdit* FSquareM = nullptr;
  QLineEdit* FSum = nullptr;
  TImmunisationChart* FChart = nullptr;
  TScenarioPanel* FScenarios = nullptr;
  QTabWidget* FPictures = nullptr;
};

// Adds View > Immunisation… (Ctrl+I) to the main window's menu bar; the
// window is made when it is first asked for.
void AttachImmunisation(TForm8& Form);

// The Immunisation window of Form, once it has been opened.
TImmunisationWindow* ImmunisationWindowOf(const TForm8& Form);

}  // namespace quillet::ui
