/*
 * Sends every box through one function pointer, which is MessageBoxW by default and can be
 * replaced for tests. The start-up error box, ReportFatalError and ReportStartupProblem all first
 * write the text to the debug output and then to standard error.
 */
#include "Application/StartupErrorBox.h"

#include "System/DebugOutput.h"
#include "System/UncaughtException.h"

#include <ostream>

namespace KX {

namespace {

int SystemMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    return MessageBoxW(owner, text, caption, type);
}

MessageBoxFunction sBoxFunction = SystemMessageBox;

void ToDebugOutput(const wchar_t* text)
{
    std::wostream& stream = DebugOutput::GetInstance().GetWideStream();
    stream << text << L"\n";
    stream.flush();
}

} // namespace

int ShowStartupErrorBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    // Reported before the box, so the text is out even when the box fails or is never dismissed.
    ReportFatalError(text);
    return sBoxFunction(owner, text, caption, type);
}

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    return sBoxFunction(owner, text, caption, type);
}

MessageBoxFunction SetStartupErrorBoxFunction(MessageBoxFunction function)
{
    const MessageBoxFunction previous = sBoxFunction;
    // Null restores the default, so sBoxFunction is never null.
    sBoxFunction = function ? function : SystemMessageBox;
    return previous;
}

void ReportFatalError(const wchar_t* text)
{
    ToDebugOutput(text);
    WriteLineToStandardError(text);
}

void ReportStartupProblem(const wchar_t* text)
{
    ReportFatalError(text);
}

} // namespace KX
