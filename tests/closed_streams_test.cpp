// Standard streams that a POSIX shell can close or point at a full device.

#include "survey_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first read fails, so North is the only region asked about; the newline after its question is
// the program ending the open line before it reports.
TEST(ClosedStreams, ClosedStandardInputEndsTheSurveyAtOnce) {
    RunOptions options;
    options.closeStdin = true;
    const RunResult result = runSurvey(options);
    EXPECT_EQ(result.out, question("North") + "\n");
    EXPECT_EQ(result.err, inputEnded);
    EXPECT_EQ(result.exitCode, 1);
}

// One valid count for each of the five regions, so input cannot run out and only the output can
// make the run fail.
const std::string fiveCounts = "1\n2\n3\n4\n5\n";
const std::string notWritten = "accident-survey: could not write to standard output\n";

TEST(ClosedStreams, ReportThatCannotBeWrittenIsAFailure) {
    RunOptions full;
    full.input = fiveCounts;
    // This device opens normally but refuses each write with ENOSPC, whereas a closed descriptor
    // gives EBADF.
    full.stdoutPath = "/dev/full";
    RunOptions closed;
    closed.input = fiveCounts;
    closed.closeStdout = true;

    for (const RunOptions& options : {full, closed}) {
        const RunResult result = runSurvey(options);
        EXPECT_EQ(result.err, notWritten);
        EXPECT_EQ(result.exitCode, 1);
    }
}

} // namespace
