/*
 * Runs the splash screen on a thread of its own. The object and the thread share one
 * reference-counted Shared block that holds the image, its size, the title, the ready event and
 * the window. Start gives a heap copy of that pointer to a new thread, which creates a centred
 * popup, stores the block's address in the window's user data, signals the ready event and runs
 * its own loop. The user-interface thread reaches it only through posted thread messages
 * (position, animate, WM_QUIT), which the loop turns into sends to the window.
 */
#include "Application/SplashThread.h"

#include "Application/ProgramGlobals.h"
#include "Application/StartupErrorBox.h"
#include "MfcLite/KeptException.h"
#include "System/UncaughtException.h"

#include <commctrl.h>
#include <gdiplus.h>
#include <process.h>

#include <atomic>

namespace KX {

// Both threads hold this block, so its destructor runs on whichever side drops the last reference;
// it disposes the cloned image and closes the ready event.
struct SplashThread::Shared
{
    ~Shared() noexcept;
    Gdiplus::GpImage* image = nullptr; // owned
    UINT width = 0;
    UINT height = 0;
    StringT<wchar_t, char> title; // empty: no caption, a tool window
    HANDLE readyEvent = nullptr;  // signalled once the window is up
    // Atomic because GetWindow reads it on the user-interface thread while the splash thread sets
    // and clears it.
    std::atomic<HWND> window{nullptr};
    HWND progressBar = nullptr; // splash thread only
};

SplashThread::Shared::~Shared() noexcept
{
    if (image)
        Gdiplus::DllExports::GdipDisposeImage(image);
    if (readyEvent)
        CloseHandle(readyEvent);
}

namespace {

const wchar_t kWindowClass[] = L"SplashWnd";

// Nulls the pointer after disposing, so the Shared destructor does not dispose the image again and
// a later SetImage accepts a new one.
void ReleaseImage(SplashThread::Shared& shared)
{
    if (shared.image)
        Gdiplus::DllExports::GdipDisposeImage(shared.image);
    shared.image = nullptr;
    shared.width = 0;
    shared.height = 0;
}

HINSTANCE SplashModule()
{
    // Falls back to the executable's own handle when GetModuleInstance answers null.
    return GetModuleInstance() ? GetModuleInstance() : GetModuleHandleW(nullptr);
}

void CreateProgressBar(HWND window, SplashThread::Shared& shared)
{
    RECT client{};
    GetClientRect(window, &client);
    // A 16-pixel bar 4 pixels in from the sides and 4 from the bottom; for a 400 by 300 client
    // area it sits at (4, 280) and is 392 wide.
    shared.progressBar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 4, client.bottom - 20,
                                         client.right - 8, 16, window, nullptr, SplashModule(), nullptr);
    SendMessageW(shared.progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
}

LRESULT HandleSplashMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The user data is set only after CreateWindowExW returns, so messages sent during creation
    // find null here and get the default handling.
    auto* shared = reinterpret_cast<SplashThread::Shared*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!shared)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        if (shared->image) {
            Gdiplus::GpGraphics* graphics = nullptr;
            if (Gdiplus::DllExports::GdipCreateFromHWND(window, &graphics) == Gdiplus::Ok) {
                Gdiplus::DllExports::GdipDrawImageRectI(graphics, shared->image, 0, 0,
                                                        static_cast<INT>(shared->width),
                                                        static_cast<INT>(shared->height));
                Gdiplus::DllExports::GdipDeleteGraphics(graphics);
            }
        }
        // Validates even when nothing was drawn, so a failed draw does not bring WM_PAINT back at
        // once.
        ValidateRect(window, nullptr);
        return 0;
    // The bar is created lazily, on the first position, by the splash thread that owns the window.
    case SplashThread::kSetPositionMessage:
        if (!shared->progressBar)
            CreateProgressBar(window, *shared);
        SendMessageW(shared->progressBar, PBM_SETPOS, wParam, 0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Nothing may unwind into the system's dispatch: what a message's handling
// throws is kept, and the splash loop throws it again.
LRESULT CALLBACK SplashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return HandleSplashMessage(window, message, wParam, lParam);
    } catch (...) {
        return AfxAnswerFailedMessage(window, message);
    }
}

