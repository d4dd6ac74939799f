// The exported functions of the simulated winmm.dll, with the signatures of
// the system's: the MIDI functions go to SimulatedMidi, the timer functions
// answer as the system does.
#include "Winmm/SimulatedMidi.h"

#include "Model/StateStore.h"

#include <cwchar>

using Tavik8Sim::SimulatedMidi;

namespace {

// Every export goes through the one object from SimulatedMidi::Instance(), so handles opened by
// one call are seen by all later calls in the process.
SimulatedMidi& Midi()
{
    return SimulatedMidi::Instance();
}

// The failure value that Guarded hands back to MMRESULT exports when the state file cannot be
// used.
const MMRESULT kDriverError = MMSYSERR_ERROR;
// The count exports use this value instead, so a state file they cannot read makes the port lists
// look empty.
const UINT kNoDevices = 0;

// A call into the simulation whose state file cannot be read or written
// fails as a driver error does (or finds no device), and says why on the
// program's standard error; nothing leaves the DLL as an exception.
template <class Result, class Call>
Result Guarded(Result failure, Call&& call)
{
    try {
        // The lambdas capture the export's parameters by reference, which holds because they run
        // here, before the export returns.
        return call();
    } catch (const Tavik8Sim::StateFileError& error) {
        Tavik8Sim::ReportStateFileError(error.what());
        return failure;
    }
}

// Maps the general MMSYSERR codes and three MIDIERR codes to fixed wide messages; any other code
// gives nullptr, which GetErrorText reports as MMSYSERR_BADERRNUM.
const wchar_t* ErrorText(MMRESULT code)
{
    switch (code) {
    case MMSYSERR_NOERROR: return L"The specified command was carried out.";
    case MMSYSERR_ERROR: return L"Undefined external error.";
    case MMSYSERR_BADDEVICEID: return L"A device ID has been used that is out of range for your system.";
    case MMSYSERR_ALLOCATED: return L"The specified device is already in use.";
    case MMSYSERR_INVALHANDLE: return L"The specified device handle is invalid.";
    case MMSYSERR_NODRIVER: return L"There is no driver installed on your system.";
    case MMSYSERR_NOMEM: return L"There is not enough memory available for this task.";
    case MMSYSERR_NOTSUPPORTED: return L"This function is not supported.";
    case MMSYSERR_INVALFLAG: return L"An invalid flag was passed to a system function.";
    case MMSYSERR_INVALPARAM: return L"An invalid parameter was passed to a system function.";
    case MIDIERR_UNPREPARED: return L"The header has not been prepared.";
    case MIDIERR_STILLPLAYING: return L"The buffers are still in the queue.";
    case MIDIERR_NOTREADY: return L"The port is busy.";
    default: return nullptr;
    }
}

void CopyText(const wchar_t* message, LPWSTR text, UINT size)
{
    // When the message is longer than size characters, _snwprintf fills the buffer without a
    // terminator, so GetErrorText writes one afterwards.
    _snwprintf(text, size, L"%ls", message);
}

void CopyText(const wchar_t* message, LPSTR text, UINT size)
{
    // The wide message is converted to the process's ANSI code page, with size read as the
    // buffer's length in bytes.
    WideCharToMultiByte(CP_ACP, 0, message, -1, text, static_cast<int>(size), nullptr, nullptr);
}

// The text for code in the caller's buffer of size characters, wide or ANSI,
// cut short when it does not fit.
template <class Char>
MMRESULT GetErrorText(MMRESULT code, Char* text, UINT size)
{
    // Refusing a size of 0 also keeps text[size - 1] below from writing in front of the buffer.
    if (!text || size == 0)
        return MMSYSERR_INVALPARAM;
    const wchar_t* message = ErrorText(code);
    if (!message)
        return MMSYSERR_BADERRNUM;
    CopyText(message, text, size);
    // A size of 10 with the 38-character MMSYSERR_ERROR text gets 10 characters copied, then
    // text[9] becomes 0, which leaves the first 9.
    text[size - 1] = 0;
    return MMSYSERR_NOERROR;
}

double PerformanceMilliseconds()
{
    // The frequency cannot change while the system runs, so it is asked for once, on the first
    // call.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // A counter of 25,000,000 at a frequency of 10,000,000 gives 2500.0 ms.
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// timeGetDevCaps reports these same bounds, so the range it reports is the range CheckPeriod
// accepts.
const UINT kMinPeriod = 1;
const UINT kMaxPeriod = 65535;

// timeBeginPeriod and timeEndPeriod only check the period: timeGetTime has
// 1 ms resolution whatever the period.
MMRESULT CheckPeriod(UINT period)
{
    // A period of 0 is refused, and 1 or 16 succeed. Nothing is counted, so begin and end calls do
    // not have to pair up.
    return (period < kMinPeriod || period > kMaxPeriod) ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

} // namespace

extern "C" {

// The end of the process writes the simulated device's state to its file:
// a program that ends without closing its ports leaves it on disk.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    // Only process detach does anything; attach and the thread notifications pass straight
    // through.
    if (reason == DLL_PROCESS_DETACH)
        SimulatedMidi::ProcessEnding();
    return TRUE;
}

// Tells a test that this DLL, not the system's, was loaded.
BOOL WINAPI Tavik8SimIsSimulated(void)
{
    return TRUE;
}

UINT WINAPI midiInGetNumDevs(void)
{
    // The flag picks the direction: true for inputs, false for outputs, here and in the calls
    // below.
    return Guarded(kNoDevices, [&] { return Midi().GetNumDevs(true); });
}

UINT WINAPI midiOutGetNumDevs(void)
{
    return Guarded(kNoDevices, [&] { return Midi().GetNumDevs(false); });
}

MMRESULT WINAPI midiInGetDevCapsW(UINT_PTR uDeviceID, LPMIDIINCAPSW pmic, UINT cbmic)
{
    // The last argument is true for the W variants and false for the A ones, so one GetDevCaps
    // fills either structure layout.
    return Guarded(kDriverError, [&] { return Midi().GetDevCaps(true, uDeviceID, pmic, cbmic, true); });
}

MMRESULT WINAPI midiInGetDevCapsA(UINT_PTR uDeviceID, LPMIDIINCAPSA pmic, UINT cbmic)
{
    return Guarded(kDriverError, [&] { return Midi().GetDevCaps(true, uDeviceID, pmic, cbmic, false); });
}

MMRESULT WINAPI midiOutGetDevCapsW(UINT_PTR uDeviceID, LPMIDIOUTCAPSW pmoc, UINT cbmoc)
{
    return Guarded(kDriverError, [&] { return Midi().GetDevCaps(false, uDeviceID, pmoc, cbmoc, true); });
}

MMRESULT WINAPI midiOutGetDevCapsA(UINT_PTR uDeviceID, LPMIDIOUTCAPSA pmoc, UINT cbmoc)
{
    return Guarded(kDriverError, [&] { return Midi().GetDevCaps(false, uDeviceID, pmoc, cbmoc, false); });
}

MMRESULT WINAPI midiInOpen(LPHMIDIIN phmi, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen)
{
    // Callback, instance and open flags go to the simulation unchanged; it writes the new handle
    // through phmi.
    return Guarded(kDriverError, [&] { return Midi().Open(true, phmi, uDeviceID, dwCallback, dwInstance, fdwOpen); });
}

MMRESULT WINAPI midiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance,
                            DWORD fdwOpen)
{
    return Guarded(kDriverError, [&] { return Midi().Open(false, phmo, uDeviceID, dwCallback, dwInstance, fdwOpen); });
}

MMRESULT WINAPI midiInClose(HMIDIIN hmi)
{
    return Guarded(kDriverError, [&] { return Midi().Close(true, hmi); });
}

MMRESULT WINAPI midiOutClose(HMIDIOUT hmo)
{
    return Guarded(kDriverError, [&] { return Midi().Close(false, hmo); });
}

MMRESULT WINAPI midiInPrepareHeader(HMIDIIN hmi, LPMIDIHDR pmh, UINT cbmh)
{
    return Guarded(kDriverError, [&] { return Midi().PrepareHeader(true, hmi, pmh, cbmh); });
}

MMRESULT WINAPI midiInUnprepareHeader(HMIDIIN hmi, LPMIDIHDR pmh, UINT cbmh)
{
    return Guarded(kDriverError, [&] { return Midi().UnprepareHeader(true, hmi, pmh, cbmh); });
}

MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh)
{
    return Guarded(kDriverError, [&] { return Midi().PrepareHeader(false, hmo, pmh, cbmh); });
}

MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh)
{
    return Guarded(kDriverError, [&] { return Midi().UnprepareHeader(false, hmo, pmh, cbmh); });
}

MMRESULT WINAPI midiInAddBuffer(HMIDIIN hmi, LPMIDIHDR pmh, UINT cbmh)
{
    // Buffers, start, stop and input reset exist only for inputs, so these calls carry no
    // direction flag.
    return Guarded(kDriverError, [&] { return Midi().AddBuffer(hmi, pmh, cbmh); });
}

MMRESULT WINAPI midiInStart(HMIDIIN hmi)
{
    return Guarded(kDriverError, [&] { return Midi().Start(hmi); });
}

MMRESULT WINAPI midiInStop(HMIDIIN hmi)
{
    return Guarded(kDriverError, [&] { return Midi().Stop(hmi); });
}

MMRESULT WINAPI midiInReset(HMIDIIN hmi)
{
    return Guarded(kDriverError, [&] { return Midi().ResetInput(hmi); });
}

MMRESULT WINAPI midiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg)
{
    return Guarded(kDriverError, [&] { return Midi().ShortMsg(hmo, dwMsg); });
}

MMRESULT WINAPI midiOutLongMsg(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh)
{
    return Guarded(kDriverError, [&] { return Midi().LongMsg(hmo, pmh, cbmh); });
}

