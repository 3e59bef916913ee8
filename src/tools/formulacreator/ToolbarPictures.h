#pragma once

#include <QIcon>

#include <string>

namespace velquor::formulacreator {

// The picture of a tool bar button by its key ("New", "Open", "Save", "Plus",
// "Minus", "Multiply", "Divide", "Power", "Square"), drawn by the program.
QIcon ToolbarPicture(const std::string& key);

} // namespace velquor::formulacreator
