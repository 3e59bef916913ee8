/*
 * Checks an edit against the case as read and either returns normally or throws CaseEditRefused
 * with a message for the user. Nothing is written here, so the caller stores the edit after the
 * check has passed.
 */
#include "case/CaseEdits.h"

#include "case/CaseUnits.h"
#include "case/Copula.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velquor::cases {

// The caller's version number is overwritten: 1 for a new name, 4 when the latest is 3. The form
// of the name is tested first, so the collision test compares plain ASCII names.
CaseVariable NextVersion(const CaseData& data, CaseVariable v) {
    if (!WellFormedName(v.name))
        throw CaseEditRefused("\"" + v.name +
                              "\" cannot name a case variable: a name is letters, digits "
                              "and '_', beginning with a letter or '_', at most " +
                              std::to_string(kMaxNameLength) + " characters");
    if (auto taken = CollidingName(data, v.name))
        throw CaseEditRefused("the name \"" + v.name + "\" is taken: the case has \"" + *taken +
                              "\", which reads the same");
    v.version = 1;
    if (const CaseVariable* earlier = data.latest(v.name)) {
        if (earlier->unit != v.unit)
            throw CaseEditRefused("case variable " + v.name + " is in " + NamedUnit(earlier->unit) +
                                  "; a new version keeps its unit, not " + NamedUnit(v.unit));
        v.version = earlier->version + 1;
    }
    return v;
}

void CheckCorrelation(const CaseData& data, const CaseCorrelation& added) {
    for (const std::string& name : {added.first, added.second})
        if (!data.latest(name))
            throw CaseEditRefused("the case has no variable \"" + name + "\"");
    if (added.first == added.second)
        throw CaseEditRefused("a variable is not correlated with itself: give two names");
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(added.rho >= -1 && added.rho <= 1))
        throw CaseEditRefused("a correlation is a number from -1 to 1");
    // The test runs on a copy with the new row in place, so it replaces an earlier value of the
    // same pair.
    CaseData with = data;
    with.correlations.push_back(added);
    std::vector<std::string> names;
    for (const CaseCorrelation& c : with.currentCorrelations())
        for (const std::string& n : {c.first, c.second})
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.push_back(n);
    std::vector<std::vector<double>> matrix(names.size(), std::vector<double>(names.size()));
    for (std::size_t a = 0; a < names.size(); ++a)
        for (std::size_t b = 0; b < names.size(); ++b)
            matrix[a][b] = a == b ? 1.0 : with.correlation(names[a], names[b]);
    try {
        // Called for its failure alone. Values fine pair by pair can clash together: 0.9 for a b,
        // 0.9 for b c and -0.9 for a c.
        CorrelationFactor(matrix, names);
    } catch (const CorrelationError& e) {
        throw CaseEditRefused(e.what());
    }
}

} // namespace velquor::cases
