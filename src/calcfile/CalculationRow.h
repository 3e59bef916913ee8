#pragma once

#include "base/Slots.h"
#include "base/Units.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

// One box of the panel as it stood when the calculation was stored: its text
// exactly as shown and the number the program read from it (none for an
// empty box or a text that is not a number). The labels beside it are kept
// too, so that every field of the "Formulas" record can be checked against
// them; a slot the formula does not use has no text and no labels.
struct CalculationBox {
    std::optional<std::string> text{};
    std::optional<double> number{};
    std::optional<std::string> symbol{};      // Label(i)
    std::optional<std::string> unit{};        // lblMeas(i)
    std::optional<std::string> description{}; // lblDescription(i)
    bool resultBox = false;                   // a disabled box the formula always fills
};

// What the program knew when it stored one calculation, kept beside its
// "Formulas" record so the calculation can be re-run and checked later. Each
// row's hash covers the row and the hash of the row before it, so removing,
// inserting or editing a record breaks the chain from that point on.
struct CalculationRow {
    std::int64_t formulasRowId = 0; // the "Formulas" record this row belongs to
    std::string formulaKey;         // e.g. "sp1"
    std::string caption;            // the formula's caption (EquationDescription)
    std::string category;           // the category menu's caption
    Units units = Units::Metric;
    SpeedMode speedMode = SpeedMode::MphKph;
    std::string surfaces;       // the answer to the surfaces prompt, empty when not asked
    std::string programVersion; // e.g. "1.2.0"
    std::string storedAtUtc;    // ISO 8601, e.g. "2026-12-15T20:41:07Z"
    std::string pictureSha256;  // hex SHA-256 of the stored picture bytes (Equation)
    std::array<CalculationBox, kMaxSlots> boxes;
    std::vector<int> solvedSlots;           // 0-based slots the calculation wrote
    std::vector<double> results;            // full precision, one per solved slot
    std::optional<std::string> uncertainty; // settings and results (JSON) when used
    std::string comment;
    std::string previousHash; // hex SHA-256 of the row before; empty for the first
    std::string hash;         // hex SHA-256 over the canonical encoding
};

} // namespace velquor
