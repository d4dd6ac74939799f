// Start-up and shut-down through the MFC application object and the
// framework's WinMain: unattended ends, failures, the start-up error box, the
// single instance and the hand-over of a second instance's command line.
#include "Support/Shell/ShellTestSupport.h"

#include "Application/ApplicationFolders.h"
#include "ObjectBase/Exception.h"
#include "Support/Windows/StandardErrorCapture.h"

#include <gmock/gmock.h>

#include <objbase.h>

#include <string>
#include <thread>

namespace {

using String = KX::StringT<wchar_t, char>;
using StartupTest = ShellTest;
using ::testing::HasSubstr;

// Each code in KX::kQuitCodes, given as start-up's result, ends Run with 1 and without a main
// window, while the exit code the application sets (3 here) becomes the program's exit code. Each
// pass builds a fresh MFC application and pairs AfxWinInit with AfxWinTerm, so every code starts
// from the same state.
TEST_F(StartupTest, EveryQuitCodeEndsTheRunWithoutWindowKeepingTheExitCode)
{
    for (KX::KXRESULT code : KX::kQuitCodes) {
        KX::MFCFrameworkApp<TestApplication> mfcApp;
        ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
        // TestApplication's static settings outlive each instance, so they are set again per pass;
        // zeroing sShutdownCount makes the check for exactly one shutdown hold for this code
        // alone.
        TestApplication::sStartupResult = code;
        TestApplication::sExitCodeToSet = 3;
        TestApplication::sShutdownCount = 0;
        // The code is streamed in hex so a failure names the quit code that broke.
        EXPECT_EQ(1, mfcApp.Run()) << std::hex << code;
        EXPECT_EQ(3, KX::GetProgramExitCode());
        EXPECT_EQ(1, TestApplication::sShutdownCount);
        EXPECT_EQ(0, TestApplication::sLiveCount); // released
        // Even on a quit path the run clears the static application pointer, and the live count
        // above shows the object itself was released.
        EXPECT_FALSE(KX::MFCFrameworkApp<TestApplication>::sApplication);
        EXPECT_EQ(nullptr, mfcApp.m_pMainWnd);
        AfxWinTerm();
    }
}

// E_FAIL is not a quit code, so Run throws a FailedResultException whose text carries the result
// in hex and the function and source place that raised it. No box is shown, because the run failed
// and not the start-up before it.
TEST_F(StartupTest, AnyOtherFailureOfStartUpRaisesTheRunException)
{
    KX::MFCFrameworkApp<TestApplication> mfcApp;
    ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
    TestApplication::sStartupResult = E_FAIL;
    try {
        mfcApp.Run();
        // Reached only if Run returned instead of throwing.
        FAIL() << "no exception";
    } catch (const KX::Exception<KX::FailedResultException>& error) {
        // 80004005 is E_FAIL in hex.
        EXPECT_THAT(error.what(), HasSubstr("80004005"));
        EXPECT_THAT(error.what(), HasSubstr(" : KX::MFCFrameworkApp<class TestApplication>::Run : "
                                            "Application/ApplicationBaseWin : Line 368"));
    }
    EXPECT_EQ(0, TestApplication::sLiveCount);
    EXPECT_TRUE(sBoxes.empty());
    AfxWinTerm();
}

// A windowed run: start-up answers S_OK, the main window opens and shows, and a close command
// posted once the loop runs ends Run with 1, exit code 0, one shutdown and the window placement
// saved to the profile.
TEST_F(StartupTest, AWindowedRunOpensTheMainWindowAndEndsOnTheCloseCommand)
{
    KX::MFCFrameworkApp<TestApplication> mfcApp;
    ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
    ASSERT_TRUE(mfcApp.InitApplication()); // GDI+ and the documents
    mfcApp.SetRegistryKey(L"Ostrel Test/Labs");
    // The section is deleted first, so finding it after the run can only come from this run's
    // save.
    const std::wstring section = mfcApp.GetSectionKeyPath(TestApplication::GetUniqueAppName().GetData());
    RegDeleteKeyW(HKEY_CURRENT_USER, section.c_str());
    TestApplication::sStartupResult = S_OK;
    HWND seen = nullptr;
    bool visible = false;
    // Once the loop runs, the person closes the window.
    TestApplication::sOnRunStart = [&](TestApplication& app) {
        seen = app.GetMainOSWindow() ? app.GetMainOSWindow()->m_hWnd : nullptr;
        visible = seen && IsWindowVisible(seen);
        PostMessageW(seen, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    EXPECT_EQ(1, mfcApp.Run());
    EXPECT_TRUE(visible);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(nullptr, mfcApp.m_pMainWnd);
    EXPECT_EQ(1, TestApplication::sShutdownCount);
    EXPECT_EQ(0, TestApplication::sLiveCount);
    // A close by command leaves the exit code at 0.
    EXPECT_EQ(0, KX::GetProgramExitCode());
    HKEY key = nullptr;
    // The key opens only if the run wrote its section, which the trailing note ties to the "WP"
    // value.
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, section.c_str(), 0, KEY_READ, &key)); // "WP" saved
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, section.c_str());
    // Pairs the InitApplication call made above, before Run.
    mfcApp.ReleaseStartupObjects();
    AfxWinTerm();
}

