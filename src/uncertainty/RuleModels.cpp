// The rules whose actions are code of their own, read as steps of expressions
// so that they can be bounded like any other rule, and the preparations that
// change slot values. Each model says in full precision what its rule computes;
// a test runs every model against the solver itself, so a change to a rule
// that is not carried over here fails at once.
#include "uncertainty/RuleModels.h"

#include <algorithm>

namespace velquor::uncertainty {

namespace {

using K = ModelStep::Kind;

ModelStep let(std::string name, std::string source) {
    return {K::Let, -1, std::move(name), std::move(source)};
}
ModelStep write(int slot, std::string source) {
    return {K::Write, slot, "", std::move(source)};
}
ModelStep assign(int slot, std::string source) {
    return {K::AssignSlot, slot, "", std::move(source)};
}

const std::vector<RuleModel>& ruleModels() {
    // clang-format off
    static const std::vector<RuleModel> models = {
        // Continuous skid over several surfaces.
        {{"sp6"}, 0, {{K::WriteSurfaceSum, 0, "", ""}}, ""},

        // 360 degree method: V2, then V1 from V2.
        {{"mo1", "mo2"}, 0,
         {let("v", "[4] × [2] × sin(rad([6])) / ([5] × sin(rad([8]))) + [3] × sin(rad([7])) / sin(rad([8]))"),
          write(1, "v"),
          write(0, "[2] × cos(rad([6])) + [5] × [3] × cos(rad([7])) / [4] − [5] × v × cos(rad([8])) / [4]")},
         "V1 is computed from V2 unrounded; Calculate reads V2 back from its box, rounded to 4 decimals"},

        // Principal direction of force: the arc sine of a ratio that must lie in [-1, 1].
        {{"mo10"}, 0,
         {let("r", "[1] × sin(rad([3])) / [2]"),
          {K::RequireUnitRatio, -1, "r", "Impossible input values"},
          {K::WriteArcSinDeg, 0, "r", ""}},
         ""},
        {{"mo11"}, 0,
         {let("r", "[1] × sin(rad([3] − [4])) / [2]"),
          {K::RequireUnitRatio, -1, "r", "Impossible input values"},
          {K::WriteArcSinDeg, 0, "r", ""}},
         ""},

        // Stiffness coefficients: A, then B with the metric K in centimetres.
        {{"da1", "da2", "da3", "da4"}, 0,
         {write(0, "K × ([2] × [3] × ([4] − [3]) / ([5] × [6]))"),
          {K::MetricKTimes100, -1, "", ""},
          write(1, "K × ([2] × ([4] − [3])² / ([5] × [6]²))")},
         ""},

        // The middle slot of the product block; the grade is turned into percent.
        {{"di2", "ti3", "di9", "di12", "df1", "mo9"}, 1, {write(1, "[0] / (K × [2])")}, ""},
        {{"fa4"}, 1, {write(1, "[0] / (K × [2]) × 100")},
         "the grade is computed unrounded; Calculate writes the fraction first, rounded to 4 decimals, and reads it back"},

        // The grade of a takeoff; a downhill grade is shown as a positive number.
        {{"fa2", "fa6"}, 3, {write(3, "100 × ((K × [1] / [0])² − [2]) / [1]")}, ""},
        {{"fa3", "fa7"}, 3, {write(3, "−(100 × ((K × [1] / [0])² − [2]) / [1])")}, ""},

        // Photogrammetry: both map coordinates.
        {{"ph1", "ph2"}, 0,
         {write(0, "([4] + [5] × [2] + [6] × [3]) / den"),
          write(1, "([9] + [10] × [2] + [11] × [3]) / den")},
         ""},
    };
    // clang-format on
    return models;
}

struct ValuePreparation {
    std::vector<std::string> keys;
    ModelStep step;
};

const std::vector<ValuePreparation>& valuePreparations() {
    static const std::vector<ValuePreparation> preparations = {
        {{"fa4"}, assign(1, "[1] / 100")},        // the grade is typed in percent
        {{"fa3", "fa7"}, assign(3, "−abs([3])")}, // downhill whatever the sign typed
        {{"ro6", "ro7"}, assign(1, "[1]²")},      // the block works with the squared speed
    };
    return preparations;
}

bool listed(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

const RuleModel* FindRuleModel(const std::string& key, int ruleSlot) {
    for (const RuleModel& model : ruleModels())
        if (model.ruleSlot == ruleSlot && listed(model.keys, key))
            return &model;
    return nullptr;
}

std::vector<ModelStep> ValuePreparations(const std::string& key) {
    std::vector<ModelStep> steps;
    for (const ValuePreparation& p : valuePreparations())
        if (listed(p.keys, key))
            steps.push_back(p.step);
    return steps;
}

} // namespace velquor::uncertainty
