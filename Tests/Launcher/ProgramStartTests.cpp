// launch.exe's start of its program: which CreateProcessW failures are tried
// again, how often and after which pauses, with a scripted series of attempt
// results in place of CreateProcessW and the pauses recorded, not slept.
#include "ProgramStart.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ErrorCase
{
    DWORD error;
    bool passing;
};

class StartErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(StartErrorTest, OnlyAPassingReasonIsTriedAgain)
{
    EXPECT_EQ(GetParam().passing, Launch::IsPassingStartError(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, StartErrorTest,
    ::testing::Values(
        // Short of resources for the moment, or the image held by another process.
        ErrorCase{ERROR_NOT_ENOUGH_MEMORY, true}, ErrorCase{ERROR_OUTOFMEMORY, true},
        ErrorCase{ERROR_NO_SYSTEM_RESOURCES, true}, ErrorCase{ERROR_COMMITMENT_LIMIT, true},
        ErrorCase{ERROR_TOO_MANY_OPEN_FILES, true}, ErrorCase{ERROR_SHARING_VIOLATION, true},
        ErrorCase{ERROR_LOCK_VIOLATION, true}, ErrorCase{ERROR_BUSY, true}, ErrorCase{ERROR_RETRY, true},
        // What stays so: trying again would only delay the report.
        ErrorCase{ERROR_SUCCESS, false}, ErrorCase{ERROR_FILE_NOT_FOUND, false},
        ErrorCase{ERROR_PATH_NOT_FOUND, false}, ErrorCase{ERROR_ACCESS_DENIED, false},
        ErrorCase{ERROR_BAD_EXE_FORMAT, false}, ErrorCase{ERROR_EXE_MACHINE_TYPE_MISMATCH, false},
        ErrorCase{ERROR_INVALID_PARAMETER, false}, ErrorCase{ERROR_DIRECTORY, false},
        ErrorCase{0xDEADBEEF, false}));

// CreateProcessW's results in turn (ERROR_SUCCESS: started), and what the
// start did with them.
class StartRetriesTest : public ::testing::Test
{
protected:
    Launch::StartOutcome Start(std::vector<DWORD> results, Launch::StartRetries retries = {})
    {
        size_t next = 0;
        auto attempt = [&]() -> DWORD {
            EXPECT_LT(next, results.size()) << "an attempt after the last scripted one";
            return next < results.size() ? results[next++] : ERROR_SUCCESS;
        };
        auto pause = [&](DWORD milliseconds, DWORD error) {
            pauses.push_back(milliseconds);
            pauseErrors.push_back(error);
        };
        Launch::StartOutcome outcome = Launch::StartWithRetries(attempt, pause, retries);
        EXPECT_EQ(static_cast<size_t>(outcome.attempts), next) << "attempts made and counted differ";
        return outcome;
    }

    std::vector<DWORD> pauses;
    std::vector<DWORD> pauseErrors;
};

TEST_F(StartRetriesTest, AStartThatSucceedsAtOnceNeitherPausesNorRetries)
{
    Launch::StartOutcome outcome = Start({ERROR_SUCCESS});
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), outcome.error);
    EXPECT_EQ(1, outcome.attempts);
    EXPECT_TRUE(pauses.empty());
}

TEST_F(StartRetriesTest, ALastingFailureIsReportedAfterOneAttempt)
{
    Launch::StartOutcome outcome = Start({ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), outcome.error);
    EXPECT_EQ(1, outcome.attempts);
    EXPECT_TRUE(pauses.empty());
}

TEST_F(StartRetriesTest, APassingFailureIsTriedAgainAfterPausesThatDouble)
{
    Launch::StartOutcome outcome =
        Start({ERROR_NOT_ENOUGH_MEMORY, ERROR_SHARING_VIOLATION, ERROR_SUCCESS}, {5, 100});
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), outcome.error);
    EXPECT_EQ(3, outcome.attempts);
    EXPECT_EQ((std::vector<DWORD>{100, 200}), pauses);
    // Each pause is told the failure it waits out (launch.exe reports it).
    EXPECT_EQ((std::vector<DWORD>{ERROR_NOT_ENOUGH_MEMORY, ERROR_SHARING_VIOLATION}), pauseErrors);
}

TEST_F(StartRetriesTest, PassingFailuresGiveUpAfterTheLastAttempt)
{
    Launch::StartOutcome outcome = Start({ERROR_BUSY, ERROR_BUSY, ERROR_BUSY, ERROR_OUTOFMEMORY}, {4, 50});
    EXPECT_EQ(static_cast<DWORD>(ERROR_OUTOFMEMORY), outcome.error);
    EXPECT_EQ(4, outcome.attempts);
    EXPECT_EQ((std::vector<DWORD>{50, 100, 200}), pauses);
}

TEST_F(StartRetriesTest, ALastingFailureAfterAPassingOneEndsTheRetries)
{
    Launch::StartOutcome outcome = Start({ERROR_NO_SYSTEM_RESOURCES, ERROR_BAD_EXE_FORMAT});
    EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_EXE_FORMAT), outcome.error);
    EXPECT_EQ(2, outcome.attempts);
    EXPECT_EQ(1u, pauses.size());
}

TEST_F(StartRetriesTest, TheDefaultTriesAFewTimesWithinAboutTwoSeconds)
{
    Launch::StartOutcome outcome = Start(std::vector<DWORD>(5, ERROR_LOCK_VIOLATION));
    EXPECT_EQ(5, outcome.attempts);
    DWORD total = 0;
    for (DWORD pause : pauses)
        total += pause;
    EXPECT_GE(total, 1000u);
    EXPECT_LE(total, 2000u);
}

} // namespace
