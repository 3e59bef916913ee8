#pragma once

#include <string>

namespace velquor {

// The string table of formula captions, looked up by caption id. Several keys
// share one id: a formula's metric and English keys carry the same caption.
// Returns the empty text for an id that is not in the table.
std::string FormulaCaption(int captionId);

} // namespace velquor
