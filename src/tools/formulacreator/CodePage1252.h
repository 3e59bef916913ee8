#pragma once

#include <string>
#include <string_view>

namespace velquor::formulacreator {

// Formula list files are written in the Windows-1252 code page (the 8-bit code
// page of the systems that made the first ones), while the program works in
// UTF-8. Characters 1252 cannot hold are written as '?', as the system's own
// conversion does; the five unassigned bytes map to the C1 controls of the same
// number so that every byte reads back as it was.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);

} // namespace velquor::formulacreator
