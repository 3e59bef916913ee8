#pragma once

// What a family file writes its definitions with, so that each file starts
// with its formulas: the solver's rule kinds and constants, the units and
// relations several families share, the categories, and the one-letter names
// of a definition's lines. Only the family files include it; the names it
// brings into velquor::families are theirs.
#include "formulas/Category.h"
#include "formulas/Families.h"
#include "formulas/Shared.h"
#include "solver/Calculation.h"

namespace velquor::families {

using namespace rules;
using constants::K;
using constants::KBySpeedMode;
using shared::kAccelerationRate;
using shared::kLength;
using shared::kRoadSpeed;
using shared::kVelocity;

// A slot's box: typed into, or only written by a calculation.
inline constexpr Box E = Box::Entry;
inline constexpr Box R = Box::Result;

// A list row that offers its key in one measurement system only.
inline constexpr Offered kMetric = Offered::MetricOnly;
inline constexpr Offered kEnglish = Offered::EnglishOnly;

} // namespace velquor::families