// A main control name that the skin does not define makes Run throw a runtime_error holding
// "Invalid Control Name"; shutdown still runs once, and no window of the application's class is
// left.
TEST_F(StartupTest, AMainControlThatTheSkinLacksEndsTheRunWithItsErrorAndNoWindow)
{
    KX::MFCFrameworkApp<TestApplication> mfcApp;
    ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
    TestApplication::sStartupResult = S_OK;
    TestApplication::sMainControlName = L"noSuchControl";
    try {
        mfcApp.Run();
        FAIL() << "no exception";
    } catch (const KX::Exception<std::runtime_error>& error) {
        EXPECT_THAT(error.what(), HasSubstr("Invalid Control Name"));
    }
    EXPECT_EQ(1, TestApplication::sShutdownCount);
    EXPECT_EQ(0, TestApplication::sLiveCount);
    // FindWindowW looks the window up by class, and the class is the unique application name.
    EXPECT_EQ(nullptr, FindWindowW(TestApplication::GetUniqueAppName().GetData(), nullptr));
    AfxWinTerm();
}

// With -1 as the locale, WinMain takes the user's default LCID; the unattended end answers the
// exit code the application set (5), and the objects of start-up are released before WinMain
// returns.
TEST_F(StartupTest, FrameworkWinMainAnswersTheExitCodeOfAnUnattendedRun)
{
    KX::MFCFrameworkApp<TestApplication> mfcApp;
    TestApplication::sStartupResult = static_cast<KX::KXRESULT>(0x8000A020);
    TestApplication::sExitCodeToSet = 5;
    EXPECT_EQ(5, KX::FrameworkWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW, -1));
    // The 0xFFFF mask keeps the language part of the LCID, which is what GetLocaleId answers.
    EXPECT_EQ(static_cast<int32_t>(GetUserDefaultLCID() & 0xFFFF), mfcApp.GetLocaleId());
    EXPECT_EQ(TestApplication::GetUniqueAppName().GetData(), KX::GetUniqueAppNamePointer());
    EXPECT_EQ(GetModuleHandleW(nullptr), KX::GetModuleInstance());
    EXPECT_TRUE(sBoxes.empty());
    // The profile lives under the company name of the version block.
    EXPECT_STREQ(L"Ostrel Test/Labs", mfcApp.m_pszRegistryKey);
    // The objects of start-up are gone.
    EXPECT_FALSE(mfcApp.GetControlFactory());
    EXPECT_FALSE(mfcApp.GetStringTable());
    EXPECT_EQ(0, TestApplication::sLiveCount);
}

// A locale given to WinMain is kept as it is; a failure inside the run is caught by WinMain, which
// answers kUncaughtExceptionExitCode and shows no box.
TEST_F(StartupTest, FrameworkWinMainKeepsAGivenLocaleAndEndsAFailedRunWithAReport)
{
    KX::MFCFrameworkApp<TestApplication> mfcApp;
    TestApplication::sStartupResult = E_FAIL;
    EXPECT_EQ(KX::kUncaughtExceptionExitCode,
              KX::FrameworkWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW, 0x0407));
    EXPECT_EQ(0x0407, mfcApp.GetLocaleId());
    EXPECT_TRUE(sBoxes.empty()); // a failure of the run shows no box
}

