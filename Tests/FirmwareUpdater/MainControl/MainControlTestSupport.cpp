/*
 * Support for the main-screen tests: a stub engine, a stub application and a fixture that loads
 * the program's documents, starts the application and opens the screen. The stub engine logs each
 * call under its name, with the cursor at that moment, and answers from states and versions that
 * tests set directly. Tests call SetUp, then Start (OpenScreen and OpenVariant call it when no
 * application exists yet), then open a screen, then query children by name or post notifications
 * to the application centre. The stub application's tick count is shared with the screen through a
 * pause function. TearDown removes that function and the notification centres, so nothing carries
 * over to the next test.
 */
#include "MainControlTestSupport.h"

#include "Controls/FrameworkControlTypes.h"
#include "Engine/UpdateNotificationData.h"
#include "Notification/NotificationCenterManager.h"
#include "Notification/NotificationIDs.h"

#include <sstream>

namespace ScreenTest {

// VisibleControls lists names in this order, so visibility rows in the tests must list them in the
// same order.
const std::vector<std::wstring> kScreenControls = {
    L"labelDeviceInformation",
    L"labelFirmwareFileInformation",
    L"labelDeviceCannotUpdateError",
    L"labelDeviceFirmwareVersion",
    L"labelFileFirmwareVersion",
    L"progressBar",
    L"labelUpdateProcessInformation",
    L"buttonScanForDevice",
    L"buttonUpdateFirmware",
    L"buttonManualDeviceReadyForUpdateButton",
    L"buttonReinitialize",
    L"buttonExit",
    L"buttonManualDeviceHasUpdatedRescanButton",
    L"buttonSelectFirmwareFile",
    L"buttonAbort",
    L"controlTransitioningToUpdateMode",
    L"labelDeviceNotFound",
};

namespace {

// Set by Start and cleared by TearDown; AdvanceClock does nothing while it is null.
StubApplication* sClockOwner = nullptr;

} // namespace

// Installed as LMainControl's pause function, so a pause the screen asks for moves the stub
// application's tick count forward by that many milliseconds.
void AdvanceClock(uint32_t milliseconds)
{
    if (sClockOwner)
        sClockOwner->mTicks += milliseconds;
}

// ---- StubEngine ----

StubEngine::StubEngine()
{
    mSelectedDeviceIndex.store(0);
    // The file's version is 1.0.4.4. SetUpdateNeeded compares against it by choosing the found
    // device version.
    mFirmwareFileVersion = FirmwareVersion(1, 0, 4, 4, L"1.0.4.4");
}

void StubEngine::SetUpdateNeeded(bool needed)
{
    foundVersion = needed ? FirmwareVersion(1, 0, 3, 0, L"1.0.3.0") : mFirmwareFileVersion;
}

KXRESULT StubEngine::GetFoundDeviceVersion(uint32_t, FirmwareVersion& version) const
{
    version = foundVersion;
    return S_OK;
}

void StubEngine::Record(const char* name)
{
    // Each call is stored with the cursor at call time if a probe is set, and an empty text if
    // not.
    calls.push_back({name, cursorProbe ? cursorProbe() : std::wstring()});
}

// Counts exact name matches; for example, calls Rescan, SelectDevice, Rescan give Count("Rescan")
// of 2.
int StubEngine::Count(const std::string& name) const
{
    int count = 0;
    for (const Call& call : calls)
        count += call.name == name ? 1 : 0;
    return count;
}

std::string StubEngine::Names() const
{
    std::string names;
    for (const Call& call : calls)
        names += (names.empty() ? "" : " ") + call.name;
    return names;
}

KXRESULT StubEngine::Initialize(const String&)
{
    Record("Initialize");
    return S_OK;
}

KXRESULT StubEngine::SetDeviceDefinitions(const KX::IArray<DeviceDefinition>&)
{
    Record("SetDeviceDefinitions");
    return S_OK;
}

KXRESULT StubEngine::Rescan()
{
    Record("Rescan");
    return S_OK;
}

// Indices are appended in call order, and repeats are kept.
KXRESULT StubEngine::SelectDevice(uint32_t index)
{
    Record("SelectDevice");
    selectedIndices.push_back(index);
    return S_OK;
}

KXRESULT StubEngine::GetSelectedDeviceErrorCode(int32_t& code)
{
    // Outside DeviceError the call fails and reports NoReason, whatever errorCode holds.
    if (GetDeviceState() != DeviceError) {
        code = NoReason;
        return E_FAIL;
    }
    code = errorCode;
    return S_OK;
}

KXRESULT StubEngine::GetDeviceVersionText(String& text)
{
    // Relies on the numeric order of the device states: DevicesAvailableNoneSelected and every
    // state below it report N/A and fail.
    if (GetDeviceState() <= DevicesAvailableNoneSelected) {
        text = L"N/A";
        return E_FAIL;
    }
    text = deviceVersion;
    // The text and the result are set separately, so a test can have a non-empty version text come
    // back with a failure.
    return deviceVersionResult;
}

KXRESULT StubEngine::GetFirmwareFileVersionText(String& text) const
{
    // File states below FileFoundVersionKnown report N/A and fail, for example the invalid-file
    // state.
    if (GetFirmwareFileState() < FileFoundVersionKnown) {
        text = L"N/A";
        return E_FAIL;
    }
    text = fileVersion;
    return fileVersionResult;
}

KXRESULT StubEngine::GetFoundDeviceErrorCode(uint32_t, int32_t& code) const
{
    code = errorCode;
    return S_OK;
}

KXRESULT StubEngine::RefreshSelectedDevice()
{
    Record("RefreshSelectedDevice");
    // A test hook can choose the result; without one the refresh succeeds.
    return onRefresh ? onRefresh() : S_OK;
}

KXRESULT StubEngine::RequestEnterUpdateMode()
{
    Record("RequestEnterUpdateMode");
    // The hook runs after the call is logged, so a test can change the engine's states as a
    // reaction to the request.
    if (onEnterUpdateMode)
        onEnterUpdateMode();
    return S_OK;
}

KXRESULT StubEngine::StartUpdate()
{
    Record("StartUpdate");
    // Only a device in update mode can start. On success the stub moves to Updating and Running,
    // the same states Open uses for started rows.
    if (GetDeviceState() != InUpdateMode)
        return E_FAIL;
    mDeviceState.store(Updating);
    mUpdateState.store(Running);
    return S_OK;
}

KXRESULT StubEngine::Abort()
{
    Record("Abort");
    // Abort succeeds only while the device state is Updating, and it changes no state.
    return GetDeviceState() == Updating ? S_OK : E_FAIL;
}

KXRESULT StubEngine::SetFirmwareFile(const String& path)
{
    Record("SetFirmwareFile");
    firmwareFiles.push_back(path);
    return S_OK;
}

// ---- StubApplication ----

KX::KXRESULT StubApplication::SetStatusText(const String& text, bool)
{
    // Each text is kept in order in statusTexts, and statusText holds the latest.
    statusText = text.GetData();
    statusTexts.push_back(statusText);
    return E_FAIL; // as the program answers: it has no status bar
}

KX::KXRESULT StubApplication::ResetStatusText(bool)
{
    statusText.clear();
    // A reset is logged as the marker "(reset)" so it shows up among the texts.
    statusTexts.push_back(L"(reset)");
    return E_FAIL;
}

// ---- MainControlTest ----

void MainControlTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(LoadProgramDocuments(L"TAVIK8 Updater"));
    engine = StubEngine::Make();
    // The probe captures the fixture, so every logged engine call carries the screen's cursor at
    // that moment.
    engine->cursorProbe = [this]() { return CurrentCursor(); };
    // A device in normal mode that needs the file: the program's main road.
    engine->SetStates(Engine::NotInUpdateMode, Engine::FileFoundVersionKnown, Engine::Idle);
    // From here on, pauses the screen asks for only move the stub clock.
    KX::LMainControl::SetPauseFunction(AdvanceClock);
}

