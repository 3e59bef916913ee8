/*
 * Prints either the table of formula categories or the formulas of one category, as tab-separated
 * text or as a single JSON object. ListVerb reads the options and picks the printer by whether a
 * category was given. Both printers write straight to the stream, so the category number is
 * checked before the first byte goes out.
 */
#include "base/Json.h"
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
    for (const Category& c : kCategories) {
        if (json) {
            // The comma goes before each category except the first, found by comparing with the
            // front element, so this relies on no later category being equal to the first.
            out << (c != kCategories.front() ? "," : "") << "{\"index\":" << c.number
                << ",\"caption\":" << JsonString(c.caption)
                << ",\"prefix\":" << JsonString(c.keyPrefix)
                << ",\"hidden\":" << (c.hidden ? "true" : "false") << "}";
        } else {
            out << c.number << "\t" << c.keyPrefix << "\t" << c.caption
                << (c.hidden ? " (hidden)" : "") << "\n";
        }
    }
    if (json)
        out << "]}\n";
}

void printFormulaList(std::ostream& out, int number, Units units, bool json) {
    const Category* c = FindCategory(number);
    // The lookup gives null for an unknown number, which must be refused here because c is
    // dereferenced from the next step on.
    if (!c)
        throw UsageError("--category must be 1 to 17");
    auto items = BuildFormulaList(*c, units);
    if (json) {
        out << "{\"category\":" << c->number << ",\"caption\":" << JsonString(c->caption)
            << ",\"prefix\":" << JsonString(c->keyPrefix) << ",\"units\":\"" << unitsName(units)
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
    // Units are parsed before the choice of list, so a bad value is refused even when only
    // categories, which do not use units, are printed.
    Units units = ParseUnits(args.option("--units"));
    if (auto category = args.option("--category"))
        printFormulaList(out, ParseInt(*category, "--category"), units, args.flag("--json"));
    else
        printCategories(out, args.flag("--json"));
    return 0;
}

} // namespace velquor::cli
