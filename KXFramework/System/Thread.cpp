#include "System/Thread.h"

#include "System/UncaughtException.h"

#include <new>

namespace KX {

namespace {

// What the thread runs, owned by the thread once it starts.
struct Start
{
    Thread::Procedure procedure;
    void* parameter;
};

// The start routine of every thread: the system called it, so nothing the
// procedure throws may go back there.
DWORD WINAPI StartRoutine(void* argument)
{
    const Start start = *static_cast<Start*>(argument);
    delete static_cast<Start*>(argument);
    try {
        return start.procedure(start.parameter);
    } catch (...) {
        EndProcessOnUncaughtException();
    }
}

} // namespace

Thread::Thread(Procedure procedure, void* parameter)
{
    auto* start = new (std::nothrow) Start{procedure, parameter};
    if (!start)
        return; // as a failed creation: no handle
    mHandle = CreateThread(nullptr, 0, &StartRoutine, start, CREATE_SUSPENDED, &mThreadId);
    if (!mHandle)
        delete start;
}

Thread::~Thread()
{
    if (mHandle)
        CloseHandle(mHandle);
}

uint32_t Thread::Resume()
{
    return ResumeThread(mHandle);
}

bool Thread::HasExited() const
{
    return WaitForSingleObject(mHandle, 0) == WAIT_OBJECT_0;
}

bool Thread::Wait(uint32_t milliseconds) const
{
    return WaitForSingleObject(mHandle, milliseconds) == WAIT_OBJECT_0;
}

bool Thread::SetPriority(int32_t priority)
{
    return SetThreadPriority(mHandle, priority) != FALSE;
}

bool Thread::SetPriorityBoost(bool enable)
{
    return SetThreadPriorityBoost(mHandle, enable ? FALSE : TRUE) != FALSE;
}

} // namespace KX
