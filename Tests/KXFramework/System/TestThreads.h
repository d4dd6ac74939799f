// Helpers for the System tests: plain threads that run a function, and a
// bounded poll for conditions that another thread makes true.
#pragma once

#include "KXPlatform.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace KXTest {

// How long a test waits for work that must end before it calls it stuck. It
// bounds a wait, never measures one: on a machine whose cores are taken
// several times over (24 busy loops on four cores beside the other tests)
// a pool's 3000 items took longer than 20 s, every hand-over between threads
// being a round trip to the wineserver that waits for the scheduler.
constexpr uint32_t kLiveness = 120000;

// Polls until the condition holds; false when it still does not after a
// generous limit. Used only to wait for progress, never to measure time.
inline bool Eventually(const std::function<bool()>& condition, int limitMs = static_cast<int>(kLiveness))
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
        Sleep(1);
    }
    return true;
}

} // namespace KXTest
