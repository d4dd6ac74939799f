/*
 * Names this process by its identifier and creation time, and tells whether a recorded process
 * still runs, comparing start times so that a reused identifier is not taken for it.
 */
#include "Model/Processes.h"

#include <windows.h>

namespace Tavik8Sim {

namespace {

int64_t StartTimeOf(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    // A process whose times cannot be read gets start 0.
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return static_cast<int64_t>((static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime);
}

} // namespace

const ProcessIdentity& ThisProcess()
{
    static const ProcessIdentity self{GetCurrentProcessId(), StartTimeOf(GetCurrentProcess())};
    return self;
}

bool IsProcessRunning(const ProcessIdentity& process)
{
    if (process.id == ThisProcess().id && process.start == ThisProcess().start)
        return true;
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, process.id);
    // Access refused means the process exists, so it counts as running; any other failure counts
    // as ended.
    if (!handle)
        return GetLastError() == ERROR_ACCESS_DENIED;
    // A zero wait times out only while the process runs.
    const bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT && StartTimeOf(handle) == process.start;
    CloseHandle(handle);
    return running;
}

} // namespace Tavik8Sim
