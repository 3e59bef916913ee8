#include "base/AppError.h"

namespace velquor::errors {

// Descriptions as the run-time system words them; the solver's own messages for
// 5, 6 and 11 are chosen by number, these texts show only in generic reports.
AppError invalidArgument() {
    return {InvalidArgument, "Invalid procedure call or argument"};
}
AppError overflow() {
    return {Overflow, "Overflow"};
}
AppError divisionByZero() {
    return {DivisionByZero, "Division by zero"};
}
AppError typeMismatch() {
    return {TypeMismatch, "Type mismatch"};
}

} // namespace velquor::errors
