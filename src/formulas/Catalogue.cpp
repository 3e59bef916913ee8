/*
 * Joins the formulas and captions of the families into one index, built on the first lookup and
 * read-only from then on. The lookups hand out references and pointers into that index, which stay
 * valid while the program runs, or copies of its captions. The two line builders at the end don't
 * touch it: they turn a formula's notes into text for the chosen units.
 */
#include "formulas/Catalogue.h"

#include "formulas/Families.h"

#include <map>
#include <stdexcept>

namespace velquor {

namespace {

struct Index {
    std::vector<FormulaDefinition> formulas;
    // Points into `formulas`, so that vector must not grow once this is filled. std::less<> lets a
    // string_view be looked up without making a string.
    std::map<std::string, const FormulaDefinition*, std::less<>> byKey;
    std::map<int, std::string> captions;
};

void addFamily(Index& index, FormulaFamily family) {
    for (FormulaDefinition& formula : family.formulas)
        index.formulas.push_back(std::move(formula));
    // A repeated id throws even when both texts are equal.
    for (const Caption& caption : family.captions)
        if (!index.captions.emplace(caption.id, caption.text).second)
            throw std::logic_error("caption " + std::to_string(caption.id) + " defined twice");
}

const Index& catalogue() {
    // If a duplicate throws, the static stays unset and the next call builds again.
    static const Index index = [] {
        Index built;
        for (auto family : {families::Acceleration, families::TimeDistance, families::Speed,
                            families::DragEnergyRadius, families::MomentumCrushMass,
                            families::FallPedestrianRolloverPhoto, families::BicycleMotorcycle})
            addFamily(built, family());
        // Only now, with the vector complete, are the addresses stable.
        for (const FormulaDefinition& formula : built.formulas)
            if (!built.byKey.emplace(formula.key, &formula).second)
                throw std::logic_error("formula " + formula.key + " defined twice");
        // Moving a vector keeps its elements in place, so the pointers in byKey survive the
        // return.
        return built;
    }();
    return index;
}

} // namespace

const std::vector<FormulaDefinition>& AllFormulas() {
    return catalogue().formulas;
}

const FormulaDefinition* FindFormula(std::string_view key) {
    const auto& byKey = catalogue().byKey;
    auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

const EquationBlock* FindEquationBlock(std::string_view key) {
    const FormulaDefinition* formula = FindFormula(key);
    return formula ? &formula->block : nullptr;
}

std::string FindCaption(int captionId) {
    const auto& captions = catalogue().captions;
    auto found = captions.find(captionId);
    return found == captions.end() ? std::string() : found->second;
}

Panel WithDescription(Panel panel, int slot, SystemText description) {
    panel.at(slot).description = description;
    return panel;
}

std::vector<std::string> ConstantLines(const FormulaNotes& notes, Units units, SpeedMode mode) {
    std::vector<std::string> lines;
    for (const ConstantNote& constant : notes.constants) {
        std::string derivation = constant.derivation.in(units);
        // An empty m/s or ft/s text means the derivation for road speeds holds in this mode too.
        if (mode == SpeedMode::FtsMs && *constant.derivationFtsMs.in(units) != '\0')
            derivation = constant.derivationFtsMs.in(units);
        lines.push_back(std::string(constant.symbol) + " = " + derivation);
    }
    return lines;
}

std::vector<std::string> RelatedLines(const FormulaNotes& notes, Units units) {
    std::vector<std::string> lines;
    for (const RelatedKey& related : notes.related) {
        // Drops a key offered only in the other system: MetricOnly under English compares true
        // with false and is skipped.
        if (related.offered != Offered::InBoth &&
            (related.offered == Offered::MetricOnly) != (units == Units::Metric))
            continue;
        std::string percent = related.percent;
        // Shows a true minus sign for the typed hyphen: "-0.630" becomes "−0.630", while "+0.317"
        // stays.
        if (!percent.empty() && percent.front() == '-')
            percent.replace(0, 1, "−");
        lines.push_back(std::string(related.keys) + ": " + percent + " % — " + related.about);
    }
    return lines;
}

} // namespace velquor