void MainControlTest::Start(const wchar_t* commandLine)
{
    RCPtr<KX::LStringTable> strings;
    factory->GetFrameworkStringTable(strings);
    const RCPtr<StubApplication> made = StubApplication::Make(factory, strings, String(commandLine), engine);
    // Set before StartApplication, so pauses during startup already advance this application's
    // ticks.
    sClockOwner = made.Get();
    ASSERT_NO_FATAL_FAILURE(StartApplication(made, kApplicationStartUp)) << "the run needs no window";
    // Calls and file paths from startup are cleared, so tests see only what happens after it.
    engine->calls.clear();
    engine->firmwareFiles.clear();
}

void MainControlTest::TearDown()
{
    // The screen is released before the fixture tears down the window and application.
    screen = nullptr;
    SceneFixture::TearDown();
    sClockOwner = nullptr;
    engine = nullptr;
    KX::LMainControl::SetPauseFunction(nullptr);
    // Every test starts with empty centres: nothing posted here reaches the next.
    KX::LNotificationCenterManager::sInstance = nullptr;
}

RCPtr<KX::LMainControl> MainControlTest::OpenScreen()
{
    // Starts the application on first use. Failures are reported with EXPECT, so the returned
    // screen can be null.
    if (!application)
        Start();
    EXPECT_EQ(S_OK, window->SetRootControl(String(L"mainControl")));
    screen = RCPtr<KX::LMainControl>::DynamicCast(window->GetRootControl());
    EXPECT_TRUE(screen);
    return screen;
}

