// The survey at a pipe: its exact standard output, standard error and exit status.

#include "survey_program.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// The largest 32-bit signed integer, kept as text because it is both typed as an answer and looked
// for in the report.
const std::string largest = "2147483647";

// Starts at index 1 because the answer tests write North's question themselves, once or twice
// depending on whether its first answer is refused.
std::string questionsAfterNorth() {
    std::string text;
    for (std::size_t i = 1; i < surveyRegions.size(); ++i) {
        text += question(surveyRegions[i]);
    }
    return text;
}

// An answer line given for North, and what the survey makes of it.
struct AnswerCase {
    // Without its newline, which the test adds.
    std::string line;
    // Being empty is what sends the test down the refusal path, so an accepted case must always
    // give its count, "0" included.
    std::string accepted; // the count it yields, or empty when refused
    std::string refusal;  // the message when refused
};

// Printed quoted and escaped, so that a tab, a carriage return or an empty line can be seen in a
// failure.
void PrintTo(const AnswerCase& answer, std::ostream* os) {
    *os << testing::PrintToString(answer.line);
}

// A character of an answer line as a case's name spells it.
std::string characterName(char c) {
    // gtest allows only letters, digits and underscores in a case's name, so the signs and blanks
    // need words. A character without a word of its own here becomes "byte", and two lines that
    // differ only in such characters would clash.
    switch (c) {
    case ' ':
        return "space";
    case '\t':
        return "tab";
    case '\r':
        return "cr";
    case '+':
        return "plus";
    case '-':
        return "minus";
    case '.':
        return "dot";
    default:
        // The cast is needed because isalnum is undefined for a negative value other than EOF,
        // which a high byte in a signed char would be.
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ? std::string(1, c) : "byte";
    }
}

// A case's name, from its line: runs of letters and digits as they are, the other characters by
// name, each part apart.
std::string lineName(const testing::TestParamInfo<AnswerCase>& info) {
    // The line "  -1 apples" becomes space_space_minus_1_space_apples. An empty line gets the name
    // "empty", since gtest refuses an empty one.
    std::string name;
    bool inWord = false;
    for (const char c : info.param.line) {
        const bool wordCharacter = std::isalnum(static_cast<unsigned char>(c)) != 0;
        // An underscore goes before every part but the first, and is left out only between two
        // letters or digits in a row, so "42" stays one part.
        if (!name.empty() && !(wordCharacter && inWord)) {
            name += '_';
        }
        name += characterName(c);
        inWord = wordCharacter;
    }
    return name.empty() ? "empty" : name;
}

class AnswerLine : public testing::TestWithParam<AnswerCase> {};

