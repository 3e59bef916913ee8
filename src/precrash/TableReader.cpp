/*
 * Reads a pre-crash table from text, either returning it with every used value checked or
 * returning refusals and no table. The first line that is neither blank nor a comment is the
 * header, which fixes the separator, the channel of each column and the time column. The next line
 * settles the units, and may be a units row or already the first sample. Each later line is split,
 * checked field by field and then stored. Reader holds the state of one pass, and later steps rely
 * on what earlier ones decided: times need the scale, speed limits need the unit.
 */
#include "precrash/TableReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace velquor::precrash {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// How the fields of a line are separated, decided once from the header.
enum class Separator { Comma, Tab, Blanks };

// A tab wins over a comma, because names in a tabbed header may contain commas; blanks are the
// fallback when neither occurs.
Separator SeparatorOf(std::string_view header) {
    if (header.find('\t') != std::string_view::npos)
        return Separator::Tab;
    if (header.find(',') != std::string_view::npos)
        return Separator::Comma;
    return Separator::Blanks;
}

// A comma-separated line; a field in double quotes may hold commas ("Speed,
// vehicle indicated (MPH)"), and a doubled quote inside it stands for one.
std::vector<std::string> SplitCommas(std::string_view line) {
    // Starts with one empty field so that there is a current field to append to; "a,,b" then gives
    // three fields, the middle one empty.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Has to be tested before the single quote, or the pair would close and reopen the field
        // and the quote itself would be lost. The field "a ""b"", c" in its outer quotes reads as
        // a "b", c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Neighbouring separators give an empty field, so an omitted value keeps its place and is reported
// under its own column.
std::vector<std::string> SplitOn(std::string_view line, char separator) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == separator)
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

// Fields separated by runs of blanks; with `twoOrMore`, by runs of at least
// two, so that a header's names may hold single blanks ("Time (sec)").
std::vector<std::string> SplitBlanks(std::string_view line, bool twoOrMore) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::string_view trimmed = Trim(line);
    while (i < trimmed.size()) {
        std::size_t end = i;
        while (end < trimmed.size()) {
            // With twoOrMore, a blank ends the field only if another follows: "Time (sec)  Speed
            // (mph)" gives two fields, where the plain rule would give four.
            if (Blank(trimmed[end]) &&
                (!twoOrMore || (end + 1 < trimmed.size() && Blank(trimmed[end + 1]))))
                break;
            ++end;
        }
        fields.emplace_back(trimmed.substr(i, end - i));
        i = end;
        // Skips the whole run of blanks, so this form cannot yield an empty field: a value left
        // out moves the later ones one column to the left.
        while (i < trimmed.size() && Blank(trimmed[i]))
            ++i;
    }
    return fields;
}

std::vector<std::string> SplitFields(std::string_view line, Separator separator, bool header) {
    std::vector<std::string> fields;
    switch (separator) {
    case Separator::Comma:
        fields = SplitCommas(line);
        break;
    case Separator::Tab:
        fields = SplitOn(line, '\t');
        break;
    case Separator::Blanks:
        // The wider rule applies only to a header that has a double blank somewhere; "Time Speed"
        // is still split at its single blank. Sample lines are split at every run of blanks.
        fields = SplitBlanks(line, header && Contains(std::string(Trim(line)), "  "));
        break;
    }
    for (std::string& field : fields)
        field = std::string(Trim(field));
    return fields;
}

// What a header names, by the words download reports use for it.
std::optional<Channel> ChannelNamed(const std::string& header) {
    const std::string h = Lower(header);
    // The order of these tests decides headers that match several words. "Antilock brake" must be
    // caught here, before "brake" claims it.
    if (Contains(h, "abs") || Contains(h, "anti-lock") || Contains(h, "antilock"))
        return Channel::Abs;
    if (Contains(h, "steer"))
        return Channel::Steering;
    // Stands before the pedal test, so that "Brake pedal" is the brake and not the accelerator.
    if (Contains(h, "brake"))
        return Channel::ServiceBrake;
    // Before the engine: reports call the pedal "Engine throttle, % full".
    if (Contains(h, "accelerator") || Contains(h, "throttle") || Contains(h, "pedal"))
        return Channel::Accelerator;
    if (Contains(h, "rpm") || Contains(h, "engine"))
        return Channel::EngineRpm;
    // Comes before the time test, because a unit such as "m/sec" contains "sec". The bare "v" must
    // be the whole name or be followed by a blank, since the letter occurs in many other words.
    if (Contains(h, "speed") || Contains(h, "velocity") || h == "v" || h.rfind("v ", 0) == 0)
        return Channel::Speed;
    if (Contains(h, "sample") || Contains(h, "index") || Contains(h, "frame"))
        return Channel::SampleNumber;
    if (Contains(h, "time") || Contains(h, "sec") || h == "t" || h == "s")
        return Channel::Time;
    // A column that matches nothing is kept in the list but its values are neither checked nor
    // stored.
    return std::nullopt;
}

