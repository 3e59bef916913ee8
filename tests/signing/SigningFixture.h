#pragma once

// Keys made at the least derivation cost (the format and the checks are the
// same at any cost; only guessing gets cheaper), and a calculation file with
// real calculations stored as "Add to File" stores them.
#include "app/logic/CalcFileActions.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "signing/KeyFile.h"
#include "support/SolveHarness.h"
#include "support/TempDir.h"

#include <string>

namespace velquor::testing {

inline signing::Secret Passphrase(std::string text) {
    return signing::Secret::Taking(text);
}

// Makes the key pair `name` (files `file` and `file`.pub in `dir`) with the
// passphrase "correct horse".
inline std::string MakeKey(const TempDir& dir, const std::string& file, const std::string& name) {
    const std::string path = dir.file(file);
    signing::CreateKeyFiles(name, path, Passphrase("correct horse"), signing::LeastCost());
    return path;
}

inline signing::SigningKey OpenKey(const std::string& path) {
    return signing::OpenKeyFile(path, Passphrase("correct horse"));
}

// Appends the calculation ac1 with drag factor `drag` as "Add to File" would.
inline void AddCalculation(const std::string& path, const std::string& drag) {
    Harness h;
    h.setUp("ac1", Units::Metric).type({{1, drag}}).calculate();
    AppendCalculation(path, MakeCalculationRow(h.controller, "2026-12-15T20:41:07Z"), "BM");
}

} // namespace velquor::testing
