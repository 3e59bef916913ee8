/*
 * Pins what the formula evaluator returns: the text and title of one message and, on success, the
 * number itself. EvaluateFormula gets the formula and a callback that supplies the entered text
 * for a name. Case tables feed it with working formulas, failing steps and chains at the length
 * limit, and single tests cover refused formulas and the helpers that filter characters and list
 * names. The title tells the outcomes apart: "Formula Creator" for an answer, "Velquor" for a
 * failing step, "Formula Creator Error" for a refused formula.
 */
#include "tools/formulacreator/FormulaEvaluator.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <pthread.h>

namespace velquor::formulacreator {
namespace {

struct EvalCase {
    const char* name;
    const char* formula;
    // Entered texts by name, not numbers, because reading them is part of what is tested: "3kg"
    // counts as 3 and "2,5" as 2, so their product is 6.
    std::map<std::string, std::string> values;
    const char* text; // the one message box's text
};

void PrintTo(const EvalCase& c, std::ostream* os) {
    *os << c.name;
}

// A name that the case does not list gets an empty text instead of an exception, so a slip in a
// table shows up as a wrong message text.
Evaluation evaluate(const EvalCase& c) {
    return EvaluateFormula(c.formula, [&](const std::string& name) {
        auto found = c.values.find(name);
        return found == c.values.end() ? std::string() : found->second;
    });
}

std::string rowName(const testing::TestParamInfo<EvalCase>& info) {
    return info.param.name;
}

class Answers : public testing::TestWithParam<EvalCase> {};

TEST_P(Answers, ShowTheAnswerWithItsTitle) {
    Evaluation result = evaluate(GetParam());
    // The text also checks the rounding of every step to 15 digits: 1/3 becomes 0.333333333333333,
    // and times 3 that is 0.999999999999999, not 1.
    EXPECT_EQ(result.text, GetParam().text);
    EXPECT_EQ(result.title, "Formula Creator");
    EXPECT_TRUE(result.answer.has_value());
}

// Grouping decides the expected numbers. 10-4-1 is 5 from the left, but would be 7 from the right;
// 2^3^2 is 2^9 = 512 from the right, but would be 64 from the left. A sign in the formula is
// applied after the power, so -a^b with 3 and 2 is -9, while an entered value of -3 squared is 9.
// a~b is the b-th root of a and binds before the product: 2*16~4 is 2*2 = 4.
const EvalCase kAnswersCases[] = {
    // precedence and associativity
    EvalCase{
        "WorkedExample", "a+b*c^d", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "2"}}, "Answer: 19"},
    EvalCase{"MinusGroupsFromTheLeft", "a-b-c", {{"a", "10"}, {"b", "4"}, {"c", "1"}}, "Answer: 5"},
    EvalCase{"DivideGroupsFromTheLeft", "a/b/c", {{"a", "8"}, {"b", "4"}, {"c", "2"}}, "Answer: 1"},
    EvalCase{
        "DivideThenTimesLeftToRight", "a/b*c", {{"a", "8"}, {"b", "4"}, {"c", "2"}}, "Answer: 4"},
    EvalCase{
        "PlusAndMinusLeftToRight", "a-b+c", {{"a", "10"}, {"b", "4"}, {"c", "1"}}, "Answer: 7"},
    EvalCase{"TimesBeforeMinus", "a-b*c", {{"a", "10"}, {"b", "4"}, {"c", "2"}}, "Answer: 2"},
    EvalCase{
        "PowerGroupsFromTheRight", "a^b^c", {{"a", "2"}, {"b", "3"}, {"c", "2"}}, "Answer: 512"},
    EvalCase{"PowerBeforeDivide", "a/b^c", {{"a", "18"}, {"b", "3"}, {"c", "2"}}, "Answer: 2"},
    // signs
    EvalCase{"LeadingMinusIsASign", "-a", {{"a", "5"}}, "Answer: -5"},
    EvalCase{"LeadingPlusIsASign", "+a", {{"a", "5"}}, "Answer: 5"},
    EvalCase{"SignAfterTimes", "a*-b", {{"a", "3"}, {"b", "2"}}, "Answer: -6"},
    EvalCase{"MinusMinus", "a--b", {{"a", "3"}, {"b", "2"}}, "Answer: 5"},
    EvalCase{"SignBindsLooserThanPower", "-a^b", {{"a", "3"}, {"b", "2"}}, "Answer: -9"},
    EvalCase{"SignedExponent", "a^-b", {{"a", "2"}, {"b", "1"}}, "Answer: 0.5"},
    EvalCase{"NegativeValueSquared", "a^b", {{"a", "-3"}, {"b", "2"}}, "Answer: 9"},
    // roots
    EvalCase{"SquareRoot", "a~b", {{"a", "9"}, {"b", "2"}}, "Answer: 3"},
    EvalCase{"CubeRootRoundsToThree", "a~b", {{"a", "27"}, {"b", "3"}}, "Answer: 3"},
    EvalCase{"OddRootOfANegative", "a~b", {{"a", "-8"}, {"b", "3"}}, "Answer: -2"},
    EvalCase{
        "RootBindsTighterThanTimes", "a*b~c", {{"a", "2"}, {"b", "16"}, {"c", "4"}}, "Answer: 4"},
    EvalCase{
        "RootOfAPowerFromTheRight", "a~b^c", {{"a", "64"}, {"b", "3"}, {"c", "1"}}, "Answer: 4"},
    // names and values
    EvalCase{"NameUsedTwice", "a*a", {{"a", "3"}}, "Answer: 9"},
    EvalCase{"NameUsedTwiceInASum", "a*b+a", {{"a", "2"}, {"b", "3"}}, "Answer: 8"},
    EvalCase{"OneName", "a", {{"a", "7.25"}}, "Answer: 7.25"},
    EvalCase{"OneLongName", "Velocity", {{"Velocity", "-12"}}, "Answer: -12"},
    EvalCase{"NamesAreCaseSensitive", "a+A", {{"a", "1"}, {"A", "2"}}, "Answer: 3"},
    EvalCase{"LeadingNumericPartOfAValue", "a*b", {{"a", "3kg"}, {"b", "2,5"}}, "Answer: 6"},
    EvalCase{"ValueWithoutNumberIsZero", "a+b", {{"a", "abc"}, {"b", "1"}}, "Answer: 1"},
    // 15 significant digits
    EvalCase{"EveryStepRoundsTo15Digits",
             "a/b*b",
             {{"a", "1"}, {"b", "3"}},
             "Answer: 0.999999999999999"},
    EvalCase{"AnswerShows15Digits", "a/b", {{"a", "2"}, {"b", "3"}}, "Answer: 0.666666666666667"},
    EvalCase{"BinaryNoiseRoundsAway", "a+b", {{"a", "0.1"}, {"b", "0.2"}}, "Answer: 0.3"},
    EvalCase{"LargeAnswerInExponentForm", "a*b", {{"a", "1E10"}, {"b", "1E10"}}, "Answer: 1E+20"}};
