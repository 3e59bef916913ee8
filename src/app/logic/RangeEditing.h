#pragma once

// What the window's range editors hold and show, in plain types only: the
// window's headers include this rather than the uncertainty engine's own, so
// a change to the engine does not rebuild every window.
#include <string>
#include <vector>

namespace velquor {

// How an input's uncertainty is given in the window's compact editor: a shape
// for Monte Carlo and either both ends or a spread around the box's value.
enum class RangeKind {
    UniformLowHigh,
    UniformPlusMinus,
    TriangularLowHigh,
    TriangularPlusMinus,
    NormalSd,
};

struct RangeKindInfo {
    RangeKind kind;
    const char* caption;
    const char* firstHint;  // what the first field holds
    const char* secondHint; // what the second holds; empty: the kind takes one field
};

// The editor's choices, in the order its list offers them.
// clang-format off
inline constexpr RangeKindInfo kRangeKinds[] = {
    // kind                           caption                   first   second
    {RangeKind::UniformLowHigh,      "uniform, low – high",    "low",  "high"},
    {RangeKind::UniformPlusMinus,    "uniform, ±",             "±",    ""},
    {RangeKind::TriangularLowHigh,   "triangular, low – high", "low",  "high"},
    {RangeKind::TriangularPlusMinus, "triangular, ±",          "±",    ""},
    {RangeKind::NormalSd,            "normal, SD",             "SD",   ""},
};
// clang-format on

const RangeKindInfo& InfoOf(RangeKind kind);

// What the user typed into one row's editor.
struct RowRange {
    RangeKind kind = RangeKind::UniformLowHigh;
    std::string first, second;
    bool operator==(const RowRange& other) const {
        return kind == other.kind && first == other.first && second == other.second;
    }
};

// The texts the window shows for an answer, in the engine's number formats.
struct OutputView {
    int slot = -1;
    std::string range;      // "57.5085 – 67.6701 KPH"
    std::string rangeWhere; // where each end is reached, one line each
    std::string monteCarlo; // "s: median 62.7432 KPH, 95% 58.4021 – 66.8990 KPH"
    // "P(s ≥ 65 KPH) = 23.45% (95% confidence 23.19% – 23.71%, 100000
    // samples)"; empty without a threshold
    std::string probability;
};

struct RangesView {
    std::vector<OutputView> outputs;
    std::vector<std::string> warnings; // plain words, shown inline
    // The unit of the result a threshold is typed in (the box "Calculate"
    // solves); empty when it has none. Known before any answer is.
    std::string resultUnit;
};

} // namespace velquor
