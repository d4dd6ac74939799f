#include "ProgramStart.h"

namespace Launch {

bool IsPassingStartError(DWORD error)
{
    switch (error) {
    // The system short of memory, handles, threads or quota for the moment:
    // other processes end and give theirs back.
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_MAX_THRDS_REACHED:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NONPAGED_SYSTEM_RESOURCES:
    case ERROR_PAGED_SYSTEM_RESOURCES:
    case ERROR_WORKING_SET_QUOTA:
    case ERROR_PAGEFILE_QUOTA:
    case ERROR_COMMITMENT_LIMIT:
    // The image or a library held by another process (a build writing it, a
    // scanner reading it) until that process lets go.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    // Whoever answers is busy or not ready yet, and says to try again.
    case ERROR_BUSY:
    case ERROR_NOT_READY:
    case ERROR_NETWORK_BUSY:
    case ERROR_RETRY:
    case ERROR_TIMEOUT:
        return true;
    default:
        return false;
    }
}

StartOutcome StartWithRetries(const StartAttempt& attempt, const StartPause& pause, const StartRetries& retries)
{
    StartOutcome outcome{attempt(), 1};
    DWORD pauseMs = retries.firstPauseMs;
    while (outcome.error != ERROR_SUCCESS && IsPassingStartError(outcome.error) &&
           outcome.attempts < retries.attempts) {
        pause(pauseMs, outcome.error);
        pauseMs *= 2;
        outcome.error = attempt();
        ++outcome.attempts;
    }
    return outcome;
}

} // namespace Launch
