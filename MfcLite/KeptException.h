// Exceptions at the edge of the system's code.
//
// A C++ exception must never unwind through the system's own frames: a window
// procedure is called from inside DispatchMessageW, SendMessageW,
// CreateWindowExW, a message box or the file dialog, and what an exception
// meets on its way through those frames is not ours to know (on 64-bit
// Windows the system may swallow it or end the process; under Wine an
// unoptimised build dies in the unwind). So a window procedure catches what
// its handler throws and keeps it for its thread, and the program's own code
// throws it again once control is back there: the message loop right after
// the dispatch that carried it (CWinThread::PumpMessage), CWnd::CreateEx
// after the creation, and any other caller of a system call that may
// dispatch.
//
// Contract:
// - Each thread keeps at most one exception. The first one kept stays until
//   it is thrown again: a later one is dropped, as it is most often a
//   consequence of the first (a paint of a window whose state the first
//   failure broke).
// - AfxRethrowKeptException throws the kept exception, which is then no
//   longer kept; it does nothing when none is kept. It never allocates.
// - A thread that ends with an exception kept leaks that exception object.
#pragma once

#include <windows.h>

// Inside a handler (catch (...)): keeps the exception being handled for the
// calling thread, unless one is kept already.
void AfxKeepCurrentException() noexcept;

// Whether the calling thread keeps an exception.
bool AfxHasKeptException() noexcept;

// Throws the calling thread's kept exception, if any, and forgets it.
void AfxRethrowKeptException();

// For a window procedure, inside its handler (catch (...)) for a message
// whose handling threw: keeps the exception and answers the message as the
// system expects of a handler that failed. A paint is validated, so that it
// does not come back at once; WM_NCCREATE answers FALSE and WM_CREATE -1, so
// that the window's creation fails; any other message answers 0.
LRESULT AfxAnswerFailedMessage(HWND window, UINT message) noexcept;