namespace {

// The skin's main control description with children left out and optional
// ones added as copies of a button or a label.
RCPtr<KX::LControlDescriptor> MakeVariant(const KX::LControlFactory& factory, const std::vector<std::wstring>& removed,
                                          const std::vector<std::wstring>& added)
{
    const RCPtr<KX::LControlDescriptor> original = factory.FindControlDescriptor(String(L"mainControl"));
    RCPtr<KX::LControlDescriptor> variant = original->Clone(String());
    KX::RCPtrArray<KX::LControlDescriptor>& children = variant->GetChildren();
    for (const std::wstring& name : removed) {
        // Runs backwards so removing an item does not shift indices still to be visited. Every
        // child with that name is removed.
        for (int32_t i = children.GetCount() - 1; i >= 0; --i) {
            if (children.GetAt(i)->GetName() == name.c_str())
                children.RemoveItems(i, 1);
        }
    }
    for (const std::wstring& name : added) {
        // Names starting with "button" are copied from buttonExit and all others from
        // labelDeviceInformation; for example, controlTransitioningToUpdateMode becomes a copy of
        // the label under its own name. Added children go after the skin's own.
        const bool isButton = name.compare(0, 6, L"button") == 0;
        const RCPtr<KX::LControlDescriptor> model =
            original->FindChild(String(isButton ? L"buttonExit" : L"labelDeviceInformation"));
        variant->AddChild(model->Clone(String(name.c_str())));
    }
    return variant;
}

} // namespace

RCPtr<KX::LMainControl> MainControlTest::OpenVariant(const std::vector<std::wstring>& removed,
                                                     const std::vector<std::wstring>& added)
{
    if (!application)
        Start();
    RCPtr<KX::LControl> control;
    KX::LControl::CreateControlOfClass<KX::LMainControl>(control, RCPtr<KX::LControl>(),
                                                         MakeVariant(*factory, removed, added));
    EXPECT_EQ(S_OK, window->SetRootControl(control));
    screen = RCPtr<KX::LMainControl>::DynamicCast(control);
    EXPECT_TRUE(screen);
    return screen;
}

