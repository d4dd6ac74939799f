// A second start of the program while the first runs: the second process
// finds the first one's main window, hands its whole command line over and
// ends; the first one takes it only while its window is enabled.
#include "Support/Shell/WindowTestSupport.h"

#include "Application/CommandLineHandOver.h"
#include "Support/Windows/Programs.h"

#include <string>

namespace {

using String = KX::StringT<wchar_t, char>;
using SecondInstanceTest = WindowTest;

const wchar_t kChildVariable[] = L"KX_SECOND_INSTANCE_OF_APPLICATION_TESTS";

int NoBox(HWND, const wchar_t*, const wchar_t*, UINT)
{
    return IDOK;
}

// The second process: this test program started again by the test below,
// with the variable set. It starts as the program starts.
TEST(SecondInstanceProcess, HandsItsCommandLineToTheRunningInstance)
{
    if (GetEnvironmentVariableW(kChildVariable, nullptr, 0) == 0)
        GTEST_SKIP() << "the second process of SecondInstanceTest";
    KX::SetStartupErrorBoxFunction(NoBox);
    // Should it take itself for the first, its run ends at once, without a window.
    TestApplication::sStartupResult = static_cast<KX::KXRESULT>(0x8000A020);
    KX::MFCFrameworkApp<TestApplication> app;
    EXPECT_EQ(0, KX::FrameworkWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOW, -1));
    EXPECT_FALSE(app.IsFirstInstance());
    EXPECT_EQ(nullptr, TestApplication::sLast); // no application object: it ended in InitApplication
    KX::SetStartupErrorBoxFunction(nullptr);
}

// This program started as the second process with the option, in the
// background; its report is captured, for the failure messages.
TestSystem::ChildProcess StartSecondProcess(const wchar_t* option)
{
    TestSystem::ChildOptions options;
    options.environment = {{kChildVariable, L"1"}};
    options.captureOutput = true;
    const std::wstring arguments = std::wstring(L"--gtest_filter=SecondInstanceProcess.* ") + option;
    return TestSystem::ChildProcess(TestSystem::ProgramPath(), arguments, options);
}

TEST_F(SecondInstanceTest, TheCommandLineArrivesWhileTheWindowIsEnabledAndOnlyThen)
{
    // This process is the running program: the mutex is taken, the window open.
    const String mutexName = TestApplication::GetUniqueAppName() + String(L"Prevent");
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.GetData());
    KX::OSWindow* window = OpenMainWindow();
    ASSERT_NE(nullptr, window);
    HWND handle = window->m_hWnd;

    std::wstring commandLine;
    {
        TestSystem::ChildProcess second =
            StartSecondProcess(L"-ABSOLUTE_FIRMWARE_FILE_PATH=\"C:\\fw dir\\\u00E9t\u00E9.led\"");
        ASSERT_TRUE(second.Started()) << second.StartError();
        commandLine = second.CommandLine();
        // The first instance answers the hand-over from its message loop.
        ASSERT_TRUE(LoopUntil([&]() { return !second.Running(); }, 30000)) << second.Result();
        EXPECT_EQ(0u, second.ExitCode()) << second.Result();
    }
    ASSERT_EQ(1u, mApp->mCommandLines.size());
    EXPECT_EQ(String(commandLine.c_str()), mApp->mCommandLines[0]);
    EXPECT_TRUE(IsWindow(handle));

    // A disabled window (a modal loop runs) takes nothing.
    EnableWindow(handle, FALSE);
    {
        TestSystem::ChildProcess second = StartSecondProcess(L"-SILENT");
        ASSERT_TRUE(second.Started()) << second.StartError();
        ASSERT_TRUE(LoopUntil([&]() { return !second.Running(); }, 30000)) << second.Result();
        EXPECT_EQ(0u, second.ExitCode()) << second.Result();
    }
    EXPECT_EQ(1u, mApp->mCommandLines.size());
    EnableWindow(handle, TRUE);

    // A record is read no further than its byte count.
    const char text[] = "prog.exe -SILENT and more";
    COPYDATASTRUCT record{KX::kCommandLineHandOver, 8, const_cast<char*>(text)};
    SendMessageW(handle, WM_COPYDATA, KX::kCommandLineHandOver, reinterpret_cast<LPARAM>(&record));
    ASSERT_EQ(2u, mApp->mCommandLines.size());
    EXPECT_EQ(String(L"prog.exe"), mApp->mCommandLines[1]);
    COPYDATASTRUCT other{0x466, sizeof(text), const_cast<char*>(text)};
    SendMessageW(handle, WM_COPYDATA, 0x466, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(2u, mApp->mCommandLines.size());
    CloseHandle(mutex);
}

} // namespace
