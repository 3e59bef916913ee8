#pragma once

#include "case/Bindings.h"

#include <string>
#include <vector>

namespace velquor {
class FormulasController;
} // namespace velquor

namespace velquor::cli {

// Binds box `slot` of the chosen formula to "@NAME", "@N" or "@N.J" of the
// open calculation file, and types the bound value into the box as a user
// would. A refused binding is a Failure with its message; nothing is typed.
cases::ResolvedBinding BindBox(FormulasController& controller, int slot, const std::string& text);

// How the panel's bound boxes read: "f = surface_f = 0.7", one line each.
void PrintBindings(std::ostream& out, const std::vector<cases::ResolvedBinding>& bound);
std::string BindingsJsonMember(const std::vector<cases::ResolvedBinding>& bound);

} // namespace velquor::cli
