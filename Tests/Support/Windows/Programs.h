// The running test program and the programs it starts: a peer program
// beside it, the real program, a Unix tool through its Z: path, or the test
// program itself with one test chosen. A child runs in the background while
// the test goes on (ChildProcess), or to its end (RunChild, RunOwnTest, which
// are a ChildProcess waited for).
#pragma once

#include <windows.h>

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace TestSystem {

// The running program's file, its folder (ending in a backslash) and its
// name without the folder and the ".exe" ("ControlLooksTests").
std::wstring ProgramPath();
std::wstring ProgramFolder();
std::wstring ProgramName();

struct ChildOptions
{
    // How long RunChild and RunOwnTest wait for the child's end.
    DWORD timeoutMs = 60000;
    // Runs this thread's messages while a wait for the child's end waits:
    // for a child that talks to a window of this thread (a clipboard owner,
    // the first instance of a program).
    bool pumpMessages = false;
    // Variables the child gets on top of this process's environment; a name
    // this process has too gets the value given here. This process's own
    // environment is never changed.
    std::vector<std::pair<std::wstring, std::wstring>> environment;
    // Names of this process's variables that the child does not get.
    std::vector<std::wstring> withoutEnvironment;
    // false: the child writes into this program's standard output and error
    // (its report lands in the test's own log). true: its standard output and
    // standard error each go into a file of their own, read with Output() and
    // Errors(), its standard input is empty, and it inherits no other handle
    // of this process. Files, not pipes: nothing a
    // child writes can ever block it, whether or not the test is waiting, and
    // a process that inherits the handles from the child (Wine starts its
    // desktop and services that way) cannot hold a wait for the output's end.
    bool captureOutput = false;
};

// What the child's end was, or that it did not come.
struct ChildRun
{
    bool started = false;
    bool ended = false;            // false when the time ran out
    DWORD exitCode = STILL_ACTIVE; // STILL_ACTIVE unless it ended
    std::string output;            // captured standard output, as written
    std::string errors;            // captured standard error, as written
};

// "ended with exit code 0x1", then the captured streams: for a test's
// failure message (`EXPECT_EQ(0u, run.exitCode) << run`).
std::ostream& operator<<(std::ostream& stream, const ChildRun& run);

// The exit code of a child that its owner ended (Terminate without a code,
// the destructor): no program of the project ends with it on its own.
constexpr UINT kTerminatedExitCode = 0xDEAD;

// One child program, started when the object is made and owned by it: the
// test waits for its end, asks whether it runs, ends it, reads its exit code
// and its captured output. No test leaves a process behind: the destructor
// ends a child that still runs (TerminateProcess with kTerminatedExitCode),
// waits until it is gone, and removes the files of its output; a child that
// is meant to run to its end is waited for before the object goes. (Besides
// the process itself, an orphan that writes into this program's output
// holds the test run's pipe open, and ctest waits for it.)
//
// A second process beside the test, the test program itself:
//
//     TestSystem::ChildOptions options;
//     options.environment = {{L"TAVIK8_SIM", stateFile.Path()}};
//     options.captureOutput = true;
//     TestSystem::ChildProcess child = TestSystem::StartOwnTest(L"Part.DISABLED_Run", options);
//     ASSERT_TRUE(child.Started()) << child.StartError();
//     ... what the test does while the child runs ...
//     ASSERT_TRUE(child.Wait(60000)) << child.Result();
//     EXPECT_EQ(0u, child.ExitCode()) << child.Result();
//
// A Unix program (a Z: path) starts, but Wine answers no handle for it:
// such a child cannot be followed. It is Started(), its Handle() is null, it
// is never Running(), Wait answers false at once, and its exit code stays
// STILL_ACTIVE; nothing of it is ended.
//
// One thread uses an object. It moves (the child goes with it, the object
// moved from owns none) but is not copied.
class ChildProcess
{
public:
    // Starts the program with the arguments (its quoted path is the command
    // line's first word); Started() tells whether it did.
    ChildProcess(const std::wstring& program, const std::wstring& arguments, const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return mStarted; }
    // The system's error code of a start that failed.
    DWORD StartError() const { return mStartError; }
    // The whole command line the child was given.
    const std::wstring& CommandLine() const { return mCommandLine; }
    // The process, for waits on several objects and GetProcessTimes; null
    // when it did not start, and for a Unix program.
    HANDLE Handle() const { return mProcess; }

    // false once it ended (and for a child that cannot be followed).
    bool Running() const;
    // Waits up to the time for the child's end, running this thread's
    // messages meanwhile with the option pumpMessages; true when it ended,
    // false at once for a child that cannot be followed.
    bool Wait(DWORD timeoutMs);
    // STILL_ACTIVE until it ended.
    DWORD ExitCode() const;
    // Ends a child that still runs with the exit code and waits until it is
    // gone; true when it has ended (a child that ended already keeps its
    // own exit code), false for a child that cannot be followed.
    bool Terminate(UINT exitCode = kTerminatedExitCode);

    // What the child wrote to its standard output or error so far (the
    // whole once it ended): the bytes as written, text lines ending in
    // "\r\n" for a C run-time in text mode. Empty unless captured; a C
    // run-time keeps some of it in its buffer until it flushes or ends.
    std::string Output() const;
    std::string Errors() const;

    // Where it stands now: started, ended, exit code, output so far.
    ChildRun Result() const;

private:
    void Start(const std::wstring& program, const ChildOptions& options);

    std::wstring mCommandLine;
    bool mPumpMessages = false;
    bool mStarted = false;
    HANDLE mProcess = nullptr; // null for a Unix program
    DWORD mStartError = ERROR_SUCCESS;
    std::wstring mOutputPath; // empty unless the output is captured
    std::wstring mErrorsPath;
};

// The arguments that make the test program run only the named test (a
// disabled one too: children's tests are disabled, or skip themselves
// without their variable, so that a normal run passes them over).
std::wstring OwnTestArguments(const std::wstring& test);

// The test program itself with only the named test, in the background.
ChildProcess StartOwnTest(const std::wstring& test, const ChildOptions& options = {});

// Runs the program with the arguments and waits up to options.timeoutMs for
// its end; a child still running then is ended (ended stays false, the
// exit code STILL_ACTIVE).
ChildRun RunChild(const std::wstring& program, const std::wstring& arguments, const ChildOptions& options = {});

// The test program itself with only the named test, run to its end.
ChildRun RunOwnTest(const std::wstring& test, const ChildOptions& options = {});

} // namespace TestSystem
