#pragma once

#include <stdexcept>
#include <string>

namespace velquor {

// A run-time failure in the program's report form "number, blank, description".
// The numbers are the ones the behaviour reacts to (5, 6, 11, 13, 340, 3021, ...),
// so handlers can decide by number exactly as the user-visible rules say.
class AppError : public std::runtime_error {
public:
    AppError(int number, std::string description)
        : std::runtime_error(std::to_string(number) + " " + description), number_(number),
          description_(std::move(description)) {}

    int number() const { return number_; }
    const std::string& description() const { return description_; }
    // "number description", the standard failure report.
    std::string report() const { return what(); }

private:
    int number_;
    std::string description_;
};

namespace errors {
inline constexpr int InvalidArgument = 5;
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int ControlArrayElementMissing = 340;
inline constexpr int InvalidPropertyArrayIndex = 381;
// The numbers of the file errors a message shows beside its text.
inline constexpr int FileNotFound = 53;
inline constexpr int DiskFull = 61;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int PrinterError = 482;

AppError invalidArgument();
AppError overflow();
AppError divisionByZero();
AppError typeMismatch();
} // namespace errors

} // namespace velquor
