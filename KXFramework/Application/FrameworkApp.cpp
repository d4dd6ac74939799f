/*
 * Implements the process-wide application object that every component reaches through sInstance.
 * Construction creates the hot-key manager and the clipboard. RunApplicationStartup then registers
 * control types, loads hot-key bindings and applies the stored skin. RunMainLoop wraps the message
 * loop in idle passes, and each pass first drains the notification queues and then runs each root
 * window's idle step. An accepted exit request sets mExiting, which stops the MFC idle hook, and
 * ends the loop through WM_CLOSE and the quit message. Root window 0 is treated as the main
 * window; several queries ask the active root window first and otherwise fall back to direct
 * Windows calls.
 */
#include "Application/FrameworkApp.h"

#include "Application/BusyCursor.h"
#include "Application/Cursors.h"
#include "Application/ProgramGlobals.h"
#include "Application/RootWindow.h"
#include "Application/StartupErrorBox.h"
#include "ControlBase/ControlEditTarget.h"
#include "ControlBase/ControlFactory.h"
#include "ControlBase/StringTable.h"
#include "Controls/FrameworkControlTypes.h"
#include "Controls/StatusBar.h"
#include "MfcLite/AfxGlobals.h"
#include "MfcLite/WinApp.h"
#include "MfcLite/Wnd.h"
#include "Notification/Notification.h"
#include "Notification/NotificationCenterManager.h"
#include "Notification/NotificationID.h"
#include "ObjectBase/Exception.h"
#include "Renderer/Renderer.h"
#include "System/ClipBoard.h"
#include "System/GlobalHotKeyManager.h"
#include "System/IniFileManager.h"
#include "System/KeyCode.h"
#include "System/UncaughtException.h"
#include "Utilities/Graphics/Font.h"

#include <cstdlib>
#include <exception>

namespace KX {

// Set in the constructor and cleared in the destructor; the free GetString at the end of this file
// reads it.
LFrameworkApp* LFrameworkApp::sInstance = nullptr;

namespace {

const wchar_t* const kSkinIndexKey = L"CurrentSkinIndex";

} // namespace

LFrameworkApp::LFrameworkApp(const RCPtr<LControlFactory>& factory, const RCPtr<LStringTable>& frameworkStrings,
                             const StringT<char, wchar_t>& commandLine)
{
    // Set before any service is created, so the pointer holds from the start of construction.
    sInstance = this;
    mControlFactory = factory;
    mCommandLine = commandLine;
    mFrameworkStrings = frameworkStrings;

    RCPtr<LNotificationCenter> center = LNotificationCenterManager::GetInstance()->GetApplicationCenter();
    RCPtr<LNotificationQueue::LPostingReceiver> posting;
    if (center)
        center->GetPostingReceiver(posting);
    // Without an application centre, posting stays null and the hot-key manager is created with a
    // null receiver.
    mHotKeyManager = LGlobalHotKeyManager::Create(RCPtr<LNotificationReceiver>(posting.Get()));
    mClipboard = LClipboard::Create();
    // The clipboard calls back into this object for its owner window and edit target; the host is
    // cleared again in Shutdown and in the destructor.
    if (mClipboard)
        mClipboard->SetHost(this);
    // Without a factory mAppStrings stays null, and GetString then answers empty text.
    if (mControlFactory)
        mControlFactory->GetAppStringTable(mAppStrings);
}

LFrameworkApp::~LFrameworkApp()
{
    // Unhooked first, so a clipboard that outlives this object keeps no pointer to it.
    if (mClipboard)
        mClipboard->SetHost(nullptr);
    UnregisterAll();
    // Drops the notification manager singleton; notification pooling, switched on in
    // RunApplicationStartup, is switched off after it.
    LNotificationCenterManager::sInstance = RCPtr<LNotificationCenterManager>();
    LNotification::SetPoolingEnabled(false);
    sInstance = nullptr;
}

KXRESULT LFrameworkApp::ReleaseInternalReferences()
{
    UnregisterAll();
    return LRefCountedObject::ReleaseInternalReferences();
}

KXRESULT LFrameworkApp::ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                                            const RCPtr<LNotification>& notification)
{
    // Only the exit request is acted on, matched by its ID text; a null notification or any other
    // ID is answered with S_OK.
    if (!notification || GetNotificationIDText(notification->GetID()) != kExitRequestID)
        return S_OK;
    // A refused request is dropped without a word.
    if (!CanExit())
        return S_OK;
    OnExitRequest();
    return S_OK;
}

