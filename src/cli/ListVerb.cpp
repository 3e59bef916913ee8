#include "base/Json.h"
#include "catalogue/Categories.h"
#include "catalogue/FormulaLists.h"
#include "cli/Args.h"
#include "cli/Options.h"
#include "cli/Verbs.h"

#include <ostream>

namespace velquor::cli {

namespace {

void printCategories(std::ostream& out, bool json) {
    if (json)
        out << "{\"categories\":[";
    for (int index = kFirstCategory; index <= kLastCategory; ++index) {
        const Category* c = FindCategory(index);
        if (json) {
            out << (index > kFirstCategory ? "," : "") << "{\"index\":" << index
                << ",\"caption\":" << JsonString(c->caption)
                << ",\"prefix\":" << JsonString(c->prefix)
                << ",\"hidden\":" << (c->hidden ? "true" : "false") << "}";
        } else {
            out << index << "\t" << c->prefix << "\t" << c->caption
                << (c->hidden ? " (hidden)" : "") << "\n";
        }
    }
    if (json)
        out << "]}\n";
}

void printFormulaList(std::ostream& out, int index, Units units, bool json) {
    const Category* c = FindCategory(index);
    if (!c)
        throw UsageError("--category must be 1 to 17");
    // The speed mode follows the category for 15 and 16; the others list the
    // same whatever it is.
    auto items = BuildFormulaList(index, units, SpeedMode::MphKph);
    if (json) {
        out << "{\"category\":" << index << ",\"caption\":" << JsonString(c->caption)
            << ",\"prefix\":" << JsonString(c->prefix) << ",\"units\":\"" << unitsName(units)
            << "\",\"formulas\":[";
        for (std::size_t i = 0; i < items.size(); ++i)
            out << (i ? "," : "") << "{\"key\":" << JsonString(items[i].key)
                << ",\"caption\":" << JsonString(items[i].caption)
                << ",\"icon\":" << JsonString(items[i].iconKey) << "}";
        out << "]}\n";
        return;
    }
    out << c->caption << " (" << unitsName(units) << ")\n";
    for (const FormulaListItem& item : items)
        out << item.key << "\t" << item.caption << "\t[icon " << item.iconKey << "]\n";
}

} // namespace

int ListVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json"}, {"--units", "--category"});
    if (!args.positionals().empty())
        throw UsageError("list takes no positional arguments");
    Units units = ParseUnits(args.option("--units"));
    if (auto category = args.option("--category"))
        printFormulaList(out, ParseInt(*category, "--category"), units, args.flag("--json"));
    else
        printCategories(out, args.flag("--json"));
    return 0;
}

} // namespace velquor::cli
