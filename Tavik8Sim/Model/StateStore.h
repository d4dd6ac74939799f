// The state file of the simulated device, shared by every process that uses
// it: the winmm.dll inside each program and the tavik8sim tool. The file named
// by TAVIK8_SIM holds DeviceState as key=value lines; beside it, FILE.image
// holds the image received in the last session (raw bytes) and
// FILE.transcript every message in and out, one line each. Every access to
// the files runs under a named mutex derived from the file's full path, so
// that a program and the tool never see half of a change.
//
// Two ways of keeping the state:
// - WriteThrough (the tool, tests): every Update loads the file and writes
//   back what changed at once.
// - WriteBehind (the winmm.dll, which sees every MIDI message): the store
//   takes the state over. While it owns it, Update works on a copy in memory
//   without touching the files or the named mutex, and the changes reach the
//   files with Flush or Release, which the process's keeper calls
//   periodically, when a port closes and when the process ends.
// Ownership is recorded in a small named shared memory section beside the
// mutex: the owner's process (identifier and start time) and store, a request
// to give the state up, and a generation that grows with every write of the
// files (so that an owner that gives the state up and takes it back reloads
// only when someone else wrote in between). Any other store that wants the
// files asks the owner to release them first (Flush, then hand the ownership
// to the asking store for the length of its access): it sets the request,
// signals the release event of the keeper that serves the owner
// (ReleaseEventName) and waits. The owner answers from its keeper's thread,
// or from its own next Update when the keeper cannot get in.
//
// The state is never taken from an owner whose process still runs, however
// long it is busy: what it has not written yet would be lost, or written
// over a newer state. Only an owner whose process has ended loses the state
// without handing it over (what it had not written is gone); that takeover
// raises the generation, so that any copy still held elsewhere is reloaded
// rather than written. A write-behind store that others may ask for the
// state must therefore be served by a StateKeeper, as the winmm.dll's are.
//
// A missing state file is a fresh device. A state file that exists but
// cannot be read (it cannot be opened, or holds no device state) is read
// again a few times and then reported with StateFileError, never taken for a
// fresh device; so is a file that cannot be written.
#pragma once

#include "Model/DeviceState.h"

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Tavik8Sim {

// The state file or one of its side files could not be read or written; the
// text names the file and the reason.
class StateFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes a StateFileError's text to the process's standard error, for the
// parts that have no caller to answer (the keeper's thread, the winmm.dll's
// delivery thread and functions), at most once a second for the same text.
void ReportStateFileError(const std::string& text);

class StateStore
{
public:
    enum class Caching { WriteThrough, WriteBehind };

    // How long a process that is ending waits for the named mutex to write
    // what it holds (ReleaseAtExit). Others hold the mutex only while they
    // read or write the files, and one whose holder ended is free at once:
    // the bound only keeps an ending process from hanging should that ever
    // not hold, and is far beyond what the busiest machine needs.
    static const unsigned kExitMutexWaitMs = 60000;

    // How often, and how far apart, a state file that exists but cannot be
    // read is tried before the failure is reported.
    static const int kReadAttempts = 5;
    static const unsigned kReadRetryMs = 20;

    explicit StateStore(const std::wstring& path, Caching caching = Caching::WriteThrough);
    // Releases the state (writing what is only in memory) when it owns it.
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    const std::wstring& Path() const { return mPath; }
    std::wstring ImagePath() const { return mPath + L".image"; }
    std::wstring TranscriptPath() const { return mPath + L".transcript"; }

    // Lets `change` work on the state as it is now and keeps whatever it
    // marked as changed (the state, and what it added to the image and the
    // transcript): written back at once, or, write-behind, kept in memory
    // until the next Flush. A missing file is a fresh device; a file that
    // cannot be read or written throws StateFileError.
    void Update(const std::function<void(DeviceState&)>& change);

    // Lets `change` make a new state from a fresh device's, whatever the file
    // holds now (also when it cannot be read), and writes it at once: the
    // tool's reset.
    void Replace(const std::function<void(DeviceState&)>& change);

    // The state as it is now, without changing it (StateFileError as Update).
    DeviceState Read();

    // The side files as they are now, with everything written to them first.
    std::string ReadTranscript();
    Bytes ReadImage();

    // Write-behind: writes to the files what is only in memory (what cannot
    // be written stays pending, and StateFileError says why). Nothing to do
    // for a write-through store.
    void Flush();

    // Write-behind: Flush, and lets other stores use the files again. The
    // next Update takes the state back. Changes that cannot be written are
    // reported (ReportStateFileError) and dropped: the state is handed over
    // all the same, so that no other process waits for ever.
    void Release();

    // Write-behind, for the keeper: releases the state when another store
    // asked for it, and flushes changes older than flushAfter; does nothing
    // while another thread works on the store (that thread answers a request
    // at its next Update). Failures are reported, not thrown.
    void Maintain(TimeUs flushAfter);

    // Release from a process that is ending: no other thread runs any more,
    // so the in-process lock is only tried, and the named mutex is waited for
    // no longer than kExitMutexWaitMs. What cannot be written then is lost,
    // and reported (ReportStateFileError).
    void ReleaseAtExit();

    // The keeper that serves this store (StateKeeper::Add): other stores
    // wake it through its release event when they want the state.
    void SetKeeper(int64_t keeperId);

    // The event by which a store asks the keeper keeperId in the process
    // processId, whose store owns the state, to release it (auto-reset; the
    // keeper creates it and waits on it).
    static std::wstring ReleaseEventName(unsigned long processId, int64_t keeperId);

    // TAVIK8_SIM, made a Windows path when it is a Unix one (under Wine); the
    // temporary folder's "tavik8-sim.state" when the variable is not set.
    static std::wstring PathFromEnvironment();

    // A path as a user gives it to the tool: a Unix path (under Wine) becomes
    // the Windows path of the same file; any other path stays as it is.
    static std::wstring WindowsPath(const std::wstring& path);

    // Microseconds since 1970 on the wall clock: the one clock all processes
    // share, as precise as the system keeps it.
    static TimeUs WallClockNow();

private:
    struct Shared;
    class Lock;
    class Access;

    // What is written next: the state, and what the side files lack.
    struct Pending
    {
        std::string transcript;
        bool truncateTranscript = false;
        Bytes image;
        bool truncateImage = false;
        void Clear() { *this = Pending(); }
    };

    bool Owns() const;
    void ClearOwner();
    bool TakeOwnership();
    void Keep(DeviceState& state);
    void FlushLocked();
    bool ReleaseLocked(unsigned mutexWaitMs);
    void DropCache();
    DeviceState LoadFile();
    void WriteFiles(const DeviceState& state, Pending& pending);

    std::wstring mPath;
    Caching mCaching;
    void* mMutex = nullptr;
    void* mSection = nullptr;
    Shared* mShared = nullptr;
    void* mReleased = nullptr; // set by an owner that has just released the state
    int64_t mKeeperId = 0;

    // Write-behind: the state as this store owns it, and what the files lack.
    std::mutex mGuard;
    bool mHaveCache = false;
    int64_t mGeneration = 0; // the files' generation that mCache reflects
    DeviceState mCache;
    bool mDirty = false;
    TimeUs mDirtySince = 0;
    Pending mPending;
};

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

// The whole content of a file, read while others may still write it; false
// when it cannot be opened.
bool ReadWholeFile(const std::wstring& path, std::string& content);

} // namespace Tavik8Sim
