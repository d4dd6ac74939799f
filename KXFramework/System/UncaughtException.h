// Where an exception that nothing handled ends the program.
//
// The program's own code never lets an exception into the system's code (a
// window procedure, a thread's start routine, a MIDI callback): what would
// cross is caught at the boundary. On the user-interface thread the window
// procedures keep it and the message loop throws it again
// (MfcLite/KeptException.h), so it reaches the handler around the
// application's run. On any other thread nothing of the program is waiting
// for it: the boundary reports it and ends the process at once
// (EndProcessOnUncaughtException).
//
// Every such end says why on standard error and in the debugger's output,
// as "<application name>: <the exception's text>", and ends the process with
// kUncaughtExceptionExitCode, which is never a status answer (1 to 5) and
// never the 3 that std::terminate's abort ends with.
#pragma once

#include "KXPlatform.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace KX {

constexpr int32_t kUncaughtExceptionExitCode = 255;

// Writes the text and a line end to the standard error stream, as UTF-8,
// straight through the system (no lock, no buffer: safe on any thread and
// at any moment); nothing when the process has no such stream.
void WriteLineToStandardError(const wchar_t* text);

// Inside a handler (catch (...)): the report of the exception being handled,
// "<application name>: <what()>", or a text that names an exception of no
// standard type. The application name is the MFC application object's, and
// the report starts with the text alone when there is none.
StringT<wchar_t, char> DescribeCurrentException();

// Inside a handler at a boundary into the system's code on a thread other
// than the user interface's: writes the report to standard error and the
// debugger's output, then ends the process with kUncaughtExceptionExitCode
// at once. The process is terminated rather than exited: the system may hold
// locks around the callback (the loader's, the MIDI driver's) that an
// orderly exit would wait for, and the program's own state is not known to
// be whole. An open MIDI device is then left as a pulled cable leaves it.
[[noreturn]] void EndProcessOnUncaughtException() noexcept;

// The process-wide last line: an exception that still reaches
// std::terminate (a thread the program did not start, a destructor that
// throws during an unwind) ends the process as above instead of through
// abort().
void InstallUncaughtExceptionHandler();

} // namespace KX