TEST_F(StartupTest, MissingDocumentsShowTheStartupErrorBoxAndEndInitApplication)
{
    KX::MFCFrameworkApp<TestApplication> mfcApp;
    ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
    // kernel32's resources hold none of the application's documents, so InitApplication fails and
    // the box falls back to built-in English text, the caption "Error" and MB_ICONERROR.
    mfcApp.m_hInstance = GetModuleHandleW(L"kernel32.dll"); // a module without the documents
    EXPECT_FALSE(mfcApp.InitApplication());
    ASSERT_EQ(1u, sBoxes.size());
    EXPECT_EQ(L"The application encountered problems during startup and will now close.", sBoxes[0].text);
    EXPECT_EQ(L"Error", sBoxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), sBoxes[0].type);
    mfcApp.ReleaseStartupObjects();
    AfxWinTerm();
}

// A start-up that fails before the run (here: a module without the
// documents) ends with the failure code, never a status answer. Its error
// text always goes to the standard error stream, also when no box could show
// it (the box function answers 0); an unattended run shows no box at all.
TEST_F(StartupTest, AFailedStartUpEndsWithTheFailureCodeAndItsTextOnStandardError)
{
    // Per case: the command line, what the recorded box function answers, and how many boxes are
    // expected; answer 0 stands for a box that could not show, and "-unattended" suppresses the
    // box and sets IsUnattended.
    const struct
    {
        const wchar_t* commandLine;
        int boxAnswer;
        size_t boxes;
    } cases[] = {{nullptr, IDOK, 1}, {L"-Option", 0, 1}, {L"-Option -unattended", IDOK, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.commandLine ? c.commandLine : L"(none)").ToNarrow().GetData());
        sBoxes.clear();
        sBoxAnswer = c.boxAnswer;
        // Reset so that an exit code left by an earlier case cannot make this one pass.
        KX::SetProgramExitCode(0);
        KX::MFCFrameworkApp<TestApplication> mfcApp;
        int exitCode = -1;
        // StandardErrorOf captures what the call writes to standard error, so the text is checked
        // whether or not a box showed.
        const std::string error = TestScreen::StandardErrorOf([&]() {
            exitCode = KX::FrameworkWinMain(GetModuleHandleW(L"kernel32.dll"), nullptr,
                                            const_cast<LPWSTR>(c.commandLine), SW_SHOW, -1);
        });
        EXPECT_EQ(KX::kStartupFailureExitCode, exitCode);
        EXPECT_EQ(c.boxes, sBoxes.size());
        EXPECT_EQ(c.boxes == 0, mfcApp.IsUnattended());
        EXPECT_NE(std::string::npos, error.find("problems during startup")) << error;
        EXPECT_EQ(0, TestApplication::sLiveCount);
    }
}

// The running instance's main window, as far as the hand-over needs it.
struct HandOver
{
    // messages counts WM_COPYDATA arrivals; the other fields copy the last record's wParam,
    // dwData, cbData and text.
    int messages = 0;
    WPARAM wParam = 0;
    ULONG_PTR data = 0;
    DWORD bytes = 0;
    std::string text;
};
// Null outside the hand-over, so the procedure then passes WM_COPYDATA to DefWindowProcW
// unrecorded.
HandOver* sHandOver = nullptr;

