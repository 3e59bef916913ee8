#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velquor::cli {

// A usage error: exit status 2, the reason on stderr.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Any other failure: exit status 1, the reason on stderr.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments of one verb: positionals, flags (--json) and options with a
// value (--units metric), which may repeat (--set 1=0.7 --set 2=3).
class Args {
public:
    Args(const std::vector<std::string>& arguments, const std::vector<std::string>& flags,
         const std::vector<std::string>& options);

    const std::vector<std::string>& positionals() const { return positionals_; }
    bool flag(const std::string& name) const;
    std::optional<std::string> option(const std::string& name) const; // the last one given
    std::vector<std::string> all(const std::string& name) const;

private:
    std::vector<std::string> positionals_;
    std::vector<std::string> flags_;
    std::vector<std::pair<std::string, std::string>> options_;
};

int ParseInt(const std::string& text, const std::string& what);

} // namespace velquor::cli
