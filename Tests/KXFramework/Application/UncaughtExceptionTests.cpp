// An exception that nothing handles ends the run the same way at every
// boundary into the system's code: its text on standard error and the exit
// code 255, never a crash and never std::terminate's abort (whose 3 an
// installer would read as a status answer). Each case is a whole run of the
// framework's WinMain in a child copy of this program, failing on purpose in
// one place: a paint, a click, a window's creation (all on the
// user-interface thread, where the failure comes out of the program's loop
// and the run also shows the start-up error box), a worker thread's task and
// a MIDI input callback (on other threads, where the process ends at once).
#include "Support/Shell/ShellTestSupport.h"

#include "Application/OSWindow.h"
#include "Application/RootWindow.h"
#include "Midi/MidiComm.h"
#include "Support/Tavik8Sim/StateFile.h"
#include "Support/Windows/Programs.h"
#include "Support/Windows/ScreenCapture.h"
#include "System/RetriggerableThreader.h"
#include "System/ThreadWorker.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using String = KX::StringT<wchar_t, char>;

// The variable that tells the child where to fail.
constexpr wchar_t kFailInVariable[] = L"KX_TEST_FAIL_IN";

// ---- What the child fails with ---------------------------------------------

// A window whose creation fails in WM_CREATE.
class FailingCreationWindow : public CWnd
{
public:
    LRESULT OnCreate(WPARAM, LPARAM) { throw std::runtime_error("thrown on purpose in a window's creation"); }
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMapEntry entries[] = {{WM_CREATE, MapHandler(&FailingCreationWindow::OnCreate)}};
        static const MessageMap map{CWnd::GetMessageMap(), entries, 1};
        return &map;
    }
};

class FailingWorker : public KX::LThreadWorker
{
public:
    KX::KXRESULT DoWork(const KX::ConstRCPtr<KX::LRefCountedObject>&) override
    {
        throw std::runtime_error("thrown on purpose in a worker task");
    }
};

// A MIDI component whose handling of incoming data fails.
class FailingComm : public KX::LMidiComm
{
public:
    void OnMidiInMessage(HMIDIIN handle, UINT message, DWORD_PTR param1, DWORD_PTR param2) override
    {
        if (message == MIM_DATA)
            throw std::runtime_error("thrown on purpose in a MIDI input callback");
        LMidiComm::OnMidiInMessage(handle, message, param1, param2);
    }
};

WindowTestControl* MainControl(TestApplication& app)
{
    const KX::RCPtr<KX::LRootWindow> root = app.GetRootWindow(0);
    return root ? dynamic_cast<WindowTestControl*>(root->GetRootControl().Get()) : nullptr;
}

// A person's click in the middle of the main window.
void ClickMainWindow(TestApplication& app)
{
    HWND window = app.GetMainOSWindow()->m_hWnd;
    TestScreen::Activate(window);
    RECT client{};
    GetClientRect(window, &client);
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(window, &middle);
    TestScreen::Click(middle.x, middle.y);
}