LRESULT CALLBACK FirstInstanceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && sHandOver) {
        const COPYDATASTRUCT* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        ++sHandOver->messages;
        sHandOver->wParam = wParam;
        sHandOver->data = record->dwData;
        sHandOver->bytes = record->cbData;
        // assign reads up to the first NUL, so the record must carry a terminated string; the byte
        // count checked below confirms the NUL is included.
        sHandOver->text.assign(static_cast<const char*>(record->lpData));
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Three starts in one process: the first takes the mutex; a second one, while no window of the
// application's class exists, goes on with InitApplication true but IsFirstInstance false; with
// such a window present it sends its command line by WM_COPYDATA and InitApplication answers
// false.
TEST_F(StartupTest, SecondInstanceHandsItsCommandLineToTheFirstAndEnds)
{
    // This process is the first instance: it takes the mutex.
    {
        KX::MFCFrameworkApp<TestApplication> first;
        ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
        EXPECT_TRUE(first.InitApplication());
        first.ReleaseStartupObjects();
        AfxWinTerm();
    }
    // A second start while the first has no window goes on as a first instance.
    {
        KX::MFCFrameworkApp<TestApplication> second;
        ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
        EXPECT_TRUE(second.InitApplication());
        EXPECT_FALSE(second.IsFirstInstance());
        second.ReleaseStartupObjects();
        AfxWinTerm();
    }
    // With the first instance's main window: hand-over and end.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FirstInstanceProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = TestApplication::GetUniqueAppName().GetData();
    // Earlier tests' OS windows may have left the class registered, and RegisterClassW would fail
    // on a class that already exists.
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance); // an OS window's class of earlier tests
    ASSERT_TRUE(RegisterClassW(&windowClass));
    HWND mainWindow = CreateWindowW(windowClass.lpszClassName, L"first", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                    nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, mainWindow);
    HandOver handOver;
    // Set before the second start so the procedure records the hand-over, and cleared before the
    // window goes.
    sHandOver = &handOver;
    {
        KX::MFCFrameworkApp<TestApplication> second;
        ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
        EXPECT_FALSE(second.InitApplication());
        second.ReleaseStartupObjects();
        AfxWinTerm();
    }
    sHandOver = nullptr;
    DestroyWindow(mainWindow);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);

    // The second instance runs in this same process, so the text handed over is this process's
    // command line in narrow form.
    const std::string expected = String(GetCommandLineW()).ToNarrow().GetData();
    EXPECT_EQ(1, handOver.messages);
    // Both wParam and dwData carry the same value.
    EXPECT_EQ(0x465u, handOver.wParam);
    EXPECT_EQ(0x465u, handOver.data);
    EXPECT_EQ(expected, handOver.text);
    // cbData counts the terminating NUL as well.
    EXPECT_EQ(expected.size() + 1, handOver.bytes);
    EXPECT_TRUE(sBoxes.empty());
}

} // namespace

namespace {

// A thread that has already joined the multithreaded apartment cannot initialise OLE, so
// InitInstance answers FALSE, shows the fallback start-up box and stops before the profile key is
// set.
TEST_F(StartupTest, OleRefusedShowsTheStartupErrorBoxAndEndsInitInstance)
{
    KX::MFCFrameworkApp<TestApplication> mfcApp;
    ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
    BOOL initialized = TRUE;
    // A thread already in the multi-threaded apartment cannot take OLE.
    std::thread([&]() {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // InitInstance runs on that thread so its OLE start meets the multithreaded apartment.
        initialized = mfcApp.InitInstance();
        CoUninitialize();
    }).join();
    EXPECT_FALSE(initialized);
    ASSERT_EQ(1u, sBoxes.size());
    EXPECT_EQ(L"The application encountered problems during startup and will now close.", sBoxes[0].text);
    EXPECT_EQ(L"Error", sBoxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), sBoxes[0].type);
    EXPECT_EQ(nullptr, mfcApp.m_pszRegistryKey); // stopped before the profile
    AfxWinTerm();
}

// The same refusal, but with InitApplication done first, so the box takes its text and caption
// from the loaded documents instead of the built-in English ones.
TEST_F(StartupTest, WithTheDocumentsLoadedTheBoxUsesTheirTexts)
{
    KX::MFCFrameworkApp<TestApplication> mfcApp;
    ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW));
    ASSERT_TRUE(mfcApp.InitApplication());
    BOOL initialized = TRUE;
    std::thread([&]() {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        initialized = mfcApp.InitInstance();
        CoUninitialize();
    }).join();
    EXPECT_FALSE(initialized);
    ASSERT_EQ(1u, sBoxes.size());
    EXPECT_EQ(L"Start-up failed in the test.", sBoxes[0].text);
    EXPECT_EQ(L"Test caption", sBoxes[0].caption);
    mfcApp.ReleaseStartupObjects();
    AfxWinTerm();
}

} // namespace
