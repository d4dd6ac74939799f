// How launch.exe starts its program: a CreateProcessW that fails for a reason
// that passes (the system short of memory, handles or threads for a moment, an
// image file that another process holds locked) is tried again a few times
// after a short pause that doubles each time; one that fails for a reason that
// stays (no such file, not a program, access denied) is given up at once.
// The attempt and the pause are handed in, so that the retries can be tested
// without starting programs or waiting.
#pragma once

#include <windows.h>

#include <functional>

namespace Launch {

// Whether CreateProcessW's failure with this GetLastError value may pass when
// tried again shortly. Unknown errors count as lasting: retrying them would
// only delay the report.
bool IsPassingStartError(DWORD error);

struct StartRetries
{
    int attempts = 5;          // at least 1
    DWORD firstPauseMs = 100;  // before the second attempt; doubled before each further one
};

struct StartOutcome
{
    DWORD error;  // ERROR_SUCCESS once started, else the last attempt's error
    int attempts; // how many attempts were made
};

// One attempt: ERROR_SUCCESS once the program started, else GetLastError's value.
using StartAttempt = std::function<DWORD()>;
// Waits before the next attempt; told the error that made the last one fail.
using StartPause = std::function<void(DWORD milliseconds, DWORD error)>;

// Makes attempts until one succeeds, one fails for a lasting reason, or
// retries.attempts have failed.
StartOutcome StartWithRetries(const StartAttempt& attempt, const StartPause& pause,
                              const StartRetries& retries = StartRetries());

} // namespace Launch
