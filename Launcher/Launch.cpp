// launch.exe PROGRAM: runs PROGRAM with the command line in the environment
// variable KX_RUN_COMMAND_LINE taken whole, waits for it and ends with its
// exit code. scripts/run starts the updater through it, because Wine builds a
// program's command line from separate arguments and quotes them its own way:
// through launch.exe the program sees exactly what a user would type after
// its name on Windows, quotes and all.
//
// The exit code also goes, as a decimal number on one line, to the file named
// by KX_RUN_EXIT_CODE_FILE when that is set. Wine ends with codes of its own
// when it fails (53 for a program it cannot find, for one), which the shell
// cannot tell from a program's; the file is written only by launch.exe, so
// scripts/run takes a code from there and knows that an empty file means that
// Wine or launch.exe failed.
//
// Exit codes of its own, each with its reason on standard error:
//   126  no program given
//   127  the program did not start (a start that fails for a passing reason
//        is tried again a few times first: ProgramStart.h)
//   124  the program's end or its exit code could not be read
//   255  the program ended with a code the shell would see cut to its low
//        byte: an exception's (0xC0000000 and up: 0xC0000005 would be 5, a
//        status answer of the updater) or any other above 255
// Both variables are removed from the environment the program inherits.
#include "ProgramStart.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kNoProgramExitCode = 126;
constexpr int kNotStartedExitCode = 127;
constexpr int kUnknownEndExitCode = 124;
constexpr int kCutExitCode = 255;
// Exit codes from here up are exception codes (error severity), not a
// program's answer.
constexpr DWORD kFirstExceptionCode = 0xC0000000;
// The shell sees only an exit code's low byte.
constexpr DWORD kLargestShellExitCode = 255;

// The value of environment variable `name` (empty when unset), removed from
// this process's environment so that the program does not inherit it.
std::wstring TakeEnvironmentVariable(const wchar_t* name)
{
    std::wstring value;
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size > 0) {
        value.resize(size);
        DWORD length = GetEnvironmentVariableW(name, &value[0], size);
        value.resize(length < size ? length : 0);
    }
    SetEnvironmentVariableW(name, nullptr);
    return value;
}

// The system's text for a GetLastError value, without its line end.
std::wstring ErrorText(DWORD error)
{
    wchar_t text[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  text, 512, nullptr);
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L' '))
        text[--length] = 0;
    return length > 0 ? std::wstring(text) : std::wstring(L"no text for it");
}

void ReportError(const wchar_t* what, const wchar_t* program, DWORD error)
{
    std::fwprintf(stderr, L"launch.exe: %ls %ls (error %lu: %ls)\n", what, program, error, ErrorText(error).c_str());
}

// Hands the exit code over to the file `path` (nothing when it is empty), so
// that the caller can tell it from Wine's own codes. A file that cannot be
// written is reported: the caller then finds no code there.
int HandOver(const std::wstring& path, int exitCode)
{
    if (path.empty())
        return exitCode;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    char line[16];
    int length = std::snprintf(line, sizeof(line), "%d\n", exitCode);
    DWORD written = 0;
    bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr) &&
              written == static_cast<DWORD>(length);
    DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE && !CloseHandle(file) && ok) {
        ok = false;
        error = GetLastError();
    }
    if (!ok)
        ReportError(L"cannot hand the exit code over in", path.c_str(), error);
    return exitCode;
}

// The command line of `program`: its quoted name, then the arguments given whole.
std::wstring CommandLineFor(const wchar_t* program, const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    return commandLine;
}

// The program writes to our standard streams (its reports go there).
STARTUPINFOW InheritedStandardStreams()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle && handle != INVALID_HANDLE_VALUE)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    return startup;
}

// Starts `program`, trying again while it fails for a passing reason; every
// failed attempt is reported. ERROR_SUCCESS once `process` holds it.
DWORD StartProgram(const wchar_t* program, std::wstring commandLine, PROCESS_INFORMATION& process)
{
    STARTUPINFOW startup = InheritedStandardStreams();
    auto attempt = [&]() -> DWORD {
        // CreateProcessW may write into the command line, so each attempt gets a fresh copy.
        std::wstring line = commandLine;
        return CreateProcessW(program, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)
                   ? ERROR_SUCCESS
                   : GetLastError();
    };
    auto pause = [&](DWORD milliseconds, DWORD error) {
        std::fwprintf(stderr, L"launch.exe: cannot start %ls yet (error %lu: %ls); trying again in %lu ms\n",
                      program, error, ErrorText(error).c_str(), milliseconds);
        Sleep(milliseconds);
    };
    Launch::StartOutcome outcome = Launch::StartWithRetries(attempt, pause);
    if (outcome.error != ERROR_SUCCESS)
        ReportError(outcome.attempts > 1 ? L"gave up starting" : L"cannot start", program, outcome.error);
    return outcome.error;
}

// Waits for the program to end and reads its exit code; false (reported)
// when either fails.
bool WaitForExitCode(const wchar_t* program, HANDLE process, DWORD& exitCode)
{
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) {
        ReportError(L"cannot wait for the end of", program, GetLastError());
        return false;
    }
    if (!GetExitCodeProcess(process, &exitCode)) {
        ReportError(L"cannot read the exit code of", program, GetLastError());
        return false;
    }
    return true;
}

// The program's exit code as the shell may see it: one above 255 would be
// cut to its low byte, so it is reported and becomes 255.
int ShellExitCode(const wchar_t* program, DWORD exitCode)
{
    if (exitCode >= kFirstExceptionCode) {
        std::fwprintf(stderr, L"launch.exe: %ls ended by exception 0x%08lX\n", program, exitCode);
        return kCutExitCode;
    }
    if (exitCode > kLargestShellExitCode) {
        std::fwprintf(stderr, L"launch.exe: %ls ended with exit code %lu (0x%08lX), more than the shell can see\n",
                      program, exitCode, exitCode);
        return kCutExitCode;
    }
    return static_cast<int>(exitCode);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring exitCodeFile = TakeEnvironmentVariable(L"KX_RUN_EXIT_CODE_FILE");
    const std::wstring arguments = TakeEnvironmentVariable(L"KX_RUN_COMMAND_LINE");
    if (argc < 2) {
        std::fwprintf(stderr, L"usage: launch.exe PROGRAM (arguments in KX_RUN_COMMAND_LINE)\n");
        return HandOver(exitCodeFile, kNoProgramExitCode);
    }
    const wchar_t* program = argv[1];
    PROCESS_INFORMATION process{};
    if (StartProgram(program, CommandLineFor(program, arguments), process) != ERROR_SUCCESS)
        return HandOver(exitCodeFile, kNotStartedExitCode);
    CloseHandle(process.hThread);
    DWORD exitCode = 0;
    const bool ended = WaitForExitCode(program, process.hProcess, exitCode);
    CloseHandle(process.hProcess);
    if (!ended)
        return HandOver(exitCodeFile, kUnknownEndExitCode);
    return HandOver(exitCodeFile, ShellExitCode(program, exitCode));
}