MMRESULT WINAPI midiOutReset(HMIDIOUT hmo)
{
    return Guarded(kDriverError, [&] { return Midi().ResetOutput(hmo); });
}

MMRESULT WINAPI midiInGetID(HMIDIIN hmi, LPUINT puDeviceID)
{
    return Guarded(kDriverError, [&] { return Midi().GetId(true, hmi, puDeviceID); });
}

MMRESULT WINAPI midiOutGetID(HMIDIOUT hmo, LPUINT puDeviceID)
{
    return Guarded(kDriverError, [&] { return Midi().GetId(false, hmo, puDeviceID); });
}

MMRESULT WINAPI midiInMessage(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR)
{
    // This and the three exports below reject every call without reaching the simulation, so they
    // never touch the state file.
    return MMSYSERR_NOTSUPPORTED;
}

MMRESULT WINAPI midiOutMessage(HMIDIOUT, UINT, DWORD_PTR, DWORD_PTR)
{
    return MMSYSERR_NOTSUPPORTED;
}

MMRESULT WINAPI midiOutGetVolume(HMIDIOUT, LPDWORD)
{
    return MMSYSERR_NOTSUPPORTED;
}

MMRESULT WINAPI midiOutSetVolume(HMIDIOUT, DWORD)
{
    return MMSYSERR_NOTSUPPORTED;
}

MMRESULT WINAPI midiInGetErrorTextW(MMRESULT mmrError, LPWSTR pszText, UINT cchText)
{
    // Error text comes from the local table alone, without Guarded; the input and output variants
    // share it.
    return GetErrorText(mmrError, pszText, cchText);
}

MMRESULT WINAPI midiOutGetErrorTextW(MMRESULT mmrError, LPWSTR pszText, UINT cchText)
{
    return GetErrorText(mmrError, pszText, cchText);
}

MMRESULT WINAPI midiInGetErrorTextA(MMRESULT mmrError, LPSTR pszText, UINT cchText)
{
    return GetErrorText(mmrError, pszText, cchText);
}

MMRESULT WINAPI midiOutGetErrorTextA(MMRESULT mmrError, LPSTR pszText, UINT cchText)
{
    return GetErrorText(mmrError, pszText, cchText);
}

// Milliseconds since the system started, from the performance counter (1 ms
// resolution whatever the period).
DWORD WINAPI timeGetTime(void)
{
    // The cast drops the fraction of a millisecond. The narrowing to DWORD keeps the low 32 bits,
    // so the value wraps after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(static_cast<unsigned long long>(PerformanceMilliseconds()));
}

MMRESULT WINAPI timeBeginPeriod(UINT uPeriod)
{
    return CheckPeriod(uPeriod);
}

MMRESULT WINAPI timeEndPeriod(UINT uPeriod)
{
    return CheckPeriod(uPeriod);
}

MMRESULT WINAPI timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc)
{
    // A missing structure or one smaller than TIMECAPS is refused with the timer's own error code,
    // not an MMSYSERR one.
    if (!ptc || cbtc < sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    ptc->wPeriodMin = kMinPeriod;
    ptc->wPeriodMax = kMaxPeriod;
    return TIMERR_NOERROR;
}

MMRESULT WINAPI timeGetSystemTime(LPMMTIME pmmt, UINT cbmmt)
{
    if (!pmmt || cbmmt < sizeof(MMTIME))
        return MMSYSERR_INVALPARAM;
    // Whatever format the caller asked for in wType, the answer is always milliseconds, and wType
    // is overwritten to say so.
    pmmt->wType = TIME_MS;
    pmmt->u.ms = timeGetTime();
    return MMSYSERR_NOERROR;
}

} // extern "C"