// The other regions all answer with the largest count, so North (first on a tie) is always
// reported, with the count its answer yielded, or with the largest count given on the retry.
TEST_P(AnswerLine, IsAcceptedOrRefusedWithItsMessage) {
    const AnswerCase& answer = GetParam();
    std::string input = answer.line + "\n";
    std::string expected = question("North");
    // A refused line costs one more input line and one more question. For "-4" the input is -4 and
    // then five times the largest count, and North is asked twice with the refusal between.
    if (answer.accepted.empty()) {
        input += largest + "\n";
        expected += answer.refusal + question("North");
    }
    for (std::size_t i = 1; i < surveyRegions.size(); ++i) {
        input += largest + "\n";
    }
    expected += questionsAfterNorth() + report("North", answer.accepted.empty() ? largest : answer.accepted);

    const RunResult result = runSurvey(input);
    // closingPause is given the real output to work out the expected ending, while all that stands
    // before it is fixed text.
    EXPECT_EQ(result.out, expected + closingPause(result.out));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

// The number is read from the front of the line and ends at the first character that cannot
// continue it: "3.9" gives 3, "0x1A" gives 0 and "1e5" gives 1. What follows is ignored, so the
// carriage return of "42\r" does no harm.
INSTANTIATE_TEST_SUITE_P(Accepted, AnswerLine,
                         testing::Values(AnswerCase{"7", "7", ""}, AnswerCase{"  12", "12", ""},
                                         AnswerCase{"\t9", "9", ""}, AnswerCase{"+7", "7", ""},
                                         AnswerCase{"007", "7", ""}, AnswerCase{"0", "0", ""},
                                         AnswerCase{"-0", "0", ""}, AnswerCase{"5 apples", "5", ""},
                                         AnswerCase{"3.9", "3", ""}, AnswerCase{"0x1A", "0", ""},
                                         AnswerCase{"42\r", "42", ""}, AnswerCase{"8-", "8", ""},
                                         AnswerCase{"2147483647", "2147483647", ""}, AnswerCase{"1e5", "1", ""}),
                         lineName);

// -2147483648 is the lowest value that still fits a 32-bit integer, so it is refused as negative.
// One lower is out of range and gets the other message.
INSTANTIATE_TEST_SUITE_P(Negative, AnswerLine,
                         testing::Values(AnswerCase{"-4", "", negativeNumber},
                                         AnswerCase{"  -1 apples", "", negativeNumber},
                                         AnswerCase{"-2147483648", "", negativeNumber}),
                         lineName);

// A digit must come straight after the optional sign, which rules out "- 4", "+-5" and ".5".
// Numbers too large or too small for the integer are refused with this same message, whatever
// their sign.
INSTANTIATE_TEST_SUITE_P(NotANumber, AnswerLine,
                         testing::Values(AnswerCase{"", "", notANumber}, AnswerCase{"   ", "", notANumber},
                                         AnswerCase{"\r", "", notANumber}, AnswerCase{"abc", "", notANumber},
                                         AnswerCase{"a12", "", notANumber}, AnswerCase{"- 4", "", notANumber},
                                         AnswerCase{"+", "", notANumber}, AnswerCase{"--5", "", notANumber},
                                         AnswerCase{"+-5", "", notANumber}, AnswerCase{".5", "", notANumber},
                                         AnswerCase{"2147483648", "", notANumber},
                                         AnswerCase{"-2147483649", "", notANumber},
                                         AnswerCase{"99999999999999999999999", "", notANumber}),
                         lineName);

// A whole survey, answered line by line.
struct RunCase {
    // Used as the gtest case name, so it must be unique in the suite and hold only letters, digits
    // and underscores.
    std::string name;
    std::string input;
    std::string dialogue; // everything before the report
    std::string region;
    std::string total;
    std::vector<std::string> arguments;
};

// Without this, gtest would show the struct as raw bytes.
void PrintTo(const RunCase& run, std::ostream* os) {
    *os << run.name;
}

class WholeRun : public testing::TestWithParam<RunCase> {};

TEST_P(WholeRun, ReportsTheFirstRegionWithTheFewestAccidents) {
    const RunCase& run = GetParam();
    RunOptions options;
    options.input = run.input;
    options.arguments = run.arguments;

    const RunResult result = runSurvey(options);
    EXPECT_EQ(result.out, run.dialogue + report(run.region, run.total) + closingPause(result.out));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

// In refusals_then_a_tie, 4 goes to North, abc and -2 are refused for South, then 1, 1, 6 and 3
// fill the rest; South and East tie at 1 and South comes first. In
// negative_then_text_in_one_region, everyQuestion brings North's third question with it. A last
// line without a newline still counts as an answer.
INSTANTIATE_TEST_SUITE_P(
    Surveys, WholeRun,
    testing::Values(
        RunCase{"refusals_then_a_tie",
                "4\nabc\n-2\n1\n1\n6\n3\n",
                question("North") + question("South") + notANumber + question("South") + negativeNumber +
                    question("South") + question("East") + question("West") + question("Central"),
                "South",
                "1",
                {}},
        RunCase{"negative_then_text_in_one_region",
                "-1\nx\n5\n6\n7\n8\n9\n",
                question("North") + negativeNumber + question("North") + notANumber + everyQuestion(),
                "North",
                "5",
                {}},
        RunCase{"two_regions_tie", "5\n3\n3\n9\n4\n", everyQuestion(), "South", "3", {}},
        RunCase{"last_region_lowest", "2\n2\n2\n2\n1\n", everyQuestion(), "Central", "1", {}},
        RunCase{"all_equal", "8\n8\n8\n8\n8\n", everyQuestion(), "North", "8", {}},
        RunCase{"all_zero", "0\n0\n0\n0\n0\n", everyQuestion(), "North", "0", {}},
        RunCase{"first_of_two_zeros", "3\n5\n0\n0\n2\n", everyQuestion(), "East", "0", {}},
        RunCase{"a_single_accident", "9\n9\n9\n1\n9\n", everyQuestion(), "West", "1", {}},
        RunCase{"largest_counts",
                largest + "\n" + largest + "\n" + largest + "\n2147483646\n" + largest + "\n",
                everyQuestion(),
                "West",
                "2147483646",
                {}},
        RunCase{"last_line_without_newline", "1\n2\n3\n4\n5", everyQuestion(), "North", "1", {}},
        RunCase{"crlf_line_ends", "6\r\n5\r\n4\r\n3\r\n2\r\n", everyQuestion(), "Central", "2", {}},
        RunCase{"arguments_ignored", "5\n3\n3\n9\n4\n", everyQuestion(), "South", "3", {"--help", "-v", "North", "0"}}),
    [](const testing::TestParamInfo<RunCase>& param) { return param.param.name; });

// Input that ends before all five counts are accepted.
struct EarlyEndCase {
    std::string name;
    std::string input;
    std::string dialogue; // what stands before the newline that ends the open question
};

void PrintTo(const EarlyEndCase& run, std::ostream* os) {
    *os << run.name;
}

class EarlyEnd : public testing::TestWithParam<EarlyEndCase> {};

TEST_P(EarlyEnd, StopsWithStatusOneAndNoReport) {
    const EarlyEndCase& run = GetParam();
    const RunResult result = runSurvey(run.input);
    // Tells a program still waiting for input apart from one that ended with the wrong output or
    // status.
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, run.dialogue + "\n");
    EXPECT_EQ(result.err, inputEnded);
    EXPECT_EQ(result.exitCode, 1);
}

// After four counts the fifth question is already open, so the whole set of questions is expected.
// Blanks without a newline are still a line and are refused before the end is noticed, whereas
// input that stops right after a newline brings no further refusal.
INSTANTIATE_TEST_SUITE_P(Inputs, EarlyEnd,
                         testing::Values(EarlyEndCase{"no_input", "", question("North")},
                                         EarlyEndCase{"after_one_count", "3\n", question("North") + question("South")},
                                         EarlyEndCase{"after_four_counts", "3\n4\n5\n6\n", everyQuestion()},
                                         EarlyEndCase{"after_refusals_only", "abc\n-1\n",
                                                      question("North") + notANumber + question("North") +
                                                          negativeNumber + question("North")},
                                         EarlyEndCase{"after_a_blank_last_line", "3\n  ",
                                                      question("North") + question("South") + notANumber +
                                                          question("South")}),
                         [](const testing::TestParamInfo<EarlyEndCase>& param) { return param.param.name; });

} // namespace