// Creates a control from the variant but neither puts it in the window nor stores it in screen.
void MainControlTest::CreateVariant(const std::vector<std::wstring>& removed)
{
    if (!application)
        Start();
    RCPtr<KX::LControl> control;
    KX::LControl::CreateControlOfClass<KX::LMainControl>(control, RCPtr<KX::LControl>(),
                                                         MakeVariant(*factory, removed, {}));
}

RCPtr<KX::LControl> MainControlTest::Child(const wchar_t* name) const
{
    // Without an open screen, every lookup finds nothing.
    return screen ? screen->FindChild(String(name)) : RCPtr<KX::LControl>();
}

std::wstring MainControlTest::TextOf(const wchar_t* name) const
{
    const RCPtr<KX::LControl> child = Child(name);
    // A missing child reads as "(missing)", so a comparison with an expected text fails.
    return child ? Text(child->GetText()) : L"(missing)";
}

bool MainControlTest::Visible(const wchar_t* name) const
{
    const RCPtr<KX::LControl> child = Child(name);
    // A missing child counts as hidden. Only the child's own layout flag is read.
    return child && child->GetLayout().mIsVisible;
}

std::wstring MainControlTest::VisibleControls() const
{
    std::wstring names;
    for (const std::wstring& name : kScreenControls) {
        if (Visible(name.c_str()))
            names += (names.empty() ? L"" : L" ") + name;
    }
    return names;
}

std::wstring MainControlTest::StringOf(const wchar_t* name, const wchar_t* id) const
{
    const RCPtr<KX::LControl> child = Child(name);
    // The text the label holds for that string id, looked up on the label itself.
    return child ? Text(child->GetString(id)) : L"(missing)";
}

namespace {

void Post(const wchar_t* id, const RCPtr<KX::LRefCountedObject>& data)
{
    RCPtr<KX::LNotification> notification;
    KX::LNotification::Create(notification, id, data);
    // Posted to the application centre, not delivered on the spot. Screens see it when
    // notifications are processed.
    KX::LNotificationCenterManager::GetInstance()->GetApplicationCenter()->PostNotification(notification);
}

} // namespace

void MainControlTest::PostDeviceState(int32_t state, int32_t previous)
{
    // The notification carries both the new and the previous state; the tests pass the previous
    // one themselves.
    Post(KX::NID_DEVICE_STATE_CHANGE, KX::LDeviceStateChangeNotificationData::Create(state, previous));
}

void MainControlTest::PostFileState(int32_t state, int32_t previous)
{
    Post(KX::NID_FIRMWARE_FILE_STATE_CHANGE, KX::LFirmwareFileStateChangeNotificationData::Create(state, previous));
}

void MainControlTest::PostProgress(double progress, bool autoEstimate, int32_t seconds)
{
    Post(KX::NID_FIRMWARE_UPDATE_PROGRESS,
         KX::LFirmwareUpdateProgressNotificationData::Create(0, progress, seconds, autoEstimate, false, String()));
}

void MainControlTest::PostCompleted(bool success)
{
    Post(KX::NID_FIRMWARE_UPDATE_COMPLETED, KX::LFirmwareUpdateCompletedNotificationData::Create(success));
}

// Fails if the button is missing or not visible, then moves to its middle in root coordinates and
// clicks there.
void MainControlTest::ClickButton(const wchar_t* name)
{
    const RCPtr<KX::LControl> button = Child(name);
    ASSERT_TRUE(button) << name;
    ASSERT_TRUE(button->IsVisible(true)) << name << L" is hidden";
    const KX::PointT<double> origin = button->GetRootPosition();
    // The middle is the root position plus half the width and half the height, truncated to whole
    // pixels.
    const KX::PointT<long> middle(static_cast<long>(origin.x + button->GetRect().width / 2),
                                  static_cast<long>(origin.y + button->GetRect().height / 2));
    MoveTo(middle);
    Click(middle);
    // Away again, so that the next click is no double click.
    application->mTicks += 1000;
}

} // namespace ScreenTest
