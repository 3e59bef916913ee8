/*
 * Answers questions about a case by walking its lists from the front, with no index and no cached
 * state. Rows that no longer hold stay in the lists beside those that do, so what holds now is
 * worked out on each call: by highest version for a variable, by last position for a correlation
 * or the details. Pointers handed back aim into the lists themselves and last until that list
 * changes. The name checks at the end serve edits that add a variable.
 */
#include "case/CaseData.h"

#include <algorithm>
#include <cctype>

namespace velquor::cases {

namespace {

bool samePair(const CaseCorrelation& c, const std::string& a, const std::string& b) {
    return (c.first == a && c.second == b) || (c.first == b && c.second == a);
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool CaseData::empty() const {
    return variables.empty() && correlations.empty() && details.empty() && bindings.empty() &&
           supersessions.empty() && analyses.empty();
}

// The version number decides, not the position: versions 1, 3, 2 stored in that order give 3. Null
// when the name is unknown.
const CaseVariable* CaseData::latest(const std::string& name) const {
    const CaseVariable* found = nullptr;
    for (const CaseVariable& v : variables)
        if (v.name == name && (!found || v.version > found->version))
            found = &v;
    return found;
}

const CaseVariable* CaseData::version(const std::string& name, int wanted) const {
    for (const CaseVariable& v : variables)
        if (v.name == name && v.version == wanted)
            return &v;
    return nullptr;
}

// The first row of a name fixes its place and latest() picks the version: a 1, b 1, a 2 gives a 2,
// b 1.
std::vector<const CaseVariable*> CaseData::currentVariables() const {
    std::vector<const CaseVariable*> current;
    for (const CaseVariable& v : variables)
        if (std::none_of(current.begin(), current.end(),
                         [&](const CaseVariable* c) { return c->name == v.name; }))
            current.push_back(latest(v.name));
    return current;
}

double CaseData::correlation(const std::string& a, const std::string& b) const {
    double rho = 0;
    for (const CaseCorrelation& c : correlations)
        if (samePair(c, a, b))
            rho = c.rho;
    return rho;
}

std::vector<CaseCorrelation> CaseData::currentCorrelations() const {
    std::vector<CaseCorrelation> current;
    for (const CaseCorrelation& c : correlations) {
        auto same = std::find_if(current.begin(), current.end(), [&](const CaseCorrelation& k) {
            return samePair(k, c.first, c.second);
        });
        if (same != current.end())
            *same = c;
        else
            current.push_back(c);
    }
    // Zeros go only after the whole walk. A later 0 has to overwrite the pair's earlier value
    // first; skipped on sight, it would leave a withdrawn 0.5 standing.
    current.erase(std::remove_if(current.begin(), current.end(),
                                 [](const CaseCorrelation& c) { return c.rho == 0; }),
                  current.end());
    return current;
}

const CaseDetails* CaseData::currentDetails() const {
    return details.empty() ? nullptr : &details.back();
}

std::vector<CaseBinding> CaseData::bindingsOf(std::int64_t record) const {
    std::vector<CaseBinding> of;
    for (const CaseBinding& b : bindings)
        if (b.record == record)
            of.push_back(b);
    return of;
}

std::optional<std::int64_t> CaseData::supersededBy(std::int64_t record) const {
    for (const Supersession& s : supersessions)
        if (s.record == record)
            return s.by;
    return std::nullopt;
}

// With 3 superseded by 5 and 5 by 8, record 3 gives 8. A row that points to itself or backwards
// stops the walk.
std::int64_t CaseData::currentFor(std::int64_t record) const {
    // Each supersession points to a later record, so the walk ends.
    for (auto by = supersededBy(record); by && *by > record; by = supersededBy(record))
        record = *by;
    return record;
}

bool WellFormedName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    auto letter = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
    if (!letter(static_cast<unsigned char>(name[0])))
        return false;
    // isalpha follows the locale and may accept bytes from 0x80 up, so these are ruled out
    // separately, for the first character too.
    return std::all_of(name.begin(), name.end(),
                       [&](unsigned char c) { return c < 0x80 && (letter(c) || std::isdigit(c)); });
}

// The very same name is no collision, or a new version of an existing variable would be refused.
std::optional<std::string> CollidingName(const CaseData& data, const std::string& name) {
    for (const CaseVariable* v : data.currentVariables())
        if (v->name != name && lowered(v->name) == lowered(name))
            return v->name;
    return std::nullopt;
}

} // namespace velquor::cases
