// Runs that cannot be completed: standard input that cannot be read, standard output that cannot
// be written, and memory that runs out. Each ends with status 1 and one line on standard error
// that names the first failure.

#include "survey_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>

namespace {

struct FailureCase {
    std::string name;
    RunOptions options;
    std::string out;
    std::string err;
};

void PrintTo(const FailureCase& failure, std::ostream* os) {
    *os << failure.name;
}

class Failure : public testing::TestWithParam<FailureCase> {};

TEST_P(Failure, EndsWithStatusOneAndOneLineThatNamesIt) {
    const FailureCase& failure = GetParam();
    const RunResult result = runSurvey(failure.options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.out, failure.out);
    EXPECT_EQ(result.err, failure.err);
    EXPECT_EQ(result.exitCode, 1);
}

const std::string fiveCounts = "1\n2\n3\n4\n5\n";

RunOptions readFrom(const std::string& path, int flags) {
    RunOptions options;
    options.stdinPath = path;
    options.stdinFlags = flags;
    return options;
}

RunOptions closedStdin() {
    RunOptions options;
    options.closeStdin = true;
    return options;
}

// The answers are on their way, but none has come when the program first reads.
RunOptions nonBlockingPipeAnsweredLate() {
    RunOptions options;
    options.nonBlockingStdin = true;
    options.holdInputBack = true;
    return options;
}

INSTANTIATE_TEST_SUITE_P(ReadError, Failure,
                         testing::Values(FailureCase{"directory", readFrom("/", O_RDONLY), question("North") + "\n",
                                                     diagnostic("unreadable", EISDIR)},
                                         FailureCase{"write_only", readFrom("/dev/null", O_WRONLY),
                                                     question("North") + "\n", diagnostic("unreadable", EBADF)},
                                         FailureCase{"closed", closedStdin(), question("North") + "\n",
                                                     diagnostic("unreadable", EBADF)},
                                         FailureCase{"non_blocking_pipe_answered_late", nonBlockingPipeAnsweredLate(),
                                                     question("North") + "\n", diagnostic("unreadable", EAGAIN)}),
                         [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

RunOptions toFullDevice(const std::string& input, bool endless) {
    RunOptions options;
    options.input = input;
    options.endlessInput = endless;
    options.stdoutPath = "/dev/full";
    return options;
}

RunOptions closedStdout(const std::string& input) {
    RunOptions options;
    options.input = input;
    options.closeStdout = true;
    return options;
}

RunOptions toGoneReaderIgnoringSigpipe(const std::string& input, bool endless) {
    RunOptions options;
    options.input = input;
    options.endlessInput = endless;
    options.stdoutReaderGone = true;
    options.ignoreSigpipe = true;
    return options;
}

// Endless refused answers never let the survey end by itself: only the failed write can.
INSTANTIATE_TEST_SUITE_P(
    WriteError, Failure,
    testing::Values(
        FailureCase{"full_device_endless_refusals", toFullDevice("abc\n", true), "", diagnostic("unwritable", ENOSPC)},
        FailureCase{"gone_reader_endless_refusals", toGoneReaderIgnoringSigpipe("abc\n", true), "",
                    diagnostic("unwritable", EPIPE)},
        FailureCase{"full_device_complete_survey", toFullDevice(fiveCounts, false), "",
                    diagnostic("unwritable", ENOSPC)},
        FailureCase{"closed_complete_survey", closedStdout(fiveCounts), "", diagnostic("unwritable", EBADF)},
        FailureCase{"gone_reader_complete_survey", toGoneReaderIgnoringSigpipe(fiveCounts, false), "",
                    diagnostic("unwritable", EPIPE)},
        // Input ends too, but only after the output has failed.
        FailureCase{"full_device_no_input", toFullDevice("", false), "", diagnostic("unwritable", ENOSPC)}),
    [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

// Standard output a file that fills up: the run ends at the first write that fails, and the
// message names the reason of the failure that ended it, not that of a call made after it (the
// failed read's, then the write that ends the open question line; the write's, where standard
// input is no terminal).
struct FullFileCase {
    std::string name;
    RunOptions options;
    std::string fits; // what fits in the file
    std::string err;
};

void PrintTo(const FullFileCase& full, std::ostream* os) {
    *os << full.name;
}

class FullFile : public testing::TestWithParam<FullFileCase> {};

TEST_P(FullFile, TheMessageNamesTheFailureThatEndedTheRun) {
    const std::string path = testing::TempDir() + "accident-survey-full-" + GetParam().name;
    std::ofstream(path).close();
    RunOptions options = GetParam().options;
    options.stdoutPath = path;
    options.fileSizeLimit = GetParam().fits.size();
    const RunResult result = runSurvey(options);
    std::ifstream file(path);
    std::ostringstream written;
    written << file.rdbuf();
    std::remove(path.c_str());

    EXPECT_EQ(written.str(), GetParam().fits);
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(result.exitCode, 1);
}

RunOptions answered(const std::string& input) {
    RunOptions options;
    options.input = input;
    return options;
}

std::string questionsAndFirstReportLine() {
    const std::string wholeReport = report("South", "1");
    return everyQuestion() + wholeReport.substr(0, wholeReport.find('\n') + 1);
}

INSTANTIATE_TEST_SUITE_P(Writes, FullFile,
                         testing::Values(FullFileCase{"after_the_first_report_line", answered("3\n1\n4\n1\n5\n"),
                                                      questionsAndFirstReportLine(), diagnostic("unwritable", EFBIG)},
                                         FullFileCase{"after_the_first_question_with_input_a_directory",
                                                      readFrom("/", O_RDONLY), question("North"),
                                                      diagnostic("unreadable", EISDIR)}),
                         [](const testing::TestParamInfo<FullFileCase>& param) { return param.param.name; });

TEST(WriteError, ReaderThatGoesAwayEndsTheProgramBySigpipe) {
    RunOptions options;
    options.input = "abc\n";
    options.endlessInput = true;
    options.stdoutReaderGone = true;
    const RunResult result = runSurvey(options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, SIGPIPE);
    EXPECT_EQ(result.err, "");
}

// The least address space in which the program runs a survey of short answers.
unsigned long smallestWorkingLimit() {
    unsigned long failing = 1UL << 20U;
    unsigned long working = 1UL << 30U;
    while (working - failing > (1UL << 16U)) {
        RunOptions options;
        options.input = fiveCounts;
        options.memoryLimit = failing + (working - failing) / 2;
        (runSurvey(options).exitCode == 0 ? working : failing) = options.memoryLimit;
    }
    return working;
}

void expectOutOfMemory(const RunResult& result) {
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.out, question("North") + "\n");
    EXPECT_EQ(result.err, diagnostic("out-of-memory"));
    EXPECT_EQ(result.exitCode, 1);
}

TEST(OutOfMemory, ALongAnswerLineEndsTheRunWithADiagnostic) {
#ifdef ACCIDENT_SURVEY_PROGRAM_SANITIZED
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#endif
    const unsigned long base = smallestWorkingLimit();
    // The standard library grows a string's capacity by doubling it from 15, so a line of this
    // length fills its string exactly: reading it takes one and a half times its length at the
    // peak, and the parser's copy of it one length more. The limits below run out of memory
    // while the line is read (up to 1.5) and while it is copied (above 1.5).
    const unsigned long length = 15UL << 19U;
    RunOptions options;
    options.input = std::string(length, '1') + "\n" + fiveCounts;
    for (const double share : {0.25, 1.0, 1.4, 1.6, 1.9}) {
        SCOPED_TRACE("limit: " + std::to_string(share) + " times the line's length beyond the least");
        options.memoryLimit = base + static_cast<unsigned long>(share * static_cast<double>(length));
        expectOutOfMemory(runSurvey(options));
    }
}

} // namespace