// A whole field as a finite number, read without the process locale.
std::optional<double> FieldNumber(std::string_view field) {
    field = Trim(field);
    // from_chars does not accept a leading plus sign, so "+5" would otherwise be refused.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value,
                                              std::chars_format::general);
    // The end test refuses "12 km" and the like, where from_chars stops after a valid beginning.
    // It also parses "inf" and "nan", which the last test turns away.
    if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A switch channel's field: on/off, 1/0, yes/no, true/false, any case.
std::optional<double> FieldSwitch(std::string_view field) {
    // Compares the whole word, not a part of it, so "inactive" is not taken for "active"; a number
    // such as "1.0" is no switch value either.
    const std::string f = Lower(Trim(field));
    for (const char* on : {"on", "1", "yes", "true", "active", "engaged"})
        if (f == on)
            return 1.0;
    for (const char* off : {"off", "0", "no", "false", "inactive", "not engaged", "non-engaged"})
        if (f == off)
            return 0.0;
    return std::nullopt;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Reads the table line by line, collecting refusals; nothing of it survives
// a single one.
class Reader {
public:
    explicit Reader(const ReadOptions& options) : options_(options) {}

    ReadResult read(std::string_view text) {
        // Checked before any line is split, so an oversized text costs no parsing.
        if (text.size() > kLargestTableBytes) {
            const Refusal tooLarge = TooLargeRefusal(text.size());
            refuse(tooLarge.line, tooLarge.reason);
            return finish();
        }
        std::size_t lineNumber = 0;
        std::size_t start = 0;
        // The comparison includes the end of the text, so a last line without a line end is read
        // too. After a final line end this gives one more, empty line, which readLine skips.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            ++lineNumber;
            readLine(lineNumber, text.substr(start, end - start));
            start = end + 1;
        }
        if (!headerRead_)
            refuse(0, "the text holds no table: no header line naming the columns");
        else if (table_.time.empty() && refusals_.empty())
            refuse(0, "the table holds no samples");
        return finish();
    }

private:
    // The list given to the caller is capped and the rest only counted, so a table wrong on every
    // line does not produce a message for each.
    void refuse(std::size_t line, std::string reason) {
        if (result_.refusals.size() < kMostRefusalsListed)
            result_.refusals.push_back({line, std::move(reason)});
        else
            ++result_.refusalsNotListed;
        // Recorded even past the cap. readSample and finish judge by this vector; judged by the
        // capped list, a bad line after the cap would look accepted.
        refusals_.push_back(line);
    }

    // Moves the members out, so a Reader serves a single read. After any refusal the half-filled
    // table stays behind and the result has none.
    ReadResult finish() {
        if (refusals_.empty())
            result_.table = std::move(table_);
        return std::move(result_);
    }

    void readLine(std::size_t number, std::string_view line) {
        const std::string_view trimmed = Trim(line);
        // Skipped lines still count towards the line number, so refusals point at the line as the
        // user sees it.
        if (trimmed.empty() || trimmed.front() == '#')
            return;
        if (!headerRead_) {
            // Set before the header is parsed: a header that is refused is not followed by another
            // attempt on the next line. The later lines are then ignored, which keeps one bad
            // header from causing a refusal for each sample.
            headerRead_ = true;
            separator_ = SeparatorOf(trimmed);
            readHeader(number, SplitFields(trimmed, separator_, true));
        } else if (headerUsable_) {
            const std::vector<std::string> fields = SplitFields(trimmed, separator_, false);
            if (!unitsDecided_) {
                // Some reports give the units on a line of their own under the names.
                unitsDecided_ = true;
                // The units can be settled only here, when the line under the header is known, and
                // must be settled before any sample is scaled or checked against the speed limit.
                const bool unitsRow = isUnitsRow(fields);
                decideUnits(unitsRow ? &fields : nullptr);
                headerUsable_ = refusals_.empty();
                // A units row is used up at this point; any other line falls through and is read
                // as the first sample.
                if (unitsRow || !headerUsable_)
                    return;
            }
            readSample(number, fields);
        }
    }

    // A line under the header that names units ("sec", "MPH", "%") rather
    // than giving values: its time holds a letter and no field it would read
    // is a number (so "inf,50" stays a sample, and is refused as one).
    bool isUnitsRow(const std::vector<std::string>& fields) const {
        if (timeColumn_ >= fields.size())
            return false;
        const std::string& time = fields[timeColumn_];
        // A time without letters is a sample. A letter alone does not settle it, as "1e-1" has one
        // too, so the loop below also looks for fields that parse as numbers.
        if (!std::any_of(time.begin(), time.end(),
                         [](unsigned char c) { return std::isalpha(c) != 0; }))
            return false;
        for (std::size_t c = 0; c < fields.size() && c < table_.columns.size(); ++c)
            if (table_.columns[c].channel && FieldNumber(fields[c]))
                return false;
        return true;
    }

    void decideUnits(const std::vector<std::string>* unitsRow) {
        auto unitOf = [&](std::size_t column) {
            return unitsRow && column < unitsRow->size() ? (*unitsRow)[column] : std::string();
        };
        // Applies only to a column of times; for sample numbers the scale already holds the
        // interval from readHeader and must not be replaced. A time of 500 under "Time (ms)"
        // becomes 0.5 s.
        if (table_.columns[timeColumn_].channel == Channel::Time &&
            Contains(Lower(table_.columns[timeColumn_].header + " " + unitOf(timeColumn_)), "ms"))
            timeScale_ = 0.001; // "Time (ms)", "msec"
        for (std::size_t c = 0; c < table_.columns.size(); ++c)
            if (table_.columns[c].channel == Channel::Speed)
                decideSpeedUnit(table_.columns[c].header + " " + unitOf(c));
    }

    void readHeader(std::size_t number, const std::vector<std::string>& names) {
        std::optional<std::size_t> timeColumn;
        for (std::size_t c = 0; c < names.size(); ++c) {
            const std::optional<Channel> channel = ChannelNamed(names[c]);
            table_.columns.push_back({names[c], channel});
            if (!channel)
                continue;
            // Compares with each column to the left, so a repeated channel is refused at its
            // second place. Two columns of one channel would otherwise both be appended to the
            // same vector.
            for (std::size_t before = 0; before < c; ++before)
                if (sameQuantity(table_.columns[before].channel, *channel))
                    refuse(number, "two columns hold " + std::string(ChannelName(*channel)) + ": " +
                                       Quoted(names[before]) + " and " + Quoted(names[c]));
            if (*channel == Channel::Time || *channel == Channel::SampleNumber)
                timeColumn = c;
        }
        if (!timeColumn) {
            refuse(number, "no column of time or sample numbers in the header");
            return;
        }
        // The column was chosen because its channel was set, so the optional holds a value here.
        const Channel timeChannel = *table_.columns[*timeColumn].channel;
        if (timeChannel == Channel::SampleNumber && !options_.sampleRateHz)
            refuse(number, "the time is given as sample numbers: state the sample rate");
        // At 5 samples per second the scale is 0.2, and sample number -25 becomes -5 s.
        if (timeChannel == Channel::SampleNumber && options_.sampleRateHz)
            timeScale_ = 1.0 / *options_.sampleRateHz;
        timeColumn_ = *timeColumn;
        headerLine_ = number;
        // Also false after a refused pair of columns, although a time column was found.
        headerUsable_ = refusals_.empty();
        // Done for a column of times as well: a stated rate then sets the spacing that addTime
        // expects, instead of the first two samples.
        if (options_.sampleRateHz)
            table_.sampleInterval = 1.0 / *options_.sampleRateHz;
    }

    // Time and sample numbers are one quantity: a table gives one of them.
    static bool sameQuantity(const std::optional<Channel>& a, Channel b) {
        // Both fill the one time vector, so a table with a column of each would add two times per
        // sample.
        auto timeLike = [](Channel c) { return c == Channel::Time || c == Channel::SampleNumber; };
        return a && (*a == b || (timeLike(*a) && timeLike(b)));
    }

    // The speed unit the header (and a units line under it) names, or the
    // one stated; both, and disagreeing, is refused.
    void decideSpeedUnit(const std::string& names) {
        const std::optional<SpeedUnit> named = SpeedUnitNamed(names);
        // A unit stated by the user does not override the header; it may only agree with it or
        // fill in for a missing one.
        if (named && options_.speedUnit && *named != *options_.speedUnit) {
            refuse(headerLine_, "the header gives the speed in " +
                                    std::string(SpeedUnitName(*named)) + " but " +
                                    SpeedUnitName(*options_.speedUnit) + " was stated");
        } else if (named) {
            table_.speedUnit = *named;
            table_.speedUnitFromHeader = true;
        } else if (options_.speedUnit) {
            table_.speedUnit = *options_.speedUnit;
        } else {
            refuse(headerLine_, "the header " + Quoted(std::string(Trim(names))) +
                                    " names no speed unit: state it (km/h, mph, m/s or ft/s)");
        }
    }

    void readSample(std::size_t number, const std::vector<std::string>& fields) {
        // At the limit the line is refused, not dropped, so a table that is too long is turned
        // away and never shortened.
        if (table_.time.size() == kMostSamples) {
            refuse(number, "more than " + std::to_string(kMostSamples) + " samples");
            return;
        }
        // Too many fields leave it unclear which value belongs to which column. Too few are dealt
        // with per column below, since a missing field matters only where the column is read.
        if (fields.size() > table_.columns.size()) {
            refuse(number, std::to_string(fields.size()) + " values, but the header names " +
                               std::to_string(table_.columns.size()) + " columns");
            return;
        }
        // Comparing this count after the loop tells whether the line had a refusal. The loop goes
        // on past a bad field, so that all bad fields of a line are reported together.
        const std::size_t refusedBefore = refusals_.size();
        std::vector<std::pair<Channel, double>> values;
        for (std::size_t c = 0; c < table_.columns.size(); ++c) {
            const ColumnRead& column = table_.columns[c];
            if (!column.channel)
                continue;
            if (c >= fields.size() || fields[c].empty()) {
                refuse(number, "no value in the column " + Quoted(column.header));
                continue;
            }
            if (auto value = checkedValue(number, column, fields[c]))
                values.emplace_back(*column.channel, *value);
        }
        // Values are stored only once the whole line has passed, so that each channel gains one
        // value per sample. addTime can still refuse after this and leave the vectors unequal, but
        // the table is then discarded by finish.
        if (refusals_.size() != refusedBefore)
            return;
        for (const auto& [channel, value] : values) {
            if (channel == Channel::Time || channel == Channel::SampleNumber)
                addTime(number, value * timeScale_);
            else
                table_.values(channel).push_back(value);
        }
    }

    std::optional<double> checkedValue(std::size_t number, const ColumnRead& column,
                                       const std::string& field) {
        const Channel channel = *column.channel;
        const bool isSwitch = channel == Channel::ServiceBrake || channel == Channel::Abs;
        const std::optional<double> value = isSwitch ? FieldSwitch(field) : FieldNumber(field);
        if (!value) {
            refuse(number, Quoted(field) + " in the column " + Quoted(column.header) +
                               (isSwitch ? " is not on or off" : " is not a number"));
            return std::nullopt;
        }
        // Needs the value in its own unit, so it can run only after the parse; the message quotes
        // the field as the user wrote it.
        if (auto why = implausible(channel, *value)) {
            refuse(number, Quoted(field) + " in the column " + Quoted(column.header) + ": " + *why);
            return std::nullopt;
        }
        return value;
    }

    // Gives the reason a value cannot be right, or nothing. The messages spell the limits out in
    // words, so changing a constant means changing its message too.
    std::optional<std::string> implausible(Channel channel, double value) const {
        switch (channel) {
        case Channel::Speed: {
            // The limit is in km/h, whatever unit the column uses: 250 mph is 250 * 0.44704 * 3.6
            // = 402.3 km/h and is refused, while 250 km/h passes.
            const double kmh = value * MetresPerSecondPer(table_.speedUnit) * 3.6;
            if (value < 0 || kmh > kHighestSpeedKmh)
                return "a speed must lie within 0 .. 400 km/h";
            break;
        }
        case Channel::Accelerator:
            if (value < 0 || value > 100)
                return std::string("the accelerator must lie within 0 .. 100 %");
            break;
        case Channel::EngineRpm:
            if (value < 0 || value > kHighestRpm)
                return std::string("engine speed must lie within 0 .. 20000 rpm");
            break;
        case Channel::Steering:
            if (std::fabs(value) > kLargestSteeringDegrees)
                return std::string("steering must lie within -3600 .. 3600 degrees");
            break;
        // Switches can only be 0 or 1 by now, and times are judged in addTime, after scaling.
        default:
            break;
        }
        return std::nullopt;
    }

    // Times rise strictly and, unless an irregular spacing was stated, keep
    // the spacing of the first two samples (or the stated rate's). Printed
    // times are rounded: a spacing within a thousandth of the interval is the
    // same one.
    void addTime(std::size_t number, double time) {
        // Compares the scaled time, so the limit is in seconds for millisecond and sample-number
        // columns too.
        if (std::fabs(time) > kLongestTimeSeconds) {
            refuse(number, "the time " + timeText(time) + " s lies beyond a day of the trigger");
            return;
        }
        if (!table_.time.empty()) {
            const double step = time - table_.time.back();
            // Equal times are refused as well as falling ones.
            if (!(step > 0)) {
                refuse(number, "the time " + timeText(time) + " s does not rise after " +
                                   timeText(table_.time.back()) + " s");
                return;
            }
            if (!options_.irregularSpacing) {
                // The interval is set once, by the second sample, and later steps are measured
                // against it and not against the step before; slow changes in spacing therefore
                // cannot creep through.
                if (!table_.sampleInterval)
                    table_.sampleInterval = step;
                const double expected = *table_.sampleInterval;
                // For an interval of 0.1 s the margin is 0.0001 s: a step of 0.10005 s passes and
                // one of 0.102 s is refused.
                if (std::fabs(step - expected) > 1e-3 * expected) {
                    refuse(number, "the time " + timeText(time) + " s is " + timeText(step) +
                                       " s after the one before, not " + timeText(expected) +
                                       " s as the samples are spaced");
                    return;
                }
            }
        }
        table_.time.push_back(time);
    }

    static std::string timeText(double seconds) {
        char digits[32];
        // The shortest form of a double takes at most 24 characters, so the buffer suffices and
        // the error code need not be looked at.
        const auto end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
        return std::string(digits, end);
    }

    ReadOptions options_;
    PrecrashTable table_;
    ReadResult result_;
    std::vector<std::size_t> refusals_; // every refused line, listed or not
    Separator separator_ = Separator::Comma;
    // These three flags move from false to true in the order of the passes; headerUsable_ alone
    // can fall back, when deciding the units brings a refusal.
    bool headerRead_ = false;
    bool headerUsable_ = false;
    bool unitsDecided_ = false; // at the first line under the header
    std::size_t timeColumn_ = 0;
    std::size_t headerLine_ = 0;
    // Stays 1 for seconds. readHeader sets it for sample numbers and decideUnits for milliseconds,
    // both before the first sample is stored.
    double timeScale_ = 1.0; // seconds per unit of the time column
};

} // namespace

// Takes a plain byte count, so the refusal can be made from a size alone, without the text at
// hand.
Refusal TooLargeRefusal(std::uintmax_t bytes) {
    return {0, "the text holds " + std::to_string(bytes) +
                   " bytes, more than a pre-crash table's " + std::to_string(kLargestTableBytes)};
}

ReadResult ReadPrecrashTable(std::string_view text, const ReadOptions& options) {
    ReadResult result = Reader(options).read(text);
    // A stated rate sets the interval in readHeader even when the spacing is irregular. It is
    // cleared here, since addTime did not check the steps against it.
    if (result.table && options.irregularSpacing)
        result.table->sampleInterval.reset();
    return result;
}

} // namespace velquor::precrash
