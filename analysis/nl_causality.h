#pragma once
// The "Causality" tab: mean phase coherence of the primary and the secondary signal
// against a lag, for positive and negative lags.

#include <optional>
#include <string>
#include <vector>

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_series.h"

inline constexpr const char* LAG_STEP_TOO_SHORT = "Lag step must be at least one sample.";
inline constexpr const char* AFCL_TOO_SHORT = "AFCL must be at least one sample.";

// For each lag L = lo + i * step (samples of the primary's dt, i < (hi - lo) / step) the
// points (L dt, MPC at +L) and (-L dt, MPC at -L), in that order. Each signal's
// recomposed Hilbert phase is computed once. A lag not shorter than the phases has no
// coherence: no point, and *note (when given) says how many lags were left out and why
// (empty when none). Nothing is computed (nullopt) without a valid selection, with an
// empty source, or after a refusal message.
std::optional<NL_XY_Series> calculate_causality(const NL_Analysis_Model& model, const Causality_Settings& settings,
                                                User_Interaction& ui, std::string* note = nullptr);