bool RegisterSplashClass()
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = SplashWindowProc;
    windowClass.hInstance = SplashModule();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_APPSTARTING);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    // A class left registered by an earlier start counts as success, so a second splash can start.
    return RegisterClassW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The splash thread's message loop: the thread messages of the object, the
// step timer of the animation, and the window's own messages.
void RunSplashLoop(HWND window, SplashThread::Shared& shared)
{
    // Timer ticks still to run. The timer is killed on the tick that finds 1 or less, so a count
    // of n gives exactly n steps.
    int32_t stepsLeft = 0;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Example: animate 0 to 100 over 8 seconds gives a step of 100 / 32 = 3 and 32 ticks of
        // 250 ms, so the bar ends at 96.
        if (message.message == WM_TIMER && message.hwnd == window && message.wParam == SplashThread::kStepTimer) {
            SendMessageW(shared.progressBar, PBM_STEPIT, 0, 0);
            if (stepsLeft >= 2) {
                --stepsLeft;
            } else {
                KillTimer(window, SplashThread::kStepTimer);
                stepsLeft = 0;
            }
        } else if (!message.hwnd && message.message == SplashThread::kSetPositionMessage) {
            KillTimer(window, SplashThread::kStepTimer);
            stepsLeft = 0;
            SendMessageW(window, SplashThread::kSetPositionMessage, message.wParam, 0);
        } else if (!message.hwnd && message.message == SplashThread::kAnimateMessage) {
            // LOWORD and HIWORD read both ends as 0 to 65535, which is what MAKEWPARAM in
            // PostAnimate kept of them.
            const int32_t start = LOWORD(message.wParam);
            const int32_t end = HIWORD(message.wParam);
            const int32_t seconds = static_cast<int32_t>(message.lParam);
            KillTimer(window, SplashThread::kStepTimer);
            stepsLeft = 0;
            if (seconds <= 0) {
                // Nothing to animate over: the end position at once.
                SendMessageW(window, SplashThread::kSetPositionMessage, static_cast<WPARAM>(end), 0);
            } else {
                SendMessageW(window, SplashThread::kSetPositionMessage, static_cast<WPARAM>(start), 0);
                // Integer division: when end - start is smaller than seconds * 4, the step is 0
                // and the bar stays at start.
                SendMessageW(shared.progressBar, PBM_SETSTEP, static_cast<WPARAM>((end - start) / (seconds * 4)), 0);
                stepsLeft = seconds * 4;
                SetTimer(window, SplashThread::kStepTimer, SplashThread::kStepPeriodMs, nullptr);
            }
        }
        // Every message, including those handled above, still goes to TranslateMessage and
        // DispatchMessageW.
        TranslateMessage(&message);
        DispatchMessageW(&message);
        AfxRethrowKeptException(); // what the window's handling threw, in this loop or in the sends above
    }
}

} // namespace

// Each object gets its own Shared block from the start, so Start and SetImage never see a null
// mShared.
SplashThread::SplashThread() : mShared(std::make_shared<Shared>()) {}

SplashThread::~SplashThread()
{
    Stop();
}

bool SplashThread::SetImage(Gdiplus::GpImage* image)
{
    // Only the first image is kept; later calls just answer whether one is held.
    if (mShared->image || !image)
        return HasImage();
    UINT width = 0;
    UINT height = 0;
    if (Gdiplus::DllExports::GdipGetImageWidth(image, &width) != Gdiplus::Ok ||
        Gdiplus::DllExports::GdipGetImageHeight(image, &height) != Gdiplus::Ok || width == 0 || height == 0)
        return false;
    // The object keeps its own clone, owned by Shared, so the caller keeps ownership of the image
    // it passed.
    Gdiplus::GpImage* clone = nullptr;
    if (Gdiplus::DllExports::GdipCloneImage(image, &clone) != Gdiplus::Ok || !clone)
        return false;
    mShared->image = clone;
    mShared->width = width;
    mShared->height = height;
    return true;
}

bool SplashThread::HasImage() const
{
    return mShared->image != nullptr;
}

HWND SplashThread::GetWindow() const
{
    return mShared->window.load();
}

