// The tests' runner of child programs (Support/Windows/Programs.h), with this
// test program as the child: the parts below run only in a child started by
// the tests after them, with their variable set.
#include "Support/Windows/MessageLoop.h"
#include "Support/Windows/Programs.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TestSystem::ChildOptions;
using TestSystem::ChildProcess;
using TestSystem::ChildRun;

const wchar_t kPartVariable[] = L"KX_RUNNER_TEST_PART";
const wchar_t kBytesVariable[] = L"KX_RUNNER_TEST_BYTES";
const wchar_t kReleaseVariable[] = L"KX_RUNNER_TEST_RELEASE";
const wchar_t kCodeVariable[] = L"KX_RUNNER_TEST_CODE";
const wchar_t kNamesVariable[] = L"KX_RUNNER_TEST_NAMES";
const wchar_t kHandleVariable[] = L"KX_RUNNER_TEST_HANDLE";

// A variable of this process, or nothing when it is not set.
bool ReadVariable(const std::wstring& name, std::wstring& value)
{
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0)
        return false;
    value.assign(size, L'\0');
    value.resize(GetEnvironmentVariableW(name.c_str(), &value[0], size));
    return true;
}

std::wstring Variable(const std::wstring& name)
{
    std::wstring value;
    ReadVariable(name, value);
    return value;
}

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

// Written past the C run-time (no buffer, no text mode) in pieces the size
// of a pipe's buffer.
void WriteAll(DWORD stream, const std::string& bytes)
{
    const HANDLE handle = GetStdHandle(stream);
    for (size_t at = 0; at < bytes.size();) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1 << 16));
        ASSERT_TRUE(WriteFile(handle, bytes.data() + at, piece, &written, nullptr));
        at += written;
    }
}

// Numbered lines of about the given size, so that a lost, doubled or
// reordered piece shows.
std::string NumberedLines(const char* stream, size_t bytes)
{
    std::string text;
    for (unsigned line = 0; text.size() < bytes; ++line)
        text += std::string(stream) + " line " + std::to_string(line) + "\n";
    return text;
}

// Only a child that the tests below started runs the parts.
bool StartedAsAPart()
{
    return !Variable(kPartVariable).empty();
}

// ---- The child's parts ----

TEST(ChildProcessPart, DISABLED_WritesBothStreams)
{
    if (!StartedAsAPart())
        GTEST_SKIP() << "a part of the ChildProcess tests, run in their child";
    const size_t bytes = std::stoul(Variable(kBytesVariable));
    WriteAll(STD_OUTPUT_HANDLE, NumberedLines("output", bytes));
    WriteAll(STD_ERROR_HANDLE, NumberedLines("errors", bytes));
}

// Ends with the code asked for once the test releases it.
TEST(ChildProcessPart, DISABLED_EndsWhenReleased)
{
    if (!StartedAsAPart())
        GTEST_SKIP() << "a part of the ChildProcess tests, run in their child";
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, Variable(kReleaseVariable).c_str());
    ASSERT_NE(nullptr, release);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(release, 60000));
    ExitProcess(std::stoul(Variable(kCodeVariable)));
}

TEST(ChildProcessPart, DISABLED_Hangs)
{
    if (!StartedAsAPart())
        GTEST_SKIP() << "a part of the ChildProcess tests, run in their child";
    Sleep(INFINITE);
}

// Signals the event of the test's handle, should it have been inherited.
TEST(ChildProcessPart, DISABLED_SignalsAnInheritedEvent)
{
    if (!StartedAsAPart())
        GTEST_SKIP() << "a part of the ChildProcess tests, run in their child";
    SetEvent(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::stoull(Variable(kHandleVariable)))));
}

// "NAME=value" or "NAME unset" on a line for each name of the list.
TEST(ChildProcessPart, DISABLED_ReportsItsEnvironment)
{
    if (!StartedAsAPart())
        GTEST_SKIP() << "a part of the ChildProcess tests, run in their child";
    const std::wstring names = Variable(kNamesVariable) + L",";
    std::string report;
    for (size_t at = 0, comma; (comma = names.find(L',', at)) != std::wstring::npos; at = comma + 1) {
        const std::wstring name = names.substr(at, comma - at);
        std::wstring value;
        report += Utf8(name) + (ReadVariable(name, value) ? "=" + Utf8(value) : std::string(" unset")) + "\n";
    }
    WriteAll(STD_OUTPUT_HANDLE, report);
}

// ---- The tests ----

