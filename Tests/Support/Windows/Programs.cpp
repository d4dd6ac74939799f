#include "Programs.h"

#include "MessageLoop.h"
#include "TempFiles.h"

#include <algorithm>
#include <cwchar>
#include <ostream>
#include <utility>

namespace TestSystem {

std::wstring ProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring ProgramFolder()
{
    const std::wstring path = ProgramPath();
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring ProgramName()
{
    const std::wstring path = ProgramPath();
    const std::wstring file = path.substr(path.find_last_of(L"\\/") + 1);
    return file.substr(0, file.find_last_of(L'.'));
}

namespace {

// How long the end of a process that was told to end may take before the
// owner stops waiting for it.
constexpr DWORD kEndAfterTerminateMs = 30000;

// The name of an environment entry "NAME=value". The entries of the current
// folders per drive ("=C:=C:\dir") begin with their own '='.
std::wstring VariableName(const std::wstring& entry)
{
    return entry.substr(0, entry.find(L'=', 1));
}

// Variable names compare as the system compares them: ordinal, ignoring case
// (the C run-time's _wcsicmp folds only A to Z).
int CompareNames(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) -
           CSTR_EQUAL;
}

bool HasName(const std::wstring& entry, const std::wstring& name)
{
    return CompareNames(VariableName(entry), name) == 0;
}

// This process's environment with the options' changes, as the block that
// CreateProcessW takes with CREATE_UNICODE_ENVIRONMENT: "NAME=value" entries
// sorted by name, each ending in a zero, and one more zero at the end.
std::vector<wchar_t> ChildEnvironment(const ChildOptions& options)
{
    std::vector<std::wstring> entries;
    wchar_t* const own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; *entry; entry += std::wcslen(entry) + 1)
        entries.emplace_back(entry);
    FreeEnvironmentStringsW(own);

    const auto dropped = [&](const std::wstring& entry) {
        for (const auto& variable : options.environment)
            if (HasName(entry, variable.first))
                return true;
        for (const std::wstring& name : options.withoutEnvironment)
            if (HasName(entry, name))
                return true;
        return false;
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), dropped), entries.end());
    for (const auto& variable : options.environment)
        entries.push_back(variable.first + L"=" + variable.second);
    std::stable_sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareNames(VariableName(a), VariableName(b)) < 0;
    });

    std::vector<wchar_t> block;
    for (const std::wstring& entry : entries) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// A handle the child inherits: a new file for one of its output streams, or
// the null device for its input.
HANDLE InheritableFile(const std::wstring& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The child's standard handles while it starts, and the only handles it
// inherits: with plain inheritance it would take every inheritable handle of
// this process too, this program's own standard output among them, and hold
// the test run's pipe open for as long as it runs. This process keeps none
// of them afterwards, so no later child inherits them by chance.
class CaptureHandles
{
public:
    CaptureHandles(const std::wstring& outputPath, const std::wstring& errorsPath)
        : mHandles{InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING),
                   InheritableFile(outputPath, GENERIC_WRITE, CREATE_ALWAYS),
                   InheritableFile(errorsPath, GENERIC_WRITE, CREATE_ALWAYS)}
    {
    }
    ~CaptureHandles()
    {
        if (mAttributesReady)
            DeleteProcThreadAttributeList(Attributes());
        for (HANDLE handle : mHandles)
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
    }
    CaptureHandles(const CaptureHandles&) = delete;
    CaptureHandles& operator=(const CaptureHandles&) = delete;

    // Fills the start-up record (for EXTENDED_STARTUPINFO_PRESENT); false
    // when a handle or the inheritance list could not be made.
    bool HandTo(STARTUPINFOEXW& startup)
    {
        for (HANDLE handle : mHandles)
            if (handle == INVALID_HANDLE_VALUE)
                return false;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        mAttributeBytes.resize(size);
        if (!InitializeProcThreadAttributeList(Attributes(), 1, 0, &size))
            return false;
        mAttributesReady = true;
        if (!UpdateProcThreadAttribute(Attributes(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, mHandles, sizeof(mHandles),
                                       nullptr, nullptr))
            return false;
        startup.StartupInfo.cb = sizeof(startup);
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = mHandles[0];
        startup.StartupInfo.hStdOutput = mHandles[1];
        startup.StartupInfo.hStdError = mHandles[2];
        startup.lpAttributeList = Attributes();
        return true;
    }

private:
    LPPROC_THREAD_ATTRIBUTE_LIST Attributes()
    {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(mAttributeBytes.data());
    }

    HANDLE mHandles[3]; // input, output, errors
    std::vector<char> mAttributeBytes;
    bool mAttributesReady = false;
};

std::string CapturedText(const std::wstring& path)
{
    return path.empty() ? std::string() : ReadWholeFile(path);
}

} // namespace

