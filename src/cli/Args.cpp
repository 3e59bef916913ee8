/*
 * Sorts a verb's arguments into positionals, flags and options with values, then answers queries
 * on them. The constructor does the checking against the names the verb accepts, so an unknown
 * option or a missing value throws UsageError before any query can run.
 */
#include "cli/Args.h"

#include <algorithm>

namespace velquor::cli {

Args::Args(const std::vector<std::string>& arguments, const std::vector<std::string>& flags,
           const std::vector<std::string>& options) {
    auto known = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // A lone "--" is kept as a positional and does not end the options.
        if (a.rfind("--", 0) != 0 || a == "--") {
            positionals_.push_back(a);
        } else if (known(flags, a)) {
            flags_.push_back(a);
        } else if (known(options, a)) {
            if (i + 1 >= arguments.size())
                throw UsageError(a + " needs a value");
            // The next argument is taken as it stands, even if it starts with "--", and ++i keeps
            // it from being read again.
            options_.emplace_back(a, arguments[++i]);
        } else {
            throw UsageError("unknown option " + a);
        }
    }
}

bool Args::flag(const std::string& name) const {
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

std::optional<std::string> Args::option(const std::string& name) const {
    std::optional<std::string> value;
    for (const auto& [n, v] : options_)
        if (n == name)
            value = v;
    return value;
}

std::vector<std::string> Args::all(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [n, v] : options_)
        if (n == name)
            values.push_back(v);
    return values;
}

int ParseInt(const std::string& text, const std::string& what) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        throw UsageError(what + " must be a whole number, not \"" + text + "\"");
    }
    // std::stoi stops at the first character it cannot use: "12abc" gives 12 with used at 2, not
    // 5.
    if (used != text.size())
        throw UsageError(what + " must be a whole number, not \"" + text + "\"");
    return value;
}

} // namespace velquor::cli