// Sets up the failure once the run's loop is about to start.
void ArrangeFailure(const std::wstring& where, TestApplication& app)
{
    WindowTestControl* control = MainControl(app);
    ASSERT_NE(nullptr, control);
    if (where == L"paint") {
        control->throwInRender = true;
        control->InvalidateRect(KX::RectT<double>(0, 0, control->GetRect().width, control->GetRect().height), true);
    } else if (where == L"click") {
        control->onPress = []() { throw std::runtime_error("thrown on purpose in a click"); };
        ClickMainWindow(app);
    } else if (where == L"creation") {
        control->onPress = []() {
            auto* window = new FailingCreationWindow; // deleted by its owner, never reached
            window->CreateEx(0, nullptr, L"failing", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
        };
        ClickMainWindow(app);
    } else if (where == L"worker") {
        auto* threader = new KX::RetriggerableThreader; // lives until the process ends
        threader->Trigger(KX::ConstRCPtr<KX::LThreadWorker>(new FailingWorker), {}, {}, 0);
    } else if (where == L"midi") {
        KX::RCPtr<KX::LMidiCommInterface> comm(new FailingComm);
        KX::RCPtr<KX::LRefCountedObject> port;
        ASSERT_EQ(S_OK, comm->OpenCapturePort(L"Tavik 8", port));
        // The component and its port stay open until the process ends.
        new KX::RCPtr<KX::LMidiCommInterface>(comm);
        new KX::RCPtr<KX::LRefCountedObject>(port);
        wchar_t path[MAX_PATH] = {};
        GetEnvironmentVariableW(L"TAVIK8_SIM", path, MAX_PATH);
        Tavik8Sim::StateStore store(path);
        Tavik8SimTest::ChangeDevice(store, [](Tavik8Sim::DeviceModel& m, Tavik8Sim::TimeUs now) {
            m.Send(now, {0xB0, 0x07, 0x40});
        });
    } else {
        FAIL() << "no such place to fail in";
    }
}

using UncaughtExceptionChild = ShellTest;

// The child: a run of the framework's WinMain that fails where the variable
// says, then ends with WinMain's exit code after saying how many start-up
// error boxes it showed (recorded, none waits for a click).
TEST_F(UncaughtExceptionChild, DISABLED_RunThatFails)
{
    wchar_t where[32] = {};
    ASSERT_NE(0u, GetEnvironmentVariableW(kFailInVariable, where, 32));
    KX::MFCFrameworkApp<TestApplication> mfcApp;
    TestApplication::sOnRunStart = [&](TestApplication& app) { ArrangeFailure(where, app); };
    const int exitCode = KX::FrameworkWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW, -1);
    std::printf("start-up error boxes: %u\n", static_cast<unsigned>(sBoxes.size()));
    std::fflush(stdout);
    ExitProcess(static_cast<UINT>(exitCode));
}

using UncaughtExceptionTest = ShellTest;

TEST_F(UncaughtExceptionTest, EndsTheRunWithItsTextAnd255AtEveryBoundary)
{
    Tavik8SimTest::TempStateFile stateFile;
    Tavik8Sim::StateStore store(stateFile.Path());
    Tavik8SimTest::ChangeDevice(store, [](Tavik8Sim::DeviceModel& m, Tavik8Sim::TimeUs now) {
        m.Reset(now, Tavik8Sim::Mode::Normal, "1.0.3.0");
    });
    const struct
    {
        const wchar_t* where;
        const char* text;
        bool userInterfaceThread; // the failure comes out of the loop, which shows the box
    } cases[] = {{L"paint", "the test control's paint failed", true},
                 {L"click", "thrown on purpose in a click", true},
                 {L"creation", "thrown on purpose in a window's creation", true},
                 {L"worker", "thrown on purpose in a worker task", false},
                 {L"midi", "thrown on purpose in a MIDI input callback", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.where).ToNarrow().GetData());
        TestSystem::ChildOptions options;
        options.captureOutput = true;
        options.timeoutMs = 30000;
        options.environment = {{kFailInVariable, c.where}, {L"TAVIK8_SIM", stateFile.Path()}};
        const TestSystem::ChildRun run = TestSystem::RunOwnTest(L"UncaughtExceptionChild.DISABLED_RunThatFails", options);
        ASSERT_TRUE(run.ended) << run;
        EXPECT_EQ(255u, run.exitCode) << run;
        EXPECT_NE(std::string::npos, run.errors.find(c.text)) << run;
        const std::string everything = run.output + run.errors;
        for (const char* sign : {"terminate called", "Unhandled exception", "0xc0000005", "abnormal program"}) {
            EXPECT_EQ(std::string::npos, everything.find(sign)) << sign << "\n" << run;
        }
        if (c.userInterfaceThread) {
            EXPECT_NE(std::string::npos, run.output.find("start-up error boxes: 1")) << run;
        }
    }
}

} // namespace
