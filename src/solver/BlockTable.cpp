/*
 * Gathers the equation blocks of all listed families into one list and finds a block by formula
 * key. Both the list and its index are built on first use and kept until the program ends; the
 * index holds pointers into the list, which stay valid because the list is not changed once built.
 */
#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

#include <map>
#include <stdexcept>

namespace velquor {

const std::vector<EquationBlock>& AllEquationBlocks() {
    static const std::vector<EquationBlock> all = [] {
        std::vector<EquationBlock> blocks;
        for (auto family : {blocks::acceleration, blocks::timeAndDistance, blocks::speed,
                            blocks::dragEnergyRadius, blocks::momentumCrushMass,
                            blocks::fallPedestrianRolloverPhoto, blocks::bicycleMotorcycle}) {
            for (EquationBlock& block : family())
                blocks.push_back(std::move(block));
        }
        return blocks;
    }();
    return all;
}

const EquationBlock* FindEquationBlock(const std::string& key) {
    static const std::map<std::string, const EquationBlock*> byKey = [] {
        std::map<std::string, const EquationBlock*> index;
        for (const EquationBlock& block : AllEquationBlocks())
            for (const std::string& k : block.keys)
                if (!index.emplace(k, &block).second)
                    throw std::logic_error("formula key " + k + " has two equation blocks");
        return index;
    }();
    auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

} // namespace velquor
