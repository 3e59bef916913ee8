/*
 * Turns the verdict on a record into one line of text for display, or into nothing when the record
 * did not fail. The status chooses the finding to describe, the first whose kind equals it, and
 * that finding's kind and field choose the wording. Stored and expected texts are shortened on the
 * way if they read as numbers. A line that carries a finding or a reason passes through ShownText
 * last, so the bound covers the whole line. The functions share no state and can be called in any
 * order.
 */
#include "verify/VerdictBanner.h"

#include "base/Utf8Text.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace velquor {

namespace {

constexpr const char* kFailed = "Verification failed: ";
constexpr const char* kDash = " \u2014 ";
// A figure is shown to this many significant digits, more only where two
// figures would otherwise read alike.
constexpr int kShownDigits = 6;
// 17 significant digits tell any two different doubles apart, so the search for a distinct pair
// can stop here.
constexpr int kAllDigits = 17;

// The whole text must be one finite number: "65 mm", an empty text, "inf" and "nan" all give none
// and are shown as text.
std::optional<double> numberIn(const std::string& text) {
    double x = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(x))
        return std::nullopt;
    return x;
}

std::string digits(double x, int precision) {
    char text[40];
    const auto end =
        std::to_chars(text, text + sizeof text, x, std::chars_format::general, precision).ptr;
    return std::string(text, end);
}

// "(none)" reads "none" in a sentence.
std::string plain(const std::string& text) {
    // Only the outer brackets go, and "()" stays as it is because nothing would be left.
    if (text.size() > 2 && text.front() == '(' && text.back() == ')')
        return text.substr(1, text.size() - 2);
    return text;
}

// The stored and the expected figure, short, yet never two equal texts for
// two different numbers.
std::pair<std::string, std::string> shortened(const std::string& stored,
                                              const std::string& expected) {
    const std::optional<double> a = numberIn(stored), b = numberIn(expected);
    std::pair<std::string, std::string> shown{plain(stored), plain(expected)};
    // Stored 62.5923 and computed 62.59234 both read 62.5923 at six digits, so a seventh is tried
    // and the second becomes 62.59234. Equal numbers run to the last precision and stay alike.
    for (int precision = kShownDigits; precision <= kAllDigits; ++precision) {
        if (a)
            shown.first = digits(*a, precision);
        if (b)
            shown.second = digits(*b, precision);
        // With only one number there is nothing to tell apart, so six digits are enough.
        if (!a || !b || shown.first != shown.second)
            break;
    }
    return shown;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// What one finding means, after its kind's name.
std::string detail(const VerdictFinding& finding) {
    const auto [stored, expected] = shortened(finding.stored, finding.expected);
    switch (finding.kind) {
    case VerdictStatus::ResultDiffers:
        return "stored " + stored + ", computed " + expected;
    case VerdictStatus::UncertaintyDiffers:
        return finding.field + " stored " + stored + ", computed " + expected;
    case VerdictStatus::FormulasAltered:
        return finding.field + " reads " + quoted(stored) + ", its calculation row " +
               quoted(expected);
    case VerdictStatus::HashMismatch:
        return "the calculation row was changed after it was stored";
    case VerdictStatus::ChainBroken:
        if (finding.field == "PreviousHash")
            return "a record before this one was removed, inserted or moved";
        if (finding.field == "Formulas")
            return "its calculation row has no record";
        if (finding.field == "Calculations")
            return "it has no calculation row, although records before it have";
        break;
    default:
        break;
    }
    // Uses the finding's own texts, not the shortened ones, so "(null)" keeps its brackets here.
    return finding.field + " is " + quoted(finding.stored) + ", expected " +
           quoted(finding.expected);
}

bool failed(VerdictStatus status) {
    return status != VerdictStatus::Ok && status != VerdictStatus::NotVerifiable;
}

} // namespace

std::optional<std::string> VerdictBanner(const RecordVerdict& verdict) {
    if (!failed(verdict.status))
        return std::nullopt;
    const std::string banner = kFailed + StatusText(verdict.status);
    for (const VerdictFinding& finding : verdict.findings)
        if (finding.kind == verdict.status)
            return ShownText(banner + kDash + detail(finding));
    // Without a finding of that kind, the line names the status alone.
    return banner;
}

std::map<std::int64_t, std::string> VerdictBanners(const std::vector<RecordVerdict>& verdicts) {
    std::map<std::int64_t, std::string> banners;
    for (const RecordVerdict& verdict : verdicts)
        if (auto banner = VerdictBanner(verdict))
            banners.emplace(verdict.record, std::move(*banner));
    return banners;
}

std::string UncheckedBanner(const std::string& why) {
    return ShownText(std::string(kFailed) + "the file could not be checked" + kDash + why);
}

} // namespace velquor
