#include "core/portfolio/Immunisation.h"

namespace quillet {

TCandidateFigures ComputeCandidate(const TCandidate& Candidate) {
  TCandidateFigures Out;
  Out.Name = Candidate.Name;
  Out.Reason = Candidate.Refusal;
  return Out;
}

std::vector<TCandidateFigures> ComputeCandidates(std::span<const TCandidate> Candidates) {
  std::vector<TCandidateFigures> Out;
  Out.reserve(Candidates.size());
  for (const TCandidate& Candidate : Candidates) Out.push_back(ComputeCandidate(Candidate));
  return Out;
}

TCandidate CandidateFromFile(std::string Name, const TScheduleFile&, const TFormatSettings& Settings,
                             TDateTime Today, const TValuation&) {
  TCandidate Out;
  Out.Name = std::move(Name);
  Out.Settings = Settings;
  Out.Today = Today;
  return Out;
}

THolding Immunise(std::span<const TCandidateFigures>, double, double) { return {}; }

bool HoldingFigures(std::span<const TCandidateFigures>, std::span<const std::size_t>, std::span<const double>,
                    double&, double&, double&) {
  return false;
}

}  // namespace quillet