void SplashThread::Start()
{
    if (mThread || !HasImage())
        return;
    // An auto-reset event, created once per Shared block and reused by later starts.
    if (!mShared->readyEvent)
        mShared->readyEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The thread's own reference, on the heap so that it outlives this call; RunThread takes
    // ownership of it, and it is freed here only when no thread started.
    auto* share = new std::shared_ptr<Shared>(mShared);
    unsigned threadId = 0;
    mThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &SplashThread::ThreadMain, share, 0, &threadId));
    if (!mThread) {
        delete share;
        OutputDebugStringW(L"Error starting SplashThread\n");
        return;
    }
    mThreadId = threadId;
    // Ready, or a thread that gave up early: either ends the wait.
    HANDLE waits[2] = {mShared->readyEvent, mThread};
    // Index 0 is the ready event; the thread's handle ending first, a timeout or a failed wait all
    // log the error.
    if (WaitForMultipleObjects(2, waits, FALSE, kStartTimeoutMs) != WAIT_OBJECT_0)
        OutputDebugStringW(L"Error starting SplashThread\n");
}

void SplashThread::Stop()
{
    if (mThread) {
        // WM_QUIT makes GetMessageW answer 0, which ends RunSplashLoop and then the thread.
        PostThreadMessageW(mThreadId, WM_QUIT, 0, 0);
        const bool ended = WaitForSingleObject(mThread, kStopTimeoutMs) == WAIT_OBJECT_0;
        CloseHandle(mThread);
        mThread = nullptr;
        mThreadId = 0;
        if (!ended) {
            // Abandoned: the thread keeps its share of the image and window
            // data until it ends; this object starts afresh.
            mShared = std::make_shared<Shared>();
            return;
        }
    }
    // After a clean end the thread no longer touches the block, so the image and title can be
    // released here.
    ReleaseImage(*mShared);
    mShared->title.Empty();
}

void SplashThread::PostAnimate(int32_t start, int32_t end, int32_t seconds)
{
    if (mThreadId)
        PostThreadMessageW(mThreadId, kAnimateMessage, MAKEWPARAM(start, end), seconds);
}

void SplashThread::PostPosition(int32_t position)
{
    if (mThreadId)
        PostThreadMessageW(mThreadId, kSetPositionMessage, static_cast<WPARAM>(position), 0);
}

unsigned __stdcall SplashThread::ThreadMain(void* argument)
{
    // The thread's start routine: nothing may go back into the system.
    try {
        return RunThread(argument);
    } catch (...) {
        EndProcessOnUncaughtException();
    }
}

unsigned SplashThread::RunThread(void* argument)
{
    // Owns the heap copy of the shared pointer, so the thread's reference drops when this function
    // returns.
    std::unique_ptr<std::shared_ptr<Shared>> share(static_cast<std::shared_ptr<Shared>*>(argument));
    Shared& shared = **share;
    // Returns without signalling the ready event, so the wait in Start ends on the thread's handle
    // instead.
    if (!shared.image)
        return 0;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    if (!RegisterSplashClass()) {
        OutputDebugStringW(L"Unable to register class SplashWnd\n");
        return 0;
    }
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = static_cast<int>(shared.width);
    const int height = static_cast<int>(shared.height);
    // Centred in the work area; for a work area of 0 to 1920 by 0 to 1040 and a 600 by 400 image,
    // x is 660 and y is 320.
    const int x = (work.left + work.right - width) / 2;
    const int y = (work.top + work.bottom - height) / 2;
    // An empty title makes it a tool window, which gets no taskbar button.
    HWND window = CreateWindowExW(shared.title.IsEmpty() ? WS_EX_TOOLWINDOW : 0, kWindowClass,
                                  shared.title.GetData(), WS_POPUP | WS_CLIPCHILDREN, x, y, width, height, nullptr,
                                  nullptr, SplashModule(), nullptr);
    if (!window) {
        // Start-up goes on without the splash; where no window can be made
        // the main window's failure ends it soon after.
        ReportStartupProblem(L"Unable to create SplashWnd: no splash screen");
        return 0;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&shared));
    shared.window = window;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG message;
    // The queue is forced into existence before the ready event, so thread messages posted after
    // Start's wait are not lost.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists from here
    SetEvent(shared.readyEvent);

    RunSplashLoop(window, shared);

    // Destroyed on the thread that created it; the fields are cleared so GetWindow answers null
    // afterwards.
    DestroyWindow(window);
    shared.window = nullptr;
    shared.progressBar = nullptr;
    return 0;
}

} // namespace KX
