// The state file shared between stores: write-behind stores (as in the
// winmm.dll) keep the state in memory while they own it; every other store
// still sees every change, and no change is lost when several stores, in
// several threads, change the state at once.
#include "Support/Tavik8Sim/StateFile.h"
#include "Support/Windows/Programs.h"

#include "Model/StateKeeper.h"
#include "Model/StateStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace Tavik8Sim;
using namespace Tavik8SimTest;

namespace {

// One change as the device makes them: a counter, a transcript line and an image byte.
void Count(StateStore& store, const std::string& name)
{
    store.Update([&](DeviceState& s) {
        const int64_t n = ++s.counters[name];
        s.newTranscriptLines.push_back(name + " " + std::to_string(n));
        s.newImageBytes.push_back(static_cast<uint8_t>(name[0]));
        s.changed = true;
    });
}

int64_t Counter(const DeviceState& state, const std::string& name)
{
    const auto found = state.counters.find(name);
    return found == state.counters.end() ? 0 : found->second;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The keeper that serves this file's write-behind stores, as the winmm.dll's
// serves its own. Never destroyed, as in the DLL.
StateKeeper& Keeper()
{
    static StateKeeper* keeper = new StateKeeper();
    return *keeper;
}

std::shared_ptr<StateStore> KeptWriteBehindStore(const std::wstring& path)
{
    auto store = std::make_shared<StateStore>(path, StateStore::Caching::WriteBehind);
    Keeper().Add(store);
    return store;
}

TEST(StateStore, WriteBehindChangesReachTheFilesWhenFlushed)
{
    TempStateFile file;
    StateStore owner(file.Path(), StateStore::Caching::WriteBehind);
    Count(owner, "a");
    Count(owner, "a");
    EXPECT_EQ(2, Counter(owner.Read(), "a")) << "the owner sees its own changes";
    EXPECT_EQ("", TestSystem::ReadWholeFile(file.Path())) << "nothing written before a flush";

    owner.Flush();
    EXPECT_NE(std::string::npos, TestSystem::ReadWholeFile(file.Path()).find("\ncount.a=2\n"));
    EXPECT_EQ("a 1\na 2\n", TestSystem::ReadWholeFile(file.Path() + L".transcript"));
    EXPECT_EQ("aa", TestSystem::ReadWholeFile(file.Path() + L".image"));

    // Appended, not rewritten; a truncation drops what was pending before it.
    Count(owner, "a");
    owner.Update([](DeviceState& s) {
        s.truncateImage = true;
        s.newImageBytes = {'x'};
        s.changed = true;
    });
    owner.Flush();
    EXPECT_EQ("a 1\na 2\na 3\n", TestSystem::ReadWholeFile(file.Path() + L".transcript"));
    EXPECT_EQ("x", TestSystem::ReadWholeFile(file.Path() + L".image"));
}

TEST(StateStore, AnotherStoreSeesTheOwnersStateAndItsChangesReachTheOwner)
{
    TempStateFile file;
    std::shared_ptr<StateStore> owner = KeptWriteBehindStore(file.Path());
    StateStore tool(file.Path());
    Count(*owner, "a");
    Count(*owner, "a");

    // The owner is asked to give the state up, and does, without a flush being due.
    EXPECT_EQ(2, Counter(tool.Read(), "a"));
    EXPECT_EQ("a 1\na 2\n", tool.ReadTranscript());
    EXPECT_EQ(Bytes({'a', 'a'}), tool.ReadImage());

    Count(tool, "b");
    Count(*owner, "a");
    const DeviceState state = owner->Read();
    EXPECT_EQ(1, Counter(state, "b")) << "the owner took the state back from the file";
    EXPECT_EQ(3, Counter(state, "a"));
    EXPECT_EQ("a 1\na 2\nb 1\na 3\n", tool.ReadTranscript());
}

TEST(StateStore, ChangesFromSeveralStoresAtOnceAreAllKept)
{
    // Two programs' write-behind stores and the tool's, each in a thread of its own.
    TempStateFile file;
    std::shared_ptr<StateStore> first = KeptWriteBehindStore(file.Path());
    std::shared_ptr<StateStore> second = KeptWriteBehindStore(file.Path());
    StateStore tool(file.Path());
    const int kOwnerChanges = 100;
    const int kToolChanges = 30;
    std::atomic<bool> go{false};
    // A pause between changes lets the others in: the state changes hands
    // about every time.
    auto changes = [&](StateStore& store, const char* name, int count) {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < count; ++i) {
            Count(store, name);
            Sleep(1);
        }
    };
    std::thread a(changes, std::ref(*first), "a", kOwnerChanges);
    std::thread b(changes, std::ref(*second), "b", kOwnerChanges);
    std::thread c(changes, std::ref(tool), "c", kToolChanges);
    go = true;
    a.join();
    b.join();
    c.join();

    const DeviceState state = tool.Read();
    EXPECT_EQ(kOwnerChanges, Counter(state, "a"));
    EXPECT_EQ(kOwnerChanges, Counter(state, "b"));
    EXPECT_EQ(kToolChanges, Counter(state, "c"));
    const std::string transcript = tool.ReadTranscript();
    EXPECT_EQ(static_cast<size_t>(kOwnerChanges), Occurrences(transcript, "a "));
    EXPECT_EQ(static_cast<size_t>(kOwnerChanges), Occurrences(transcript, "b "));
    EXPECT_EQ(static_cast<size_t>(kToolChanges), Occurrences(transcript, "c "));
    EXPECT_NE(std::string::npos, transcript.find("a 100\n"));
    EXPECT_EQ(static_cast<size_t>(2 * kOwnerChanges + kToolChanges), tool.ReadImage().size());
}

TEST(StateStore, AKeptOwnerWritesItsChangesWithoutBeingAsked)
{
    TempStateFile file;
    std::shared_ptr<StateStore> owner = KeptWriteBehindStore(file.Path());
    Count(*owner, "a");
    // The keeper's periodic flush; generous, as it runs in its own time.
    const DWORD start = GetTickCount();
    while (TestSystem::ReadWholeFile(file.Path()).find("\ncount.a=1\n") == std::string::npos && GetTickCount() - start < 5000)
        Sleep(5);
    EXPECT_NE(std::string::npos, TestSystem::ReadWholeFile(file.Path()).find("\ncount.a=1\n"));
    EXPECT_EQ("a 1\n", TestSystem::ReadWholeFile(file.Path() + L".transcript"));
}

TEST(StateStore, AnOwnerThatEndsWritesItsChanges)
{
    TempStateFile file;
    {
        StateStore owner(file.Path(), StateStore::Caching::WriteBehind);
        Count(owner, "a");
    }
    EXPECT_NE(std::string::npos, TestSystem::ReadWholeFile(file.Path()).find("\ncount.a=1\n"));
    StateStore next(file.Path(), StateStore::Caching::WriteBehind);
    Count(next, "a");
    EXPECT_EQ(2, Counter(next.Read(), "a"));
}

// A state file that is there but cannot be read is never taken for a fresh
// device: every store reports it (StateFileError, naming the file) and
// writes nothing over it.
TEST(StateStore, AStateFileThatCannotBeReadIsReportedAndKept)
{
    struct Case
    {
        const char* what;
        bool folder;         // a folder where the file should be: it cannot be opened
        const char* content; // else the file's bytes
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in its place", true, "", "cannot be read"},
        {"an empty file (a write cut short)", false, "", "holds no device state"},
        {"text that is no device state", false, "mode=update\nversion=1.0.4.4\n", "holds no device state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempStateFile file;
        if (c.folder)
            ASSERT_TRUE(CreateDirectoryW(file.Path().c_str(), nullptr));
        else
            ASSERT_TRUE(TestSystem::WriteWholeFile(file.Path(), c.content));
        StateStore tool(file.Path());
        StateStore owner(file.Path(), StateStore::Caching::WriteBehind);
        const auto expectReported = [&](const std::function<void()>& access) {
            try {
                access();
                ADD_FAILURE() << "not reported";
            } catch (const StateFileError& error) {
                const std::string text = error.what();
                EXPECT_NE(std::string::npos, text.find(c.reason)) << text;
                EXPECT_NE(std::string::npos, text.find(ToUtf8(file.Path()))) << text;
            }
        };
        expectReported([&] { tool.Read(); });
        expectReported([&] { Count(tool, "a"); });
        expectReported([&] { Count(owner, "a"); });
        EXPECT_EQ("", TestSystem::ReadWholeFile(file.Path() + L".transcript"));
        if (c.folder) {
            RemoveDirectoryW(file.Path().c_str());
        } else {
            EXPECT_EQ(c.content, TestSystem::ReadWholeFile(file.Path())) << "the file was written over";
        }
    }
}

// A side file that cannot be written fails the write; what a write-behind
// store could not write stays pending and reaches the files, once, when
// they can be written again.
TEST(StateStore, ChangesThatCannotBeWrittenAreKeptUntilTheyCanBe)
{
    TempStateFile file;
    const std::wstring transcript = file.Path() + L".transcript";
    StateStore tool(file.Path());
    Count(tool, "a");
    ASSERT_TRUE(DeleteFileW(transcript.c_str()));
    ASSERT_TRUE(CreateDirectoryW(transcript.c_str(), nullptr));

    EXPECT_THROW(Count(tool, "a"), StateFileError);
    EXPECT_EQ(1, Counter(tool.Read(), "a")) << "the state was written without its transcript";

    const std::string imageBefore = TestSystem::ReadWholeFile(file.Path() + L".image");
    StateStore owner(file.Path(), StateStore::Caching::WriteBehind);
    Count(owner, "b");
    Count(owner, "b");
    EXPECT_THROW(owner.Flush(), StateFileError);
    ASSERT_TRUE(RemoveDirectoryW(transcript.c_str()));
    owner.Flush();
    EXPECT_NE(std::string::npos, TestSystem::ReadWholeFile(file.Path()).find("\ncount.b=2\n"));
    EXPECT_EQ("b 1\nb 2\n", TestSystem::ReadWholeFile(transcript));
    EXPECT_EQ(imageBefore + "bb", TestSystem::ReadWholeFile(file.Path() + L".image"))
        << "the image bytes written before the failure were written again, or lost";
}

// Two processes: the state's owner busy for seconds inside a change, and
// another process that reads the state and then changes it meanwhile, as
// scripts/sim and a second program do beside a running one. The owner's
// process runs all along, so the state is never taken from it: the reader
// waits for the busy change and sees it, and neither process's change is
// lost. (A store that gave up waiting and took the state from the living
// owner would read the state without the busy change, and one of the two
// processes' changes would be written over.)
const wchar_t* const kHandoverStateVariable = L"TAVIK8SIM_TEST_HANDOVER_STATE";
const wchar_t* const kHandoverEventsVariable = L"TAVIK8SIM_TEST_HANDOVER_EVENTS";
// Longer than anyone should wait for a process that may have ended.
const DWORD kOwnerBusyMs = 3000;

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

// The owner's process: owns the state, says when its slow change has begun,
// and keeps running until the other process is done.
TEST(StateStoreChild, DISABLED_BusyOwner)
{
    const std::wstring path = Variable(kHandoverStateVariable);
    const std::wstring events = Variable(kHandoverEventsVariable);
    ASSERT_FALSE(path.empty() || events.empty()) << "only runs as the child of StateStoreProcesses tests";
    HANDLE busy = OpenEventW(EVENT_MODIFY_STATE, FALSE, (events + L"-busy").c_str());
    HANDLE finished = OpenEventW(SYNCHRONIZE, FALSE, (events + L"-finished").c_str());
    ASSERT_TRUE(busy && finished);

    std::shared_ptr<StateStore> owner = KeptWriteBehindStore(path);
    Count(*owner, "a");
    owner->Update([&](DeviceState& s) {
        SetEvent(busy);
        Sleep(kOwnerBusyMs);
        s.counters["a"] += 1;
        s.newTranscriptLines.push_back("a " + std::to_string(s.counters["a"]));
        s.changed = true;
    });
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(finished, 120000));
    CloseHandle(busy);
    CloseHandle(finished);
}

TEST(StateStoreProcesses, AStoreWaitsForABusyOwnerAndNothingIsLost)
{
    TempStateFile file;
    const std::wstring events = L"Local\\Tavik8SimTest-handover-" + std::to_wstring(GetCurrentProcessId());
    HANDLE busy = CreateEventW(nullptr, TRUE, FALSE, (events + L"-busy").c_str());
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, (events + L"-finished").c_str());
    ASSERT_TRUE(busy && finished);
    TestSystem::ChildOptions options;
    options.environment = {{kHandoverStateVariable, file.Path()}, {kHandoverEventsVariable, events}};
    options.captureOutput = true;
    TestSystem::ChildProcess owner = TestSystem::StartOwnTest(L"StateStoreChild.DISABLED_BusyOwner", options);
    ASSERT_TRUE(owner.Started()) << owner.StartError();
    const HANDLE beganOrEnded[] = {busy, owner.Handle()};
    ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, beganOrEnded, FALSE, 120000)) << owner.Result();

    StateStore tool(file.Path());
    EXPECT_EQ(2, Counter(tool.Read(), "a")) << "read while the owner's change was not written";
    std::shared_ptr<StateStore> second = KeptWriteBehindStore(file.Path());
    Count(*second, "b");
    second->Release();
    SetEvent(finished);
    ASSERT_TRUE(owner.Wait(120000)) << owner.Result();
    EXPECT_EQ(0u, owner.ExitCode()) << owner.Result();

    const DeviceState state = tool.Read();
    EXPECT_EQ(2, Counter(state, "a"));
    EXPECT_EQ(1, Counter(state, "b"));
    EXPECT_EQ("a 1\na 2\nb 1\n", tool.ReadTranscript());
    CloseHandle(busy);
    CloseHandle(finished);
}

} // namespace
