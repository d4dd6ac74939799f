// Processes of the simulation as other processes see them: a process is
// named by its identifier and its start time together, because an ended
// process's identifier is given to a new one sooner or later, and a record
// that outlives its process must not be taken for the new one's.
#pragma once

#include <cstdint>

namespace Tavik8Sim {

struct ProcessIdentity
{
    uint32_t id = 0;
    int64_t start = 0; // creation time, in the system's 100 ns units
};

// This process, as others record it.
const ProcessIdentity& ThisProcess();

// Whether the process still runs. One that cannot be asked (access refused)
// is taken to run; one whose identifier now names a process started at
// another time has ended.
bool IsProcessRunning(const ProcessIdentity& process);

} // namespace Tavik8Sim
