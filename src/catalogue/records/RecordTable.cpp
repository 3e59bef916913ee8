/*
 * Gathers the records of the seven families into one vector and indexes them by formula key. Both
 * are built once, on first use, and the index points into the vector, which therefore must not
 * change afterwards. A key found in two records throws while the index is being built, so the next
 * lookup builds it again and throws again.
 */
#include "catalogue/FormulaRecord.h"
#include "catalogue/records/Families.h"

#include <map>
#include <stdexcept>

namespace velquor {

const std::vector<FormulaRecord>& AllFormulaRecords() {
    static const std::vector<FormulaRecord> all = [] {
        std::vector<FormulaRecord> records;
        for (auto family : {records::acceleration, records::timeAndDistance, records::speed,
                            records::dragEnergyRadius, records::momentumCrushMass,
                            records::fallPedestrianRolloverPhoto, records::bicycleMotorcycle}) {
            for (FormulaRecord& record : family())
                records.push_back(std::move(record));
        }
        return records;
    }();
    return all;
}

const FormulaRecord* FindFormulaRecord(const std::string& key) {
    // Keys that share a layout, such as di1 and ti2, map to the same record.
    static const std::map<std::string, const FormulaRecord*> byKey = [] {
        std::map<std::string, const FormulaRecord*> index;
        for (const FormulaRecord& record : AllFormulaRecords())
            for (const std::string& k : record.keys)
                if (!index.emplace(k, &record).second)
                    throw std::logic_error("formula key " + k + " has two definition records");
        return index;
    }();
    auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

} // namespace velquor
