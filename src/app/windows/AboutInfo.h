#pragma once

// The maker's addresses and the program's texts shown in the splash and the
// about box, kept in one place.
namespace velquor::about {

inline constexpr const char* kTitle = "Velquor";
inline constexpr const char* kMaker = "BL Brisquel Labs";
inline constexpr const char* kWebAddress = "https://brisquel.example/velquor";
inline constexpr const char* kMailAddress = "velquor@brisquel.example";
inline constexpr const char* kDescription =
    "Velquor is a program designed to speed up and to assist with the user with obtaining a "
    "value of a variable given that the values of the other variables have been filled.";
inline constexpr const char* kDisclaimer =
    "Warning: We are not responsible for any damage or loss of data caused by the installation "
    "or operation of this program.";

} // namespace velquor::about