void LFrameworkApp::OnExitRequest()
{
    // From here OnIdle returns FALSE at once, so no idle pass runs from the MFC hook.
    mExiting = true;
    // Secondary windows close in the next idle pass, the last one first.
    for (int32_t i = mRootWindows.GetCount() - 1; i >= 1; --i) {
        // A copy of the pointer keeps the window alive while RequestClose runs. Index 0 is skipped
        // by the loop because the main window is closed through WM_CLOSE below.
        const RCPtr<LRootWindow> window = mRootWindows.GetAt(i);
        window->RequestClose(0);
    }
    CWinApp* app = AfxGetApp();
    // WM_CLOSE is posted rather than sent, so the main window handles it from the queue after this
    // call returns; PostQuitMessage then ends the message loop.
    if (app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
        PostMessageW(app->m_pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
    PostQuitMessage(0);
}

KXRESULT LFrameworkApp::OnApplicationHook1(const String&)
{
    return S_OK;
}

KXRESULT LFrameworkApp::OnApplicationHook2(const String&)
{
    return S_OK;
}

KXRESULT LFrameworkApp::ProcessCommandLine(const String&)
{
    return S_OK;
}

KXRESULT LFrameworkApp::RunApplicationStartup()
{
    try {
        // Pooling stays on until the destructor turns it off.
        LNotification::SetPoolingEnabled(true);
        if (mControlFactory)
            RegisterFrameworkControlTypes(*mControlFactory);
        if (mHotKeyManager)
            mHotKeyManager->GetBindingMap().Load(mAppStrings, String(L"GHK"));
        if (mClipboard)
            mClipboard->Initialize();
        // The stored index is clamped to the factory's skins. For example, a stored 5 with 3 skins
        // becomes 2, and a stored -1 becomes 0. With 0 skins the upper clamp gives -1, which the
        // lower clamp raises to 0.
        int32_t skin = GetCurrentSkinIndex();
        if (mControlFactory && skin > mControlFactory->GetSkinCount() - 1)
            skin = mControlFactory->GetSkinCount() - 1;
        if (skin < 0)
            skin = 0;
        SetSkin(skin);
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

KXRESULT LFrameworkApp::RunMainLoop()
{
    if (mRootWindows.GetCount() > 0) {
        const RCPtr<LRootWindow> main = mRootWindows.GetAt(0);
        // The main window is painted once before the loop starts.
        main->RedrawNow();
    }
    OnRunStart();
    // This first pass delivers notifications posted during start-up before any message is handled.
    ProcessIdle(true);
    try {
        RunMessageLoop();
    } catch (...) {
        // The run ends as a failure: why goes to standard error and the
        // debug output, and the exit code is never mistaken for success or a
        // status answer.
        ReportFatalError(DescribeCurrentException().GetData());
        SetProgramExitCode(kUncaughtExceptionExitCode);
        String text;
        String caption;
        if (mFrameworkStrings) {
            mFrameworkStrings->GetString(L"STARTUP_ERROR", text);
            mFrameworkStrings->GetString(L"STARTUP_ERROR_CAPTION", caption);
        }
        // The box shows the framework table's texts; without that table both strings stay empty.
        MessageBox(text.GetData(), caption.GetData(), MB_ICONERROR);
        RCPtr<LNotification> exitRequest;
        // The request is delivered by the ProcessIdle call after the loop, which reaches
        // ReceiveNotification and, if CanExit agrees, OnExitRequest.
        LNotification::Create(exitRequest, kExitRequestID);
        RCPtr<LNotificationCenter> center = LNotificationCenterManager::GetInstance()->GetApplicationCenter();
        if (center)
            center->PostNotification(exitRequest);
    }
    ProcessIdle(true);
    return S_OK;
}

KXRESULT LFrameworkApp::OnRunStart()
{
    return S_OK;
}

KXRESULT LFrameworkApp::Shutdown()
{
    // Each member is moved to a local and cleared before the local lets go, so the member is
    // already null when the object's last reference is dropped.
    RCPtr<LControlFactory> factory = mControlFactory;
    mControlFactory = RCPtr<LControlFactory>();
    factory = RCPtr<LControlFactory>();
    RCPtr<LGlobalHotKeyManager> hotKeys = mHotKeyManager;
    mHotKeyManager = RCPtr<LGlobalHotKeyManager>();
    hotKeys = RCPtr<LGlobalHotKeyManager>();
    RCPtr<LClipboard> clipboard = mClipboard;
    mClipboard = RCPtr<LClipboard>();
    // The clipboard loses its host before its reference is released.
    if (clipboard)
        clipboard->SetHost(nullptr);
    clipboard = RCPtr<LClipboard>();
    return S_OK;
}

KXRESULT LFrameworkApp::GetAppName(String& name)
{
    return GetProductName(name);
}

int32_t LFrameworkApp::GetCurrentSkinIndex()
{
    // Settings file 1 is the user settings. Without that file or an INI manager, the index stays
    // 0.
    const int32_t file = GetSettingsFile(1);
    const RCPtr<LIniFileManager>& manager = GetIniFileManager();
    int32_t index = 0;
    if (file != 0 && manager)
        manager->GetIniValueInt(file, String(kSkinIndexKey), 0, index);
    return index;
}

KXRESULT LFrameworkApp::SetSkin(int32_t skinIndex)
{
    String face;
    float points = 0.0f;
    int32_t style = 0;
    // Throws when the system font cannot be read; the remaining arguments are passed to the throw
    // macro as they stand.
    KX_THROW_IF_FAILED(GetDefaultFont(face, points, style), "KX::LFrameworkApp::SetSkin", "Application/FrameworkApp",
                       228);
    if (mControlFactory) {
        mControlFactory->SetCurrentSkinIndex(skinIndex);
        // With a factory, the skin may replace the system font's face, size and style.
        mControlFactory->GetSkinFont(face, points, style);
    }
    mDefaultFontFace = face;
    mDefaultFontSize = points;
    mDefaultFontStyle = style;
    // The font object is rebuilt on every call, so GetSkinDefaultFont changes with the skin.
    LFont::Create(mDefaultFont, face, points, style);
    ReapplySkinToRootWindows();

    // The index is saved only after the windows carry the new skin, and only when the user
    // settings file exists.
    const int32_t file = GetSettingsFile(1);
    const RCPtr<LIniFileManager>& manager = GetIniFileManager();
    if (file != 0 && manager)
        manager->SetIniValueInt(file, String(kSkinIndexKey), skinIndex);
    return S_OK;
}

void LFrameworkApp::ReapplySkinToRootWindows()
{
    // A copy of the list, so windows added or removed during the re-skin do not disturb the loop.
    const RCPtrArray<LRootWindow, 1, 0> windows = mRootWindows;
    for (int32_t i = 0; i < windows.GetCount(); ++i) {
        const RCPtr<LRootWindow>& window = windows.GetAt(i);
        // The busy cursor lives for one window's iteration.
        CBusyCursor busy(String(L"Loading Skin..."));
        IWindowOSServices* services = window->GetOSServices();
        const bool active = services && services->IsActive();
        // The active window loses focus around the reapply and regains it afterwards, so
        // focus-dependent state is rebuilt against the new skin.
        if (active)
            window->OnFocusLost();
        if (mControlFactory && window->GetRootControl())
            mControlFactory->ReapplyControlDescriptor(window->GetRootControl());
        const RectT<long> client = window->GetClientRect();
        // The rectangle starts at the origin with the client's width and height, which covers the
        // whole client area.
        window->Invalidate(RectT<long>(0, 0, client.width, client.height));
        if (active)
            window->OnFocusGained();
    }
}

KXRESULT LFrameworkApp::GetRenderer(RCPtr<LRenderer>& renderer)
{
    // Root window 0 owns the renderer.
    renderer = nullptr;
    if (mRootWindows.GetCount() > 0)
        renderer = mRootWindows.GetAt(0)->GetRenderer();
    return S_OK;
}

KXRESULT LFrameworkApp::GetDefaultFont(String& face, float& points, int32_t& style)
{
    // Outputs are reset first, so a failure leaves an empty face, 0 points and no style bits.
    face.Empty();
    points = 0.0f;
    style = 0;
    LOGFONTW font{};
    if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(font), &font, 0))
        return E_FAIL;
    face = font.lfFaceName;
    // lfHeight is in pixels and is converted at 96 per inch. For example, lfHeight -12 gives 12 *
    // 72 / 96 = 9 points.
    points = static_cast<float>(std::abs(font.lfHeight)) * 72.0f / 96.0f;
    // FW_BOLD is 700, so a weight of 600 does not set the bold bit.
    if (font.lfWeight >= FW_BOLD)
        style |= 1;
    if (font.lfItalic)
        style |= 2;
    if (font.lfUnderline)
        style |= 4;
    if (font.lfStrikeOut)
        style |= 8;
    return S_OK;
}

KXRESULT LFrameworkApp::GetKeyState(int32_t virtualKey, bool& down, bool& toggled)
{
    const SHORT state = ::GetKeyState(virtualKey);
    // The high bit means the key is held; the low bit is the toggle state, as for Caps Lock.
    down = (state & 0x8000) != 0;
    toggled = (state & 1) != 0;
    return S_OK;
}

HCURSOR LFrameworkApp::GetCursor(const String& name)
{
    return GetSystemCursor(name);
}

int32_t LFrameworkApp::MessageBox(const wchar_t* text, const wchar_t* caption, UINT type)
{
    // Owned by the active root window's window (else the main window's)
    // while the program has its main window.
    HWND owner = nullptr;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd) {
        RCPtr<LRootWindow> window = GetActiveRootWindow();
        if (!window)
            window = GetRootWindow(0);
        if (window && window->GetOSServices())
            owner = window->GetOSServices()->GetHandle();
    }
    return ShowMessageBox(owner, text, caption, type);
}

KXRESULT LFrameworkApp::GetWorkArea(RectT<int32_t>& area)
{
    RECT work{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        return E_FAIL;
    // RECT edges become origin and size. For example, {left 0, top 0, right 1920, bottom 1040}
    // gives x 0, y 0, width 1920, height 1040.
    area = RectT<int32_t>(work.left, work.top, work.right - work.left, work.bottom - work.top);
    return S_OK;
}

KXRESULT LFrameworkApp::GetSystemTime(int32_t (&parts)[8])
{
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    // The day of the week comes third, before the day of the month.
    const WORD fields[8] = {now.wYear,   now.wMonth,  now.wDayOfWeek, now.wDay,
                            now.wHour,   now.wMinute, now.wSecond,    now.wMilliseconds};
    for (int i = 0; i < 8; ++i)
        parts[i] = fields[i];
    return S_OK;
}

int32_t LFrameworkApp::ShowCursor(bool show)
{
    return ::ShowCursor(show ? TRUE : FALSE);
}

KXRESULT LFrameworkApp::SetCursorPosition(int32_t x, int32_t y)
{
    return SetCursorPos(x, y) ? S_OK : E_FAIL;
}

KXRESULT LFrameworkApp::GetCursorPosition(PointT<int32_t>& point)
{
    const RCPtr<LRootWindow> active = GetActiveRootWindow();
    if (active && active->GetOSServices()) {
        PointT<long> client;
        active->GetOSServices()->GetCursorPosition(client);
        PointT<long> screen;
        // The client position is converted to the screen. ClientToScreen's result is returned, and
        // point is written whatever that result is.
        const KXRESULT result = active->GetOSServices()->ClientToScreen(screen, client);
        point = PointT<int32_t>(screen.x, screen.y);
        return result;
    }
    POINT position{};
    if (!GetCursorPos(&position))
        return E_FAIL;
    point = PointT<int32_t>(position.x, position.y);
    return S_OK;
}

int32_t LFrameworkApp::GetMouseButtons()
{
    const RCPtr<LRootWindow> active = GetActiveRootWindow();
    if (active && active->GetOSServices())
        return active->GetOSServices()->GetMouseButtons();
    // Without an active root window the system key state is read, with the same bit values as the
    // window path.
    int32_t buttons = 0;
    if (::GetKeyState(VK_LBUTTON) & 0x8000)
        buttons |= 1;
    if (::GetKeyState(VK_MBUTTON) & 0x8000)
        buttons |= 2;
    if (::GetKeyState(VK_RBUTTON) & 0x8000)
        buttons |= 4;
    return buttons;
}

HWND LFrameworkApp::GetActiveRootWindowHandle()
{
    const RCPtr<LRootWindow>& window = GetActiveRootWindow();
    return window && window->GetOSServices() ? window->GetOSServices()->GetHandle() : nullptr;
}

HWND LFrameworkApp::GetClipboardOwnerWindow()
{
    // The clipboard is owned by root window 0, the main window, whichever window is active.
    const RCPtr<LRootWindow>& window = GetRootWindow(0);
    return window && window->GetOSServices() ? window->GetOSServices()->GetHandle() : nullptr;
}

RCPtr<IEditTarget> LFrameworkApp::GetFocusEditTarget()
{
    const RCPtr<LRootWindow>& window = GetActiveRootWindow();
    return window ? LControlEditTarget::ForControl(window->GetFocusControl()) : RCPtr<IEditTarget>();
}

BOOL LFrameworkApp::OnPowerBroadcast(WPARAM, LPARAM)
{
    return TRUE;
}

// ---- Status bar ----

RCPtr<LStatusBar> LFrameworkApp::GetStatusBar()
{
    // With no status bar here, SetStatusText and ResetStatusText answer E_FAIL unless a subclass
    // overrides this method.
    return RCPtr<LStatusBar>();
}

KXRESULT LFrameworkApp::SetStatusText(const String& text, bool immediately)
{
    if (!GetRootWindow(0))
        return E_FAIL;
    const RCPtr<LStatusBar> statusBar = GetStatusBar();
    if (!statusBar)
        return E_FAIL;
    return immediately ? statusBar->SetTextNow(text) : statusBar->PostText(text);
}

KXRESULT LFrameworkApp::ResetStatusText(bool immediately)
{
    if (!GetRootWindow(0))
        return E_FAIL;
    const RCPtr<LStatusBar> statusBar = GetStatusBar();
    if (!statusBar)
        return E_FAIL;
    // Goes through SetStatusText, so the same checks run a second time.
    return SetStatusText(statusBar->GetDefaultText(), immediately);
}

bool LFrameworkApp::ProcessIdle(bool first)
{
    // Notifications are delivered before any window's idle step in the same pass.
    bool more = LNotificationCenterManager::GetInstance()->ProcessNotifications(first);
    // A window that closes leaves the list during its own idle step.
    const RCPtrArray<LRootWindow, 1, 0> windows = mRootWindows;
    for (int32_t i = windows.GetCount() - 1; i >= 0; --i) {
        const RCPtr<LRootWindow>& window = windows.GetAt(i);
        // A window removed from the list by a later window's idle step in this pass is skipped.
        if (FindRootWindow(window) >= 0 && window->Idle(first))
            more = true;
    }
    return more;
}

// ---- Root windows ----

int32_t LFrameworkApp::AddRootWindow(const RCPtr<LRootWindow>& rootWindow)
{
    // E_INVALIDARG is negative as an int32_t, so callers can test a null argument the same way as
    // an index below 0.
    if (!rootWindow)
        return E_INVALIDARG;
    const int32_t existing = FindRootWindow(rootWindow);
    // A window already in the list is not added twice; its existing index is returned.
    if (existing >= 0)
        return existing;
    return mRootWindows.AddItem(rootWindow);
}

KXRESULT LFrameworkApp::RemoveRootWindow(const RCPtr<LRootWindow>& rootWindow)
{
    const int32_t index = FindRootWindow(rootWindow);
    if (index < 0)
        return E_FAIL;
    RCPtr<LRootWindow> removed;
    // Later windows move down one index; removing window 0 makes the next one the main window.
    mRootWindows.RemoveItem(index, removed);
    return S_OK;
}

int32_t LFrameworkApp::FindRootWindow(const RCPtr<LRootWindow>& rootWindow) const
{
    if (!rootWindow)
        return -1;
    // Windows are compared by pointer and searched from the end.
    for (int32_t i = mRootWindows.GetCount() - 1; i >= 0; --i) {
        if (mRootWindows.GetAt(i) == rootWindow)
            return i;
    }
    return -1;
}

const RCPtr<LRootWindow>& LFrameworkApp::GetActiveRootWindow() const
{
    // When several windows report active, the last one in the list wins.
    for (int32_t i = mRootWindows.GetCount() - 1; i >= 0; --i) {
        const RCPtr<LRootWindow>& window = mRootWindows.GetAt(i);
        if (window->GetOSServices() && window->GetOSServices()->IsActive())
            return window;
    }
    // A static null is returned because the result is a reference and cannot point to a temporary.
    return RCPtr<LRootWindow>::sNull;
}

const RCPtr<LRootWindow>& LFrameworkApp::GetRootWindow(int32_t index) const
{
    if (index < 0 || index >= mRootWindows.GetCount())
        return RCPtr<LRootWindow>::sNull;
    return mRootWindows.GetAt(index);
}


BOOL LFrameworkApp::OnIdle(LONG idleCount)
{
    if (mExiting)
        return FALSE;
    const bool more = ProcessIdle(idleCount == 0);
    // TRUE asks MFC for another idle call. Passes run at counts 0, 1 and 2, but count 2 always
    // returns FALSE, so idle waits for the next message even with work left.
    return more && idleCount < 2 ? TRUE : FALSE;
}

void LFrameworkApp::GetString(String& text, const wchar_t* identifier) const
{
    // Cleared first, so a missing table or identifier gives empty text.
    text.Empty();
    if (mAppStrings)
        mAppStrings->GetString(identifier, text);
}

void LFrameworkApp::GetStartupErrorTexts(String& text, String& caption) const
{
    // Built-in defaults apply when there is no framework string table.
    text = L"The application encountered problems during startup and will now close.";
    caption = L"Error";
    if (mFrameworkStrings) {
        mFrameworkStrings->GetString(L"STARTUP_ERROR", text);
        mFrameworkStrings->GetString(L"STARTUP_ERROR_CAPTION", caption);
    }
}

// Lets code without an application pointer reach the application string table; without an instance
// it answers empty text.
void GetString(StringT<wchar_t, char>& text, const wchar_t* identifier)
{
    text.Empty();
    if (LFrameworkApp::sInstance)
        LFrameworkApp::sInstance->GetString(text, identifier);
}

} // namespace KX
