#pragma once

#include "solver/Expression.h"

#include <optional>
#include <string>

#include <vector>

namespace velquor::worked {

// What a slot or a name stands for in one calculation.
struct Leaf {
    double value = 0;
    std::string symbol; // "d", "K", "q"
    std::string unit;   // written after the number ("22 m"); empty for none
};

// Where the leaves of an expression come from: the panel's slots, and the
// names K, g, π and the block's definitions.
class LeafSource {
public:
    virtual ~LeafSource() = default;
    virtual Leaf slot(int index) const = 0;
    virtual Leaf named(const std::string& name) const = 0;
};

// An expression worked out the way it is checked on paper: first in symbols,
// then with the case's numbers and units, then with every innermost operation
// replaced by its value, one level at a time, down to the result:
//   symbolic: "K × √(d × f)"
//   forms:    "15.95 × √(22 m × 0.7)", "15.95 × √15.4", "15.95 × 3.92428"
// Each level is computed from the full-precision values of the level before,
// with the solver's own operations, so the chain ends on the value that
// "Calculate" computes. An angle inside rad() is written "30°".
struct SubstitutionChain {
    std::string symbolic;
    std::vector<std::string> forms;
    double value = 0;
    // The solver's failure ("5 Invalid procedure call or argument") when an
    // operation has no answer; the forms stop at the level that failed.
    std::optional<std::string> failure;
};

SubstitutionChain WorkExpression(const Expression::Node& root, const LeafSource& leaves);

} // namespace velquor::worked
