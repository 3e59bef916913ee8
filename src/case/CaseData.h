#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The case: the named values a chain of stored calculations shares, where
// each came from, how uncertain it is, and which box of which record took
// which value. Plain data, read from and appended to the calculation file
// (CaseTables); nothing here is ever changed in place.
namespace velquor::cases {

// One version of a case variable. A change of value, uncertainty or source
// is a new version; the earlier ones stay, so a record can name the very
// version it used.
struct CaseVariable {
    std::string name; // letters, digits and '_', unique in the file
    int version = 1;
    double value = 0;
    std::string unit; // one of the units the boxes show; empty for a pure number
    std::string vary; // the uncertainty in the --vary forms; empty when exact
    std::string source;
    std::string storedAtUtc;
};

// A correlation between two variables; the latest row for a pair holds.
struct CaseCorrelation {
    std::string first, second;
    double rho = 0;
    std::string storedAtUtc;
};

// The case's details, printed on a report's cover; the latest row holds.
struct CaseDetails {
    std::string number;
    std::string investigator;
    std::string agency;
    std::string crashDate;
    std::string description;
    std::string storedAtUtc;
};

// Where a bound box of a record took its value from.
struct CaseBinding {
    enum class From { Variable, Record };
    std::int64_t record = 0; // the record whose box is bound
    int slot = 0;
    From from = From::Variable;
    std::string variable; // From::Variable: its name and version
    int version = 0;
    std::int64_t fromRecord = 0; // From::Record: the record and its result box
    int fromBox = 0;
    // The value the box took, in the box's unit (after a conversion), in full
    // precision; the box shows it fitted to its nine characters.
    double value = 0;
    std::string fromUnit, toUnit;
    std::string conversion; // the conversion applied, empty for none
    std::string storedAtUtc;
};

// A record solved again by "recompute": `record` is superseded by `by`.
struct Supersession {
    std::int64_t record = 0;
    std::int64_t by = 0;
    std::string storedAtUtc;
};

// A joint analysis kept in the file, with what it takes to run it again:
// its settings, the records it evaluated and the correlations it drew with.
struct StoredAnalysis {
    long long samples = 0;
    std::uint64_t seed = 1;
    std::optional<std::int64_t> result;
    std::optional<bool> atOrAbove; // the threshold's side, when one was given
    double threshold = 0;
    std::vector<std::int64_t> records;
    std::vector<CaseCorrelation> correlations;
    std::string json; // the analysis as JointResultJson wrote it, without notes
    std::string storedAtUtc;
};

struct CaseData {
    std::vector<CaseVariable> variables; // every version, in the order stored
    std::vector<CaseCorrelation> correlations;
    std::vector<CaseDetails> details; // every version; the last holds
    std::vector<CaseBinding> bindings;
    std::vector<Supersession> supersessions;
    std::vector<StoredAnalysis> analyses;

    bool empty() const;
    const CaseVariable* latest(const std::string& name) const;
    const CaseVariable* version(const std::string& name, int version) const;
    // The latest version of each variable, in the order the names first appear.
    std::vector<const CaseVariable*> currentVariables() const;
    // The stated correlation of a pair (either order); 0 when none is stated.
    double correlation(const std::string& a, const std::string& b) const;
    // The latest correlation of every pair that has one other than 0.
    std::vector<CaseCorrelation> currentCorrelations() const;
    const CaseDetails* currentDetails() const;
    std::vector<CaseBinding> bindingsOf(std::int64_t record) const;
    std::optional<std::int64_t> supersededBy(std::int64_t record) const;
    // The record that now stands for `record`: itself, or the end of its
    // chain of supersessions.
    std::int64_t currentFor(std::int64_t record) const;
};

// Whether `name` is a well-formed variable name: a letter or '_' first, then
// letters, digits and '_', at most kMaxNameLength characters.
inline constexpr std::size_t kMaxNameLength = 64;
bool WellFormedName(const std::string& name);

// Two names that differ only in the case of their letters would read as one
// in a report: the existing name `name` collides with, if any.
std::optional<std::string> CollidingName(const CaseData& data, const std::string& name);

} // namespace velquor::cases