INSTANTIATE_TEST_SUITE_P(Evaluator, Answers, testing::ValuesIn(kAnswersCases), rowName);

class Failures : public testing::TestWithParam<EvalCase> {};

// A failing step shows its message and then no answer at all.
TEST_P(Failures, ShowTheFailingStepAndNoAnswer) {
    Evaluation result = evaluate(GetParam());
    EXPECT_EQ(result.text, GetParam().text);
    EXPECT_EQ(result.title, "Velquor");
    EXPECT_FALSE(result.answer.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Evaluator, Failures,
    testing::Values(
        EvalCase{"DivisionByZero", "a/b", {{"a", "1"}, {"b", "0"}}, "11 Division by zero -> 1/0"},
        EvalCase{"ZeroByZero", "a/b", {{"a", "0"}, {"b", "0"}}, "11 Division by zero -> 0/0"},
        EvalCase{"ZeroToANegativePower",
                 "a^b",
                 {{"a", "0"}, {"b", "-1"}},
                 "11 Division by zero -> 0^-1"},
        EvalCase{"ZerothRoot", "a~b", {{"a", "4"}, {"b", "0"}}, "11 Division by zero -> 4~0"},
        EvalCase{"FirstFailingStepWins",
                 "a/b+c/b",
                 {{"a", "5"}, {"b", "0"}, {"c", "1"}},
                 "11 Division by zero -> 5/0"},
        EvalCase{"ProductOverflows",
                 "a*b",
                 {{"a", "1E200"}, {"b", "1E200"}},
                 "6 Overflow -> 1E+200*1E+200"},
        EvalCase{"PowerOverflows", "a^b", {{"a", "10"}, {"b", "400"}}, "6 Overflow -> 10^400"},
        EvalCase{"LargestNumberRoundsPastTheRange",
                 "a*b",
                 {{"a", "1.7976931348623157E308"}, {"b", "1"}},
                 "6 Overflow -> 1.79769313486232E+308*1"},
        EvalCase{"NegativeToAFractionalPower",
                 "a^b",
                 {{"a", "-8"}, {"b", "0.5"}},
                 "5 Invalid procedure call or argument -> -8^0.5"},
        EvalCase{"EvenRootOfANegative",
                 "a~b",
                 {{"a", "-4"}, {"b", "2"}},
                 "5 Invalid procedure call or argument -> -4~2"},
        EvalCase{
            "EndsWithAnOperator", "a+", {{"a", "3"}}, "5 Invalid procedure call or argument -> 3+"},
        EvalCase{
            "EndsWithASign", "a*-", {{"a", "3"}}, "5 Invalid procedure call or argument -> 3*-"},
        EvalCase{"TwoOperatorsInARow",
                 "a*/b",
                 {{"a", "3"}, {"b", "2"}},
                 "5 Invalid procedure call or argument -> 3*/"},
        EvalCase{
            "BeginsWithTimes", "*a", {{"a", "3"}}, "5 Invalid procedure call or argument -> *"},
        EvalCase{"OperatorsOnly", "+", {}, "5 Invalid procedure call or argument -> +"}),
    rowName);

// Long chains, as a list file can bring them: the evaluator keeps its pending
// operators on the heap, so even a formula at the length limit runs on a stack
// far smaller than a thread's usual one.
struct LongChain {
    const char* name;
    std::string formula;
    const char* text;
};

void PrintTo(const LongChain& c, std::ostream* os) {
    *os << c.name;
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Names aa, ab, ..., all distinct, joined by "+": one row per name.
std::string distinctNamesSum(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += i ? "+" : "";
        // The third letter, i / 676, moves on once the first two have run through their 26 × 26
        // pairs: 0 gives aaa, 1 gives aba, 26 gives baa and 676 gives aab. Names stay distinct
        // letters for counts up to 17,576.
        text += static_cast<char>('a' + i / 26 % 26);
        text += static_cast<char>('a' + i % 26);
        text += static_cast<char>('a' + i / 676);
    }
    return text;
}

// Uses a pthread because std::thread has no setting for the stack size. With 256 KB, one nested
// call per operator would have only about 26 bytes each at 10,000 levels, so an evaluator that
// recursed along the chain would crash here.
Evaluation evaluateOnSmallStack(const std::string& formula) {
    // A thread function takes a single pointer, so input and result travel together in this
    // struct.
    struct Job {
        const std::string* formula;
        Evaluation result;
    } job{&formula, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    // Captures nothing, because only then does a lambda convert to the plain function pointer that
    // pthread_create takes.
    auto body = [](void* data) -> void* {
        auto* j = static_cast<Job*>(data);
        j->result = EvaluateFormula(*j->formula, [](const std::string&) { return "1"; });
        return nullptr;
    };
    EXPECT_EQ(pthread_create(&thread, &attributes, body, &job), 0);
    // The thread works on job and formula, which belong to this call and its caller, so it has to
    // end before the result is read and the function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return job.result;
}

class LongChains : public testing::TestWithParam<LongChain> {};

TEST_P(LongChains, AtTheLimitAnswerOnASmallStack) {
    // Guards the table: if the limit changes, a chain with a fixed count, such as the 2500 names,
    // fails here instead of quietly testing a shorter formula.
    ASSERT_EQ(GetParam().formula.size(), kMaxFormulaLength);
    Evaluation result = evaluateOnSmallStack(GetParam().formula);
    EXPECT_EQ(result.text, GetParam().text);
}

// Each formula is exactly 10,000 characters long. The power chain is 1 + 2 * 4,999 + 1, and its
// last operator lacks an operand, so the whole chain is read before it fails. The root chain is 2
// * 4,999 plus the two-letter name aa. The sum is one sign, 2,500 names of three letters and 2,499
// plus signs.
INSTANTIATE_TEST_SUITE_P(
    Evaluator, LongChains,
    testing::Values(
        // a*-(-(-...a)) with 9,997 signs: odd, so the product is negative
        LongChain{"SignsInARow", "a*" + repeated("-", kMaxFormulaLength - 3) + "a", "Answer: -1"},
        LongChain{"PowersFromTheRight", "a" + repeated("^a", (kMaxFormulaLength - 1) / 2) + "^",
                  "5 Invalid procedure call or argument -> 1^"},
        LongChain{"RootsFromTheRight", repeated("a~", kMaxFormulaLength / 2 - 1) + "aa",
                  "Answer: 1"},
        LongChain{"SumOfDistinctNames", "+" + distinctNamesSum(2500), "Answer: 2500"}),
    [](const testing::TestParamInfo<LongChain>& info) { return std::string(info.param.name); });

TEST(Evaluator, RefusesAFormulaOverTheLengthLimit) {
    // Two formulas far over the limit and one just a single character over it; the last is one
    // plain name, so nothing but its length can be the reason.
    for (const std::string& formula :
         {"a*" + repeated("-", 65000) + "a", repeated("a^", 65000) + "a",
          std::string(kMaxFormulaLength + 1, 'a')}) {
        Evaluation result = EvaluateFormula(formula, [](const std::string&) { return "2"; });
        EXPECT_EQ(result.text, "The formula is longer than 10000 characters; the Formula "
                               "Creator does not work with formulas that long.");
        EXPECT_EQ(result.title, "Formula Creator Error");
        EXPECT_FALSE(result.answer.has_value());
    }
}

// A formula taken from a list file may hold what the formula box refuses.
TEST(Evaluator, RefusesACharacterTheFormulaCannotHold) {
    Evaluation result = EvaluateFormula("a*2", [](const std::string&) { return "1"; });
    EXPECT_EQ(result.text, "The character '2' cannot be used in the formula.");
    EXPECT_EQ(result.title, "Formula Creator Error");
    EXPECT_FALSE(result.answer.has_value());
}

// The refused character comes back as text, not as a char, because in UTF-8 it can take several
// bytes: é is returned whole with both, and can be put into the message as it is.
TEST(CharacterFilter, FindsTheFirstRefusedCharacter) {
    EXPECT_EQ(FirstRefusedCharacter("aZ+-*/^~b"), std::nullopt);
    EXPECT_EQ(FirstRefusedCharacter("a 2"), " ");
    EXPECT_EQ(FirstRefusedCharacter("a(b"), "(");
    EXPECT_EQ(FirstRefusedCharacter("a,b"), ",");
    EXPECT_EQ(FirstRefusedCharacter("v\xC3\xA9"), "\xC3\xA9"); // é, one character
    EXPECT_EQ(RefusedCharacterMessage("2"), "The character '2' cannot be used in the formula.");
}

TEST(FormulaVariables, OneRowPerDistinctNameInOrderOfFirstAppearance) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(FormulaVariables("Vi^Vf/d"), (Names{"Vi", "Vf", "d"}));
    EXPECT_EQ(FormulaVariables("a*b+a"), (Names{"a", "b"}));
    EXPECT_EQ(FormulaVariables("b-a*b~a"), (Names{"b", "a"}));
    EXPECT_EQ(FormulaVariables("x+X"), (Names{"x", "X"}));
    // An unfinished formula still yields its names; whether it can be calculated shows only in the
    // evaluation.
    EXPECT_EQ(FormulaVariables("-a+"), (Names{"a"}));
    EXPECT_EQ(FormulaVariables("+*"), Names{});
    EXPECT_EQ(FormulaVariables(""), Names{});
}

} // namespace
} // namespace velquor::formulacreator