ChildOptions PartOptions(std::vector<std::pair<std::wstring, std::wstring>> variables = {})
{
    ChildOptions options;
    options.captureOutput = true;
    options.environment = std::move(variables);
    options.environment.emplace_back(kPartVariable, L"1");
    return options;
}

// The copies of this program that this process started and that still run
// (Wine may start helpers of its own for a process, which are not counted).
std::vector<DWORD> RunningCopies()
{
    const std::wstring self = TestSystem::ProgramName() + L".exe";
    std::vector<DWORD> copies;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return copies;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == GetCurrentProcessId() &&
            CompareStringOrdinal(entry.szExeFile, -1, self.c_str(), -1, TRUE) == CSTR_EQUAL)
            copies.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return copies;
}

// A variable of this process for one test, as it was before afterwards.
class ScopedVariable
{
public:
    ScopedVariable(std::wstring name, const wchar_t* value) : mName(std::move(name))
    {
        mHad = ReadVariable(mName, mBefore);
        SetEnvironmentVariableW(mName.c_str(), value);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(mName.c_str(), mHad ? mBefore.c_str() : nullptr); }

private:
    std::wstring mName;
    std::wstring mBefore;
    bool mHad = false;
};

TEST(ChildProcess, CapturesBothStreamsWhole)
{
    // Far more than a pipe's buffer holds: a runner that waited for the end
    // before reading would wait for ever, and one that dropped a piece or
    // mixed the streams would show here.
    const size_t bytes = 1 << 20;
    const ChildRun run = TestSystem::RunOwnTest(L"ChildProcessPart.DISABLED_WritesBothStreams",
                                                PartOptions({{kBytesVariable, std::to_wstring(bytes)}}));
    ASSERT_TRUE(run.ended) << "stopped by a full pipe?";
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find(NumberedLines("output", bytes)));
    EXPECT_NE(std::string::npos, run.errors.find(NumberedLines("errors", bytes)));
    EXPECT_EQ(std::string::npos, run.output.find("errors line")) << "standard error kept apart";
    EXPECT_EQ(std::string::npos, run.errors.find("output line")) << "standard output kept apart";
    EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ] 1 test")) << "the C run-time's text too";
}

TEST(ChildProcess, ACapturedChildInheritsNoOtherHandle)
{
    // Inheriting this program's own standard output, a child would hold the
    // test run's pipe open for as long as it runs.
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    const HANDLE event = CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, event);
    const std::wstring value = std::to_wstring(reinterpret_cast<uintptr_t>(event));
    const ChildRun run = TestSystem::RunOwnTest(L"ChildProcessPart.DISABLED_SignalsAnInheritedEvent",
                                                PartOptions({{kHandleVariable, value}}));
    ASSERT_TRUE(run.ended) << run;
    EXPECT_EQ(0u, run.exitCode) << run;
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event, 0)) << "the child had the handle";
    CloseHandle(event);
}

TEST(ChildProcess, HandsItsEnvironmentToTheChildAndLeavesThisProcesssAlone)
{
    const ScopedVariable kept(L"KX_RUNNER_KEPT", L"this process");
    const ScopedVariable replaced(L"KX_RUNNER_REPLACED", L"this process");
    const ScopedVariable removed(L"KX_RUNNER_REMOVED", L"this process");
    ChildOptions options = PartOptions({
        {kNamesVariable, L"KX_RUNNER_KEPT,KX_RUNNER_REPLACED,KX_RUNNER_REMOVED,KX_RUNNER_ADDED"},
        {L"kx_runner_replaced", L"the child's"}, // names differ only in case: one variable
        {L"KX_RUNNER_ADDED", L"gr\u00FC\u00DFe \u65E5\u672C"},
    });
    options.withoutEnvironment = {L"Kx_Runner_Removed"};
    const ChildRun run = TestSystem::RunOwnTest(L"ChildProcessPart.DISABLED_ReportsItsEnvironment", options);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(0u, run.exitCode) << run;
    EXPECT_NE(std::string::npos, run.output.find("KX_RUNNER_KEPT=this process\n"
                                                 "KX_RUNNER_REPLACED=the child's\n"
                                                 "KX_RUNNER_REMOVED unset\n"
                                                 "KX_RUNNER_ADDED=gr\xC3\xBC\xC3\x9F"
                                                 "e \xE6\x97\xA5\xE6\x9C\xAC\n"))
        << run;

    EXPECT_EQ(L"this process", Variable(L"KX_RUNNER_REPLACED"));
    EXPECT_EQ(L"this process", Variable(L"KX_RUNNER_REMOVED"));
    std::wstring added;
    EXPECT_FALSE(ReadVariable(L"KX_RUNNER_ADDED", added));
}

