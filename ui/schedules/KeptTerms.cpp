/*
 * Hangs the coupon terms on the window as a named child object, with a snapshot of the grid rows
 * they were applied to; the free functions find it by that name, and without it they give nothing
 * and keep nothing.
 */
#include "ui/schedules/KeptTerms.h"

#include "Unit8.h"
#include "ui/WindowInputs.h"

namespace quillet::ui {

namespace {
const char* const KeptTermsName = "KeptTerms";
}  // namespace

TKeptTerms::TKeptTerms(TForm8& Form) : QObject(&Form), FForm(Form) {
  setObjectName(QLatin1String(KeptTermsName));
  // After the window's own handler: New empties the grid and drops the terms.
  connect(Form.Button5, &platform::TButton::OnClick, this, [this] { Keep(std::nullopt); });
}

void TKeptTerms::Keep(std::optional<TBondTerms> Terms) {
  // No terms means no rows, so dropping them twice emits nothing.
  std::vector<TScheduleCells> Rows = Terms ? WindowInputs(FForm).Rows : std::vector<TScheduleCells>{};
  const bool Differ = Terms != FTerms || Rows != FRows;
  FTerms = std::move(Terms);
  FRows = std::move(Rows);
  // Comes last, so that slots reading Terms or GridChanged see the new state.
  if (Differ) emit Changed();
}

// False without terms, whatever the grid holds.
bool TKeptTerms::GridChanged() const { return FTerms && WindowInputs(FForm).Rows != FRows; }

TKeptTerms* KeptTermsOf(const TForm8& Form) {
  return Form.findChild<TKeptTerms*>(QLatin1String(KeptTermsName), Qt::FindDirectChildrenOnly);
}

std::optional<TBondTerms> KeptTerms(const TForm8& Form) {
  const TKeptTerms* Kept = KeptTermsOf(Form);
  return Kept ? Kept->Terms() : std::nullopt;
}

void KeepTerms(const TForm8& Form, std::optional<TBondTerms> Terms) {
  if (TKeptTerms* Kept = KeptTermsOf(Form)) Kept->Keep(std::move(Terms));
}

}  // namespace quillet::ui
