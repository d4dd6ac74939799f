/*
 * Reports an exception that nothing handled and ends the process with kUncaughtExceptionExitCode.
 * DescribeCurrentException builds the text, WriteReport sends it to the debugger's output and
 * standard error, and EndProcessOnUncaughtException does both and then terminates. OnTerminate,
 * installed by InstallUncaughtExceptionHandler, hands an active exception to that same path.
 */
#include "System/UncaughtException.h"

#include "MfcLite/AfxGlobals.h"
#include "MfcLite/WinApp.h"

#include <cstdlib>
#include <exception>

namespace KX {

namespace {

// Straight to the system: the framework's debug output is for one thread at
// a time, and this may run on any.
void WriteReport(const StringT<wchar_t, char>& report)
{
    // The debugger's output needs its own line end; WriteLineToStandardError adds one itself, so
    // it gets the report bare.
    StringT<wchar_t, char> line = report;
    line += StringT<wchar_t, char>(L"\n");
    OutputDebugStringW(line.GetData());
    WriteLineToStandardError(report.GetData());
}

[[noreturn]] void OnTerminate() noexcept
{
    // With an exception in flight the full report is written; otherwise only the generic line.
    if (std::current_exception()) {
        EndProcessOnUncaughtException();
    }
    WriteReport(StringT<wchar_t, char>(L"The program ended on a fatal error."));
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(kUncaughtExceptionExitCode));
    // Keeps the [[noreturn]] promise should TerminateProcess fail and return.
    std::_Exit(kUncaughtExceptionExitCode);
}

} // namespace

void WriteLineToStandardError(const wchar_t* text)
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE)
        return;
    StringT<char, wchar_t> utf8(text);
    utf8 += StringT<char, wchar_t>("\n");
    DWORD written = 0;
    // The length is counted in UTF-8 bytes; a short or failed write is ignored.
    WriteFile(error, utf8.GetData(), static_cast<DWORD>(utf8.GetLength()), &written, nullptr);
}

StringT<wchar_t, char> DescribeCurrentException()
{
    StringT<wchar_t, char> report;
    const CWinApp* app = AfxGetApp();
    if (app && app->m_pszAppName && *app->m_pszAppName) {
        report = StringT<wchar_t, char>(app->m_pszAppName);
        report += StringT<wchar_t, char>(L": ");
    }
    const std::exception_ptr current = std::current_exception();
    // With the application name "Foo" and no exception, this gives "Foo: a fatal error".
    if (!current)
        return report + StringT<wchar_t, char>(L"a fatal error");
    try {
        // Rethrowing is the only way to reach the what() text behind an exception_ptr.
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        report += StringT<wchar_t, char>(error.what());
    } catch (...) {
        report += StringT<wchar_t, char>(L"an exception of no standard type");
    }
    return report;
}

void EndProcessOnUncaughtException() noexcept
{
    try {
        WriteReport(DescribeCurrentException());
    } catch (...) {
        // No text for it (no memory left, say): the exit code still tells.
    }
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(kUncaughtExceptionExitCode));
    std::_Exit(kUncaughtExceptionExitCode); // not reached
}

void InstallUncaughtExceptionHandler()
{
    std::set_terminate(&OnTerminate);
}

} // namespace KX