TEST(ChildProcess, RunsInTheBackgroundUntilItEndsWithItsOwnExitCode)
{
    const std::wstring releaseName = L"Local\\KXRunnerTestRelease-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
    ASSERT_NE(nullptr, release);
    const ChildOptions options = PartOptions({{kReleaseVariable, releaseName}, {kCodeVariable, L"677"}});
    ChildProcess child = TestSystem::StartOwnTest(L"ChildProcessPart.DISABLED_EndsWhenReleased", options);
    ASSERT_TRUE(child.Started()) << child.StartError();
    EXPECT_TRUE(child.Running());
    EXPECT_FALSE(child.Wait(0));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), child.ExitCode());

    SetEvent(release);
    ASSERT_TRUE(child.Wait(60000)) << child.Result();
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(677u, child.ExitCode()) << child.Result();
    CloseHandle(release);
}

TEST(ChildProcess, TerminateEndsAHungChildWithTheCodeGiven)
{
    ChildProcess child = TestSystem::StartOwnTest(L"ChildProcessPart.DISABLED_Hangs", PartOptions());
    ASSERT_TRUE(child.Started()) << child.StartError();
    EXPECT_TRUE(child.Running());
    EXPECT_TRUE(child.Terminate(77));
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(77u, child.ExitCode());
    EXPECT_TRUE(child.Terminate(78)) << "ended already";
    EXPECT_EQ(77u, child.ExitCode()) << "an ended child keeps its exit code";
}

TEST(ChildProcess, NoChildOutlivesItsOwnerOrARunThatTimedOut)
{
    ASSERT_TRUE(RunningCopies().empty());
    {
        ChildProcess child = TestSystem::StartOwnTest(L"ChildProcessPart.DISABLED_Hangs", PartOptions());
        ASSERT_TRUE(child.Started()) << child.StartError();
        const std::vector<DWORD> theChild{GetProcessId(child.Handle())};
        // Listed once its first thread runs.
        ASSERT_TRUE(TestScreen::WaitUntil([&]() { return RunningCopies() == theChild; }, 30000));
    }
    EXPECT_TRUE(RunningCopies().empty()) << "the owner's end ended its child";

    ChildOptions briefly = PartOptions();
    briefly.timeoutMs = 100;
    const ChildRun run = TestSystem::RunOwnTest(L"ChildProcessPart.DISABLED_Hangs", briefly);
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), run.exitCode);
    EXPECT_TRUE(RunningCopies().empty()) << "the run that timed out ended its child";
}

TEST(ChildProcess, AProgramThatCannotStartSaysWhy)
{
    ChildOptions options;
    options.captureOutput = true;
    ChildProcess child(TestSystem::ProgramFolder() + L"NoSuchProgram.exe", L"", options);
    EXPECT_FALSE(child.Started());
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), child.StartError());
    EXPECT_FALSE(child.Running());
    EXPECT_FALSE(child.Wait(60000)) << "nothing to wait for";
    EXPECT_FALSE(child.Terminate());
    std::ostringstream report;
    report << child.Result();
    EXPECT_EQ("did not start", report.str());
}

TEST(ChildProcess, AUnixProgramStartsButCannotBeFollowed)
{
    // Beside this program, in the build folder: a Z: path, so its Unix path
    // is the same without the drive.
    const std::wstring file = TestSystem::ProgramFolder() + L"touched-by-a-unix-program";
    ASSERT_EQ(0u, file.rfind(L"Z:", 0)) << "the build folder is on drive Z:";
    std::wstring unixPath = file.substr(2);
    std::replace(unixPath.begin(), unixPath.end(), L'\\', L'/');
    DeleteFileW(file.c_str());
    ChildProcess touch(L"Z:\\usr\\bin\\touch", L"\"" + unixPath + L"\"");
    ASSERT_TRUE(touch.Started()) << touch.StartError();
    EXPECT_EQ(nullptr, touch.Handle()) << "Wine answers no handle for it";
    EXPECT_FALSE(touch.Running());
    EXPECT_FALSE(touch.Wait(60000));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), touch.ExitCode());
    EXPECT_TRUE(TestScreen::WaitUntil([&]() { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; },
                                      30000))
        << "it ran with its arguments";
    DeleteFileW(file.c_str());
}

} // namespace
