/*
 * Application object of the updater. Start-up runs the framework's own start-up, registers the
 * update screen's control type, then creates the update processor and returns the result of its
 * Initialize with the program's command line. Settings files are opened lazily, and their handles
 * are kept for reuse. Exit is refused while an image is being sent. At shut-down the processor
 * stops the engine's worker before the framework releases anything.
 */
#include "UI/Application.h"

#include "Application/RootWindow.h"
#include "Controls/StatusBar.h"
#include "Engine/UpdateEngineInterface.h"
#include "MfcLite/AfxGlobals.h"
#include "System/IniFileManager.h"
#include "UI/MainControl.h"

namespace {

// Device state of an engine that is sending the image.
constexpr int32_t kUpdating = 8;

// Looks up the module that holds the cursor group resource and loads the cursor from that module.
HCURSOR LoadProgramCursor(int id)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_GROUP_CURSOR);
    return LoadCursorW(module, MAKEINTRESOURCEW(id));
}

} // namespace

LApplication::LApplication(const KX::RCPtr<KX::LControlFactory>& factory,
                           const KX::RCPtr<KX::LStringTable>& frameworkStrings, const String& commandLine)
    : Base(factory, frameworkStrings, commandLine)
{
}

LApplication::~LApplication()
{
    // If this is the last reference, releasing it runs the processor's destructor, which stops the
    // engine's worker just as Shutdown does.
    mUpdateProcessor = KX::RCPtr<LUpdateProcessor>();
}

bool LApplication::IsUnattendedRun(const String& commandLine)
{
    // The same test as the processor's, so that every run that answers with
    // its status is one that shows no start-up error box.
    String value;
    return LUpdateProcessor::FindCommandLineOption(commandLine, L"-RETURN_UPDATE_MODE_STATUS", value);
}

KX::KXRESULT LApplication::Create(KX::RCPtr<LApplication>& application, const KX::RCPtr<KX::LControlFactory>& factory,
                                  const KX::RCPtr<KX::LStringTable>& frameworkStrings, const String& commandLine)
{
    application = KX::RCPtr<LApplication>(new LApplication(factory, frameworkStrings, commandLine));
    return S_OK;
}

KX::KXRESULT LApplication::GetSettingsVersion(String& version)
{
    version = kSettingsVersion;
    return S_OK;
}

KX::KXRESULT LApplication::GetMainControlName(String& name)
{
    name = L"mainControl";
    return S_OK;
}

HCURSOR LApplication::GetCursor(const String& name)
{
    // The two drag-and-drop cursors come from the program's resources. The six names in the list
    // get no cursor (null), and every other name goes to the framework.
    if (name == L"UI_CURSOR_DROP_MOVE")
        return LoadProgramCursor(102);
    if (name == L"UI_CURSOR_DROP_COPY")
        return LoadProgramCursor(103);
    for (const wchar_t* none : {L"UI_CURSOR_SPLIT_V", L"UI_CURSOR_SPLIT_H", L"UI_CURSOR_ROTATE", L"UI_CURSOR_MAG",
                                L"UI_CURSOR_MAG_PLUS", L"UI_CURSOR_MAG_MINUS"}) {
        if (name == none)
            return nullptr;
    }
    return Base::GetCursor(name);
}

KX::RCPtr<KX::LStatusBar> LApplication::GetStatusBar()
{
    // Only root window 0 is searched. The answer is null when there is no window, no root control,
    // or when the child with the status bar's name is not a status bar, because the dynamic cast
    // fails.
    const KX::RCPtr<KX::LRootWindow>& window = GetRootWindow(0);
    const KX::RCPtr<KX::LControl> top = window ? window->GetRootControl() : KX::RCPtr<KX::LControl>();
    if (!top)
        return KX::RCPtr<KX::LStatusBar>();
    return KX::RCPtr<KX::LStatusBar>::DynamicCast(top->FindChild(String(kStatusBarName)));
}

KX::KXRESULT LApplication::GetSettingsFilePath(int32_t fileId, String& path)
{
    path.Empty();
    // Id 0 is the application settings in the common app-data folder and id 1 is the user settings
    // in the local app-data folder. Any other id gives E_INVALIDARG with an empty path.
    if (fileId != 0 && fileId != 1)
        return E_INVALIDARG;
    GetFolder(path, fileId == 0 ? KX::FolderCommonAppData : KX::FolderLocalAppData);
    path += String(L"\\");
    path += String(fileId == 0 ? kAppSettingsFileName : kUserSettingsFileName);
    return S_OK;
}

int32_t LApplication::GetSettingsFile(int32_t fileId)
{
    // A handle of 0 means not yet opened, so the open is tried again on each call until it
    // succeeds. Ids other than 0 and 1 always give 0.
    int32_t* handle = fileId == 0 ? &mAppSettingsHandle : fileId == 1 ? &mUserSettingsHandle : nullptr;
    if (!handle)
        return 0;
    if (*handle == 0 && GetIniFileManager()) {
        String path;
        String version;
        String product;
        GetSettingsFilePath(fileId, path);
        GetSettingsVersion(version);
        GetProductName(product);
        int32_t opened = 0;
        // A failed open leaves the cached handle at 0.
        if (GetIniFileManager()->OpenIniFile(path, version, product, opened) >= 0)
            *handle = opened;
    }
    return *handle;
}

KX::KXRESULT LApplication::RunApplicationStartup()
{
    const KX::KXRESULT result = Base::RunApplicationStartup();
    // A failed framework start-up stops here, before any processor or engine exists.
    if (result < 0)
        return result;
    if (GetControlFactory())
        GetControlFactory()->RegisterControlCreateFunction(KX::LMainControl::kClassName, &KX::LMainControl::Create);
    const KX::KXRESULT created = CreateUpdateProcessor(mUpdateProcessor);
    if (created < 0)
        return created;
    // The caller gets Initialize's answer unchanged, including kQuitWithoutWindow when the command
    // line's work is already done. Initialize may also throw when the engine fails.
    return mUpdateProcessor->Initialize(GetCommandLineText());
}

KX::KXRESULT LApplication::CreateUpdateProcessor(KX::RCPtr<LUpdateProcessor>& processor)
{
    return LUpdateProcessor::Create(processor);
}

KX::KXRESULT LApplication::Shutdown()
{
    // The worker uses the engine, the MIDI component and the notification
    // centres: it ends before anything is released.
    if (mUpdateProcessor)
        mUpdateProcessor->Shutdown();
    // The framework's shut-down runs only after the processor's worker has been stopped, or has
    // been kept alive.
    return Base::Shutdown();
}

bool LApplication::CanExit()
{
    // While the engine sends the image nothing may end the program: a device
    // left with half an image does not start. The update screen answers when
    // it is the main window's control; before it exists the engine does.
    const KX::RCPtr<KX::LRootWindow> window = GetRootWindow(0);
    if (window) {
        // When the update screen is the root control, its answer decides and the engine is not
        // asked.
        if (KX::LMainControl* screen = dynamic_cast<KX::LMainControl*>(window->GetRootControl().Get()))
            return screen->IsNotUpdating();
    }
    const KX::RCPtr<LUpdateEngineInterface> engine =
        mUpdateProcessor ? mUpdateProcessor->GetUpdateEngine() : KX::RCPtr<LUpdateEngineInterface>();
    // With no processor or no engine, exit is always allowed.
    return !engine || engine->GetDeviceState() != kUpdating;
}
