#pragma once

namespace velquor {

// The application's name as every message box and window title shows it.
inline constexpr const char* kAppTitle = "Velquor";
// The title of the few messages that refuse impossible input.
inline constexpr const char* kErrorTitle = "Velquor - Error";

} // namespace velquor
