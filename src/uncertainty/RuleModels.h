#pragma once

#include <string>
#include <vector>

namespace velquor::uncertainty {

// One step of a rule read as a function, in the notation of the formula tables.
struct ModelStep {
    enum class Kind {
        AssignSlot,       // [slot] = source (a preparation that changes a value)
        Let,              // name = source
        Write,            // result into slot = source
        RequireUnitRatio, // |name| ≤ 1, or the point has no answer (source: the message)
        WriteArcSinDeg,   // result into slot = ArcSinDeg(name)
        MetricKTimes100,  // K × 100 in the metric system, for the steps after it
        WriteSurfaceSum,  // result into slot = √(sum of the squared surface speeds)
    };
    Kind kind;
    int slot = -1;
    std::string name;
    std::string source;
};

// How a rule with an action of its own computes its results, step by step.
struct RuleModel {
    std::vector<std::string> keys;
    int ruleSlot;
    std::vector<ModelStep> steps;
    std::string note; // how the full-precision reading differs from what the boxes show
};

// The model of a custom rule of key's block that names ruleSlot; nullptr if none.
const RuleModel* FindRuleModel(const std::string& key, int ruleSlot);
// The preparations of key's block that change slot values, as steps.
std::vector<ModelStep> ValuePreparations(const std::string& key);

} // namespace velquor::uncertainty
