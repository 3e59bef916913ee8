#pragma once

#include "case/CaseData.h"

#include <stdexcept>

// The checks an edit of the case passes before anything is stored, the same
// from the command line and from the Case window.
namespace velquor::cases {

// An edit the case cannot take; the message says why.
struct CaseEditRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `variable` as the next version of its name (version 1 for a new name):
// refused for a malformed name, a name that reads as one already taken, and a
// unit other than the earlier versions'. The value, unit and uncertainty
// text are the caller's to read.
CaseVariable NextVersion(const CaseData& data, CaseVariable variable);

// Refused for a name the case does not hold, a variable paired with itself,
// and correlations that cannot hold together with `added` (CorrelationError's
// message, naming the variables).
void CheckCorrelation(const CaseData& data, const CaseCorrelation& added);

} // namespace velquor::cases