ChildProcess::ChildProcess(const std::wstring& program, const std::wstring& arguments, const ChildOptions& options)
    : mCommandLine(L"\"" + program + L"\" " + arguments), mPumpMessages(options.pumpMessages)
{
    Start(program, options);
}

void ChildProcess::Start(const std::wstring& program, const ChildOptions& options)
{
    std::vector<wchar_t> environment = ChildEnvironment(options);
    std::wstring commandLine = mCommandLine; // CreateProcessW may write into it
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    if (options.captureOutput) {
        mOutputPath = TempPath(L"child-output", L".txt");
        mErrorsPath = TempPath(L"child-errors", L".txt");
        CaptureHandles handles(mOutputPath, mErrorsPath);
        STARTUPINFOEXW extended{};
        extended.StartupInfo = startup;
        if (handles.HandTo(extended))
            started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                                     CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT, environment.data(),
                                     nullptr, &extended.StartupInfo, &process);
    } else {
        // Nothing inherited: Wine hands the child this process's standard
        // handles all the same, as Windows does for a console program.
        started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                                 environment.data(), nullptr, &startup, &process);
    }
    if (!started) {
        mStartError = GetLastError();
        return;
    }
    mStarted = true;
    // For a Unix program Wine answers no process handle, and whatever it
    // leaves in the rest of the record is no handle of this process.
    if (!process.hProcess)
        return;
    CloseHandle(process.hThread);
    mProcess = process.hProcess;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : mCommandLine(std::move(other.mCommandLine)), mPumpMessages(other.mPumpMessages),
      mStarted(std::exchange(other.mStarted, false)), mProcess(std::exchange(other.mProcess, nullptr)),
      mStartError(other.mStartError), mOutputPath(std::move(other.mOutputPath)),
      mErrorsPath(std::move(other.mErrorsPath))
{
    other.mOutputPath.clear();
    other.mErrorsPath.clear();
}

ChildProcess::~ChildProcess()
{
    if (mProcess) {
        Terminate();
        CloseHandle(mProcess);
    }
    for (const std::wstring* path : {&mOutputPath, &mErrorsPath})
        if (!path->empty())
            DeleteFileW(path->c_str());
}

bool ChildProcess::Running() const
{
    return mProcess && WaitForSingleObject(mProcess, 0) == WAIT_TIMEOUT;
}

bool ChildProcess::Wait(DWORD timeoutMs)
{
    if (!mProcess)
        return false;
    if (mPumpMessages)
        return TestScreen::PumpUntil([this]() { return !Running(); }, timeoutMs);
    return WaitForSingleObject(mProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    if (mProcess && !GetExitCodeProcess(mProcess, &code))
        code = STILL_ACTIVE;
    return code;
}

bool ChildProcess::Terminate(UINT exitCode)
{
    if (!mProcess)
        return false;
    if (Running())
        TerminateProcess(mProcess, exitCode);
    // Termination is not finished when TerminateProcess returns.
    return WaitForSingleObject(mProcess, kEndAfterTerminateMs) == WAIT_OBJECT_0;
}

std::string ChildProcess::Output() const
{
    return CapturedText(mOutputPath);
}

std::string ChildProcess::Errors() const
{
    return CapturedText(mErrorsPath);
}

ChildRun ChildProcess::Result() const
{
    ChildRun run;
    run.started = Started();
    run.ended = mProcess && !Running();
    run.exitCode = run.ended ? ExitCode() : STILL_ACTIVE;
    run.output = Output();
    run.errors = Errors();
    return run;
}

std::ostream& operator<<(std::ostream& stream, const ChildRun& run)
{
    if (!run.started)
        stream << "did not start";
    else if (!run.ended)
        stream << "had not ended";
    else
        stream << "ended with exit code 0x" << std::hex << run.exitCode << std::dec;
    if (!run.output.empty())
        stream << "\n--- its standard output:\n" << run.output;
    if (!run.errors.empty())
        stream << "\n--- its standard error:\n" << run.errors;
    return stream;
}

std::wstring OwnTestArguments(const std::wstring& test)
{
    return L"--gtest_filter=" + test + L" --gtest_also_run_disabled_tests --gtest_color=no";
}

ChildProcess StartOwnTest(const std::wstring& test, const ChildOptions& options)
{
    return ChildProcess(ProgramPath(), OwnTestArguments(test), options);
}

ChildRun RunChild(const std::wstring& program, const std::wstring& arguments, const ChildOptions& options)
{
    ChildProcess child(program, arguments, options);
    child.Wait(options.timeoutMs);
    // Taken before the destructor ends a child that is still running.
    return child.Result();
}

ChildRun RunOwnTest(const std::wstring& test, const ChildOptions& options)
{
    return RunChild(ProgramPath(), OwnTestArguments(test), options);
}

} // namespace TestSystem
