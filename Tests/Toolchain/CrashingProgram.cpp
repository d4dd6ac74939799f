// CrashingProgram: crashes on purpose with an access violation two calls below
// main, linked as every program of the build is, so that the backtrace Wine's
// debugger prints for it shows whether a crash still names its functions and
// source lines (Toolchain/CrashBacktrace.sh).
#include <cstdio>

// Out of line, through a volatile pointer the compiler cannot see through, so
// that the write stays a real access violation in a frame of its own (a write
// through a known null pointer may be dropped or made a trap instruction).
__attribute__((noinline)) void WriteThroughNullPointer(int value)
{
    volatile int* volatile target = nullptr;
    *target = value;
}

// Returns what it was given after the call, so that the call is not a tail
// call and this frame stays on the stack.
__attribute__((noinline)) int CrashOnPurpose(int value)
{
    std::puts("crashing on purpose");
    std::fflush(stdout);
    WriteThroughNullPointer(value + 1);
    return value;
}

int main(int argc, char**)
{
    return CrashOnPurpose(argc) == 0 ? 1 : 0;
}
