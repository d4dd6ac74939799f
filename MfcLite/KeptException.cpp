#include "MfcLite/KeptException.h"

#include <exception>
#include <new>
#include <utility>

namespace {

// The kept exception lives in raw thread-local storage: a thread_local object
// with a destructor is unsafe with this toolchain (its run-time frees it at
// the wrong moment as the thread ends), and the storage needs no allocation
// at the moment something has already failed.
alignas(std::exception_ptr) thread_local unsigned char tKeptStorage[sizeof(std::exception_ptr)];
thread_local bool tHasKept = false;

std::exception_ptr& Kept()
{
    return *std::launder(reinterpret_cast<std::exception_ptr*>(tKeptStorage));
}

} // namespace

void AfxKeepCurrentException() noexcept
{
    if (tHasKept)
        return;
    new (tKeptStorage) std::exception_ptr(std::current_exception());
    tHasKept = true;
}

bool AfxHasKeptException() noexcept
{
    return tHasKept;
}

void AfxRethrowKeptException()
{
    if (!tHasKept)
        return;
    std::exception_ptr exception = std::move(Kept());
    Kept().~exception_ptr();
    tHasKept = false;
    std::rethrow_exception(exception);
}

LRESULT AfxAnswerFailedMessage(HWND window, UINT message) noexcept
{
    AfxKeepCurrentException();
    switch (message) {
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    case WM_NCCREATE:
        return FALSE;
    case WM_CREATE:
        return -1;
    default:
        return 0;
    }
}
