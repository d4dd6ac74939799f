// The update screen's display for every combination its tables name: label
// texts by device, file and update state, and which buttons and labels show.
#include "MainControlTestSupport.h"

namespace ScreenTest {
namespace {

// The engine's answers a row needs besides the three states.
struct Situation
{
    // Rows give these in brace order update, device, file, while SetStates takes device, file,
    // update. For example {4, 4, 3, true, false, true} is update 4, device 4, file 3, update
    // needed, not always, started.
    int32_t update;
    int32_t device;
    int32_t file;
    bool needed = false;     // the device's version is older than the file's
    bool always = false;     // the always-update flag
    bool started = false;    // this screen started the transfer
    // The stub engine gives this back from GetSelectedDeviceErrorCode only while its device state
    // is DeviceError; GetFoundDeviceErrorCode gives it back in every state.
    int32_t errorCode = 0;   // the selected device's error (device state 4)
};

// Opens the screen in that situation: started rows open while a transfer
// runs (so the screen follows it), then the engine moves to the row's states.
class DisplayTest : public MainControlTest
{
protected:
    // Sets up the engine, starts the application and opens the screen, then moves the engine to
    // the row's states without posting any notification. After it returns the screen still shows
    // what it computed at opening, so callers call UpdateDisplay themselves. For a started row,
    // IsUpdateStarted must be true after opening; for any other row it must be false.
    void Open(const Situation& s, const std::vector<std::wstring>& added = {}, const wchar_t* className = nullptr)
    {
        // A started row opens with the engine reporting Updating and Running, so the screen opens
        // while a transfer runs. The file state is already the row's own.
        engine->SetStates(s.started ? Engine::Updating : s.device, s.file, s.started ? Engine::Running : s.update);
        engine->SetUpdateNeeded(s.needed);
        engine->errorCode = s.errorCode;
        // Start creates the application around the engine, so the engine's states must be set
        // before this call.
        Start();
        // A class name builds a descriptor of that class. An added list builds the skin's main
        // control with those children added and none removed. With neither, the skin's own
        // mainControl opens.
        if (className)
            OpenVariantOfClass(className);
        else if (added.empty())
            OpenScreen();
        else
            OpenVariant({}, added);
        ASSERT_TRUE(screen);
        ASSERT_EQ(s.started, screen->IsUpdateStarted());
        // The update processor belongs to the application made by Start, so the always flag can
        // only be set after it.
        application->GetUpdateProcessor()->SetAlwaysUpdate(s.always);
        // Only the engine's answers change here. The screen sees the new states when a test passes
        // them to UpdateDisplay.
        engine->SetStates(s.device, s.file, s.update);
    }

    // Needs a started application, and the factory must hold the skin's mainControl description;
    // Open meets both before calling it.
    void OpenVariantOfClass(const wchar_t* className);
};

// ---- Label texts ----

constexpr const wchar_t* kBefore = L"(text before)";

// When both an id and a text are given, both are checked. With neither, the label must keep
// kBefore. With an id alone, the label must equal its string for that id, and that string must not
// be empty.
struct TextRow
{
    const char* what;
    Situation situation;
    const wchar_t* label;
    const wchar_t* id;   // the label's own string of this id; null: the text stays
    const wchar_t* text; // or exactly this text
};

// An empty text such as L"" is a real expectation: the label must be empty. Only a null pointer
// skips a check. Rows marked started are run by
// AfterAStartedTransferTheScreenWaitsForTheDeviceToReset; all others run in turn on one screen.
const TextRow kTextRows[] = {
    // labelDeviceInformation: by device state.
    {"device 0", {0, 0, 3}, L"labelDeviceInformation", L"LABEL_NO_DEVICE_DEFINED", L"No device is defined for this updater."},
    {"device 1", {0, 1, 3}, L"labelDeviceInformation", L"LABEL_NO_DEVICE_FOUND", nullptr},
    {"device 2", {0, 2, 3}, L"labelDeviceInformation", L"LABEL_SCANNING_FOR_DEVICE", L"Looking for device."},
    {"device 3", {0, 3, 3}, L"labelDeviceInformation", L"LABEL_DEVICES_AVAILABLE_NONE_SELECTED", L""},
    {"device 4 keeps", {0, 4, 3}, L"labelDeviceInformation", nullptr, nullptr},
    {"device 5", {0, 5, 3, true}, L"labelDeviceInformation", L"LABEL_DEVICE_NOT_IN_UPDATE_MODE", L""},
    {"device 6 keeps", {0, 6, 3, true}, L"labelDeviceInformation", nullptr, nullptr},
    {"device 7", {0, 7, 3, true}, L"labelDeviceInformation", L"LABEL_DEVICE_IN_UPDATE_MODE", L""},
    {"device 8 keeps", {1, 8, 3, true}, L"labelDeviceInformation", nullptr, nullptr},
    // labelFirmwareFileInformation: by file state.
    {"file 0", {0, 1, 0}, L"labelFirmwareFileInformation", L"LABEL_NO_FILE_DEFINED",
     L"Use the file menu to open a firmware file."},
    {"file 1", {0, 1, 1}, L"labelFirmwareFileInformation", L"LABEL_FIRMARE_FILE_INVALID",
     L"The firmware update file is missing or invalid."},
    {"file 2", {0, 1, 2}, L"labelFirmwareFileInformation", L"LABEL_FIRMARE_FILE_INVALID", nullptr},
    {"file 3", {0, 1, 3}, L"labelFirmwareFileInformation", L"LABEL_FIRMARE_FILE_FOUND_VERSION_KNOWN", L""},
    // labelUpdateProcessInformation: by update and device state.
    {"idle, entering update mode", {0, 6, 3, true}, L"labelUpdateProcessInformation",
     L"LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE", nullptr},
    {"idle, in update mode", {0, 7, 3, true}, L"labelUpdateProcessInformation", L"LABEL_READY_FOR_UPDATE",
     L"A firmware update is available for your TAVIK8. Click UPDATE FIRMWARE to install it."},
    {"idle, in update mode, whatever the engine says of the version", {0, 7, 3, false}, L"labelUpdateProcessInformation",
     L"LABEL_READY_FOR_UPDATE", nullptr},
    {"idle, update needed", {0, 5, 3, true}, L"labelUpdateProcessInformation", L"LABEL_READY_FOR_UPDATE", nullptr},
    {"idle, up to date", {0, 5, 3, false, true}, L"labelUpdateProcessInformation",
     L"LABEL_READY_FOR_DOWNGRADE_UPDATE", nullptr},
    {"idle, no device", {0, 1, 3}, L"labelUpdateProcessInformation", L"LABEL_READY_FOR_DOWNGRADE_UPDATE", nullptr},
    {"running", {1, 8, 3, true}, L"labelUpdateProcessInformation", L"LABEL_UPDATE_IN_PROGRESS",
     L"Firmware update in progress. Do not disconnect TAVIK8."},
    {"failed keeps", {2, 7, 3, true}, L"labelUpdateProcessInformation", nullptr, nullptr},
    {"aborted", {3, 7, 3, true}, L"labelUpdateProcessInformation", L"LABEL_UPDATE_ABORTED", L"Update aborted."},
    {"done, back with the new version", {4, 5, 3, false}, L"labelUpdateProcessInformation", L"LABEL_UPDATE_SUCCEEDED",
     L"Your TAVIK8 has been successfully updated. You may now close this application."},
    {"done, back with the old version", {4, 5, 3, true}, L"labelUpdateProcessInformation",
     L"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL", nullptr},
    {"done, waiting for the device", {4, 4, 3, true, false, true}, L"labelUpdateProcessInformation",
     L"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE", L"Waiting for device to reset."},
    {"done, device not back", {4, 4, 3, true}, L"labelUpdateProcessInformation", L"LABEL_UPDATE_SUCESS_UNKNOWN",
     nullptr},
    {"done, device in update mode", {4, 7, 3, true}, L"labelUpdateProcessInformation", L"LABEL_UPDATE_SUCESS_UNKNOWN",
     nullptr},
    // The version labels: the label's format with the engine's text.
    {"device version", {0, 5, 3, true}, L"labelDeviceFirmwareVersion", nullptr,
     L"Device's current firmware version: 1.0.3.0"},
    {"device version unknown keeps", {0, 3, 3}, L"labelDeviceFirmwareVersion", nullptr, nullptr},
    {"file version", {0, 5, 3, true}, L"labelFileFirmwareVersion", nullptr, L"Update to firmware version: 1.0.4.4"},
    {"file version unknown keeps", {0, 5, 1}, L"labelFileFirmwareVersion", nullptr, nullptr},
    // labelDeviceCannotUpdateError: the device's error code, or why no update.
    {"allowed, code 0", {0, 4, 3, true, false, false, 0}, L"labelDeviceCannotUpdateError",
     L"LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON", nullptr},
    {"allowed, code 1", {0, 4, 3, true, false, false, 1}, L"labelDeviceCannotUpdateError",
     L"LABEL_DRIVER_IS_TOO_OLD", nullptr},
    {"allowed, code 2", {0, 4, 3, true, false, false, 2}, L"labelDeviceCannotUpdateError",
     L"LABEL_CANNOT_UPDATE_SYSTEM_FAILURE", nullptr},
    {"allowed, code 3", {0, 4, 3, true, false, false, 3}, L"labelDeviceCannotUpdateError",
     L"LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE", nullptr},
    {"allowed, code 4", {0, 4, 3, true, false, false, 4}, L"labelDeviceCannotUpdateError",
     L"LABEL_DEVICE_DEVICE_ACCESS_FAILURE", nullptr},
    {"allowed, another code keeps", {0, 4, 3, true, false, false, 9}, L"labelDeviceCannotUpdateError", nullptr,
     nullptr},
    {"not allowed, code 1", {0, 4, 3, false, false, false, 1}, L"labelDeviceCannotUpdateError",
     L"LABEL_DRIVER_IS_TOO_OLD", nullptr},
    {"not allowed, code 4", {0, 4, 3, false, false, false, 4}, L"labelDeviceCannotUpdateError",
     L"LABEL_UPDATE_NOT_NEEDED", nullptr},
    {"not allowed, up to date", {0, 5, 3}, L"labelDeviceCannotUpdateError", L"LABEL_UPDATE_NOT_NEEDED",
     L"The TAVIK8 device is up to date. An update is not needed."},
};

TEST_F(DisplayTest, LabelTextsFollowTheStates)
{
    // One screen serves every non-started row, so each row sets every engine answer it depends on.
    // Otherwise the previous row's values would carry over.
    Open({0, 5, 3, true});
    for (const TextRow& row : kTextRows) {
        SCOPED_TRACE(row.what);
        const Situation& s = row.situation;
        if (s.started)
            continue; // below, on a screen of its own
        engine->SetStates(s.device, s.file, s.update);
        engine->SetUpdateNeeded(s.needed);
        engine->errorCode = s.errorCode;
        application->GetUpdateProcessor()->SetAlwaysUpdate(s.always);
        // Writing a marker first lets a label that UpdateDisplay leaves alone be told apart from
        // one it rewrites with the same text.
        Child(row.label)->SetText(String(kBefore));
        // Called directly with the row's states; no notification is posted.
        screen->UpdateDisplay(s.update, s.device, s.file);
        const std::wstring text = TextOf(row.label);
        if (row.id) {
            EXPECT_EQ(StringOf(row.label, row.id), text);
        }
        if (row.text) {
            EXPECT_EQ(std::wstring(row.text), text);
        }
        if (!row.id && !row.text) {
            EXPECT_EQ(std::wstring(kBefore), text);
        }
        // A non-empty text rules out a pass that compares two empty strings.
        if (row.id && !row.text) {
            EXPECT_FALSE(text.empty()) << "the program's strings have a text for " << Text(String(row.id));
        }
    }
}

// Each started row needs a screen opened during a transfer, so each gets a fresh Open instead of
// sharing one screen.
TEST_F(DisplayTest, AfterAStartedTransferTheScreenWaitsForTheDeviceToReset)
{
    for (const TextRow& row : kTextRows) {
        if (!row.situation.started)
            continue;
        SCOPED_TRACE(row.what);
        Open(row.situation);
        screen->UpdateDisplay(row.situation.update, row.situation.device, row.situation.file);
        // Started rows here give both an id and a text, and both are compared with the label.
        EXPECT_EQ(StringOf(row.label, row.id), TextOf(row.label));
        EXPECT_EQ(std::wstring(row.text), TextOf(row.label));
    }
}

// The screen as the engine's notifications move it, from what it showed
// before: each step ends in the texts and the buttons of its row.
TEST_F(DisplayTest, TheNotifiedStatesReplaceTextsComputedBefore)
{
    // One notified change. The screen must end with text in label, and the visible controls, in
    // kScreenControls order, must be exactly those listed in visible.
    struct Step
    {
        const char* what;
        int32_t device;
        int32_t file;
        bool needed;
        const wchar_t* label;
        const wchar_t* text;
        const wchar_t* visible;
    };
    const Step steps[] = {
        {"no device", 1, 3, false, L"labelDeviceInformation",
         L"The TAVIK8 was not found. Please connect it to this computer with a USB cable, switch it on and click "
         L"SCAN FOR DEVICE.",
         L"labelDeviceInformation labelFileFirmwareVersion buttonScanForDevice buttonExit"},
        {"the device appears in update mode", 7, 3, true, L"labelUpdateProcessInformation",
         L"A firmware update is available for your TAVIK8. Click UPDATE FIRMWARE to install it.",
         L"labelDeviceInformation labelFileFirmwareVersion labelUpdateProcessInformation buttonUpdateFirmware "
         L"buttonExit"},
        {"a file that cannot be sent is chosen", 7, 1, false, L"labelFirmwareFileInformation",
         L"The firmware update file is missing or invalid.",
         L"labelDeviceInformation labelFirmwareFileInformation buttonExit"},
        {"the device is switched to normal mode", 5, 1, false, L"labelFirmwareFileInformation",
         L"The firmware update file is missing or invalid.", L"labelFirmwareFileInformation buttonExit"},
    };
    // Opens with update 0, device 1 and file 3, the same states the first comparison step posts
    // against.
    Open({0, 1, 3});
    // Hold the last states posted, so each notification carries its predecessor as the previous
    // state. When a step leaves a state unchanged, nothing is posted for that state.
    int32_t device = Engine::NoDeviceFound;
    int32_t file = Engine::FileFoundVersionKnown;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The engine already answers with the new states before any notification is handled, so
        // the screen's own queries agree with what is posted.
        engine->SetStates(step.device, step.file, Engine::Idle);
        engine->SetUpdateNeeded(step.needed);
        // The file change is posted before the device change when both change, as in no step here:
        // each step changes only one.
        if (step.file != file)
            PostFileState(step.file, file);
        if (step.device != device)
            PostDeviceState(step.device, device);
        // The checks run only after this pass, not right after posting.
        IdlePass();
        device = step.device;
        file = step.file;
        EXPECT_EQ(std::wstring(step.text), TextOf(step.label));
        EXPECT_EQ(std::wstring(step.visible), VisibleControls());
    }
}

// Builds a descriptor of another class that keeps the skin's name, layout, skin and children, then
// creates it as an LMainControl and makes it the window's root. Unlike OpenVariant, it never calls
// Start.
void DisplayTest::OpenVariantOfClass(const wchar_t* className)
{
    const RCPtr<KX::LControlDescriptor> original = factory->FindControlDescriptor(String(L"mainControl"));
    const RCPtr<KX::LControlDescriptor> variant =
        KX::LControlDescriptor::Create(String(className), original->GetName(), nullptr);
    variant->SetLayoutDescriptor(original->GetLayoutDescriptor());
    variant->SetSkinDescriptor(original->GetSkinDescriptor());
    // Children are added in the original order, so Child finds the same names as on the program's
    // screen.
    for (int32_t i = 0; i < original->GetChildren().GetCount(); ++i)
        variant->AddChild(original->GetChildren().GetAt(i));
    RCPtr<KX::LControl> control;
    KX::LControl::CreateControlOfClass<KX::LMainControl>(control, RCPtr<KX::LControl>(), variant);
    // A fatal failure here returns from this helper only; Open then checks screen itself.
    ASSERT_EQ(S_OK, window->SetRootControl(control));
    screen = RCPtr<KX::LMainControl>::DynamicCast(control);
}

TEST_F(DisplayTest, WithoutAResetTextTheProcessLabelSaysTheUpdateIsInProgress)
{
    // A skin whose process label has the in-progress text but no reset text
    // (the test documents' "FirmwareUpdater.MainControlWithoutResetText").
    ASSERT_EQ(S_OK, factory->LoadStringTables(String(L"::SCREEN_TEST_STRINGS"), String(L"::FRAMEWORK_STRINGS"), 0x0409));
    // A started row (update 4, device 4, file 3, needed), opened through the variant class with no
    // controls added.
    Open({4, 4, 3, true, false, true}, {}, L"FirmwareUpdater.MainControlWithoutResetText");
    ASSERT_TRUE(screen);
    screen->UpdateDisplay(4, 4, 3);
    // With no reset text, the label falls back to its in-progress text instead of the
    // wait-for-reset text that the program's skin shows in this state.
    EXPECT_EQ(std::wstring(L"Updating."), TextOf(L"labelUpdateProcessInformation"));
}

// ---- Visibility ----

struct VisibilityRow
{
    // The what text names the row in SCOPED_TRACE output when a check fails.
    const char* what;
    Situation situation;
    const wchar_t* visible; // kScreenControls that show, in that order
};

// The program's skin: no has-updated, select-file or abort button, no
// transition control, no device-not-found control.
const VisibilityRow kSkinRows[] = {
    {"idle, no device, valid file", {0, 1, 3},
     L"labelDeviceInformation labelFileFirmwareVersion buttonScanForDevice buttonExit"},
    {"idle, no device, invalid file", {0, 1, 1}, L"labelFirmwareFileInformation buttonExit"},
    {"idle, no definition, no file", {0, 0, 0}, L"labelFirmwareFileInformation buttonExit"},
    {"idle, scanning", {0, 2, 3}, L"labelDeviceInformation labelFileFirmwareVersion buttonExit"},
    {"idle, several devices", {0, 3, 3},
     L"labelDeviceInformation labelFileFirmwareVersion buttonScanForDevice buttonExit"},
    {"idle, device error", {0, 4, 3, false, false, false, 4},
     L"labelDeviceCannotUpdateError labelFileFirmwareVersion buttonReinitialize buttonExit"},
    {"idle, normal mode, update needed", {0, 5, 3, true},
     L"labelDeviceInformation labelDeviceFirmwareVersion labelFileFirmwareVersion labelUpdateProcessInformation "
     L"buttonUpdateFirmware buttonExit"},
    {"idle, normal mode, up to date", {0, 5, 3},
     L"labelDeviceCannotUpdateError labelDeviceFirmwareVersion labelFileFirmwareVersion buttonExit"},
    {"idle, normal mode, up to date, always update", {0, 5, 3, false, true},
     L"labelDeviceInformation labelDeviceFirmwareVersion labelFileFirmwareVersion labelUpdateProcessInformation "
     L"buttonUpdateFirmware buttonExit"},
    {"idle, normal mode, invalid file", {0, 5, 1}, L"labelFirmwareFileInformation buttonExit"},
    {"idle, entering update mode", {0, 6, 3, true},
     L"labelDeviceInformation labelFileFirmwareVersion labelUpdateProcessInformation "
     L"buttonManualDeviceReadyForUpdateButton"},
    {"idle, entering update mode, up to date", {0, 6, 3},
     L"labelDeviceCannotUpdateError labelFileFirmwareVersion labelUpdateProcessInformation "
     L"buttonManualDeviceReadyForUpdateButton"},
    {"idle, entering update mode, invalid file", {0, 6, 1},
     L"labelDeviceInformation labelFirmwareFileInformation labelUpdateProcessInformation "
     L"buttonManualDeviceReadyForUpdateButton"},
    {"idle, in update mode", {0, 7, 3, true},
     L"labelDeviceInformation labelFileFirmwareVersion labelUpdateProcessInformation buttonUpdateFirmware "
     L"buttonExit"},
    {"idle, in update mode, invalid file", {0, 7, 1},
     L"labelDeviceInformation labelFirmwareFileInformation buttonExit"},
    {"idle, in update mode, no file", {0, 7, 0}, L"labelDeviceInformation labelFirmwareFileInformation buttonExit"},
    {"idle, device error, invalid file", {0, 4, 1, true, false, false, 4},
     L"labelDeviceCannotUpdateError buttonReinitialize buttonExit"},
    {"idle, updating", {0, 8, 3, true},
     L"labelDeviceInformation labelFileFirmwareVersion progressBar labelUpdateProcessInformation buttonExit"},
    {"running", {1, 8, 3, true}, L"labelFileFirmwareVersion progressBar labelUpdateProcessInformation"},
    {"failed", {2, 7, 3, true},
     L"labelFirmwareFileInformation labelDeviceCannotUpdateError labelFileFirmwareVersion buttonReinitialize "
     L"buttonExit"},
    {"failed, then a file that cannot be sent", {2, 4, 1, false, false, false, 4},
     L"labelFirmwareFileInformation labelDeviceCannotUpdateError buttonReinitialize buttonExit"},
    {"aborted", {3, 7, 3, true},
     L"labelFileFirmwareVersion labelUpdateProcessInformation buttonReinitialize buttonExit"},
    {"aborted, then a file that cannot be sent", {3, 7, 1, true},
     L"labelUpdateProcessInformation buttonReinitialize buttonExit"},
    {"done, device back with the new version", {4, 5, 3},
     L"labelDeviceFirmwareVersion labelFileFirmwareVersion labelUpdateProcessInformation buttonExit"},
    {"done, device back with the old version", {4, 5, 3, true},
     L"labelDeviceFirmwareVersion labelFileFirmwareVersion labelUpdateProcessInformation buttonReinitialize "
     L"buttonExit"},
    {"done, device not back", {4, 4, 3, true},
     L"labelFileFirmwareVersion labelUpdateProcessInformation buttonReinitialize buttonExit"},
    {"done, waiting for the device", {4, 4, 3, true, false, true},
     L"labelFileFirmwareVersion labelUpdateProcessInformation buttonExit"},
};

// A skin with every optional control as well.
const std::vector<std::wstring> kOptional = {
    L"buttonManualDeviceHasUpdatedRescanButton", L"buttonSelectFirmwareFile", L"buttonAbort",
    L"controlTransitioningToUpdateMode", L"labelDeviceNotFound"};

// Opened with kOptional added. None of these rows is marked started, so all of them run in one
// test. Optional names come after buttonExit in each list because kScreenControls lists them last,
// whatever their place in the skin.
const VisibilityRow kFullSkinRows[] = {
    {"idle, entering update mode: the transition control in place of the labels", {0, 6, 3, true},
     L"labelFileFirmwareVersion labelUpdateProcessInformation buttonManualDeviceReadyForUpdateButton buttonAbort "
     L"controlTransitioningToUpdateMode"},
    {"idle, entering update mode, up to date", {0, 6, 3},
     L"labelFileFirmwareVersion labelUpdateProcessInformation buttonManualDeviceReadyForUpdateButton buttonAbort "
     L"controlTransitioningToUpdateMode"},
    {"idle, no device, valid file", {0, 1, 3},
     L"labelDeviceInformation labelFileFirmwareVersion buttonScanForDevice buttonExit buttonAbort "
     L"labelDeviceNotFound"},
    {"idle, no device, file of unknown version", {0, 1, 2},
     L"labelFirmwareFileInformation buttonExit buttonSelectFirmwareFile buttonAbort labelDeviceNotFound"},
    {"idle, no device, invalid file", {0, 1, 1},
     L"labelFirmwareFileInformation buttonExit buttonSelectFirmwareFile buttonAbort"},
    {"idle, normal mode, update needed", {0, 5, 3, true},
     L"labelDeviceInformation labelDeviceFirmwareVersion labelFileFirmwareVersion labelUpdateProcessInformation "
     L"buttonUpdateFirmware buttonExit buttonAbort"},
    {"running", {1, 8, 3, true},
     L"labelFileFirmwareVersion progressBar labelUpdateProcessInformation buttonAbort"},
    {"failed", {2, 7, 3, true},
     L"labelFirmwareFileInformation labelDeviceCannotUpdateError labelFileFirmwareVersion buttonReinitialize "
     L"buttonExit"},
    {"aborted", {3, 7, 3, true},
     L"labelFileFirmwareVersion labelUpdateProcessInformation buttonReinitialize buttonExit"},
    {"done, device not back", {4, 4, 3, true},
     L"labelFileFirmwareVersion labelUpdateProcessInformation buttonReinitialize buttonExit "
     L"buttonManualDeviceHasUpdatedRescanButton"},
    {"done, device back", {4, 5, 3},
     L"labelDeviceFirmwareVersion labelFileFirmwareVersion labelUpdateProcessInformation buttonExit"},
};

// Applies each row whose started flag equals started, then compares visible() with the row's list.
// Rows with the other flag are skipped silently, so a table of started rows needs a caller that
// passes true.
void CheckRows(DisplayTest& test, const VisibilityRow* rows, size_t count, bool started,
               const std::function<std::wstring()>& visible, const std::function<void(const Situation&)>& apply)
{
    for (size_t i = 0; i < count; ++i) {
        const VisibilityRow& row = rows[i];
        if (row.situation.started != started)
            continue;
        SCOPED_TRACE(row.what);
        apply(row.situation);
        // visible() joins names in kScreenControls order, so a row's list must follow that order
        // and not the order of the skin's children.
        EXPECT_EQ(std::wstring(row.visible), visible());
    }
    (void)test;
}

TEST_F(DisplayTest, TheProgramsSkinShowsWhatEachStateNeeds)
{
    // Opens on the main road: update 0, device 5, file 3, update needed.
    Open({0, 5, 3, true});
    const auto apply = [this](const Situation& s) {
        engine->SetStates(s.device, s.file, s.update);
        engine->SetUpdateNeeded(s.needed);
        engine->errorCode = s.errorCode;
        application->GetUpdateProcessor()->SetAlwaysUpdate(s.always);
        screen->UpdateDisplay(s.update, s.device, s.file);
    };
    // Only non-started rows run here; the started row "done, waiting for the device" runs in the
    // next test.
    CheckRows(*this, kSkinRows, std::size(kSkinRows), false, [this]() { return VisibleControls(); }, apply);
    // The screen of the main road once the update button was pressed.
    apply({0, 6, 3, true});
    PaintWindow("entering_update_mode");
}

TEST_F(DisplayTest, TheProgramsSkinWhileTheScreenWaitsForTheDevice)
{
    for (const VisibilityRow& row : kSkinRows) {
        if (!row.situation.started)
            continue;
        SCOPED_TRACE(row.what);
        // Each started row gets its own Open, because the screen must have started the transfer
        // itself.
        Open(row.situation);
        screen->UpdateDisplay(row.situation.update, row.situation.device, row.situation.file);
        EXPECT_EQ(std::wstring(row.visible), VisibleControls());
    }
}

TEST_F(DisplayTest, ASkinWithEveryOptionalControlShowsThemByTheirRules)
{
    Open({0, 5, 3, true}, kOptional);
    // Unlike the program's-skin test, this apply leaves errorCode at Open's 0, so no row here
    // depends on a device error code.
    const auto apply = [this](const Situation& s) {
        engine->SetStates(s.device, s.file, s.update);
        engine->SetUpdateNeeded(s.needed);
        application->GetUpdateProcessor()->SetAlwaysUpdate(s.always);
        screen->UpdateDisplay(s.update, s.device, s.file);
    };
    CheckRows(*this, kFullSkinRows, std::size(kFullSkinRows), false, [this]() { return VisibleControls(); },
              apply);
}

// Update state 7 lies outside the 0 to 4 the tables use. UpdateDisplay takes update, device, file,
// so Engine::Updating and Engine::FileInvalid go in as the device and file states.
TEST_F(DisplayTest, AnUnknownUpdateStateChangesNoVisibility)
{
    Open({0, 5, 3, true});
    const std::wstring before = VisibleControls();
    screen->UpdateDisplay(7, Engine::Updating, Engine::FileInvalid);
    EXPECT_EQ(before, VisibleControls());
}

TEST_F(DisplayTest, TheDeviceVersionShowsOnlyWithAKnownVersionInNormalMode)
{
    // Opening in normal mode with a known device version, the state where the label shows.
    Open({0, 5, 3, true});
    screen->UpdateDisplay(0, 5, 3);
    EXPECT_TRUE(Visible(L"labelDeviceFirmwareVersion"));
    // An empty version text hides the label.
    engine->deviceVersion = String();
    screen->UpdateDisplay(0, 5, 3);
    EXPECT_FALSE(Visible(L"labelDeviceFirmwareVersion"));
    engine->deviceVersion = L"1.0.3.0";
    // Keeps a non-empty text while making the call fail, so only the failure can hide the label.
    engine->deviceVersionResult = E_FAIL; // a failing engine call counts as no version
    screen->UpdateDisplay(0, 5, 3);
    EXPECT_FALSE(Visible(L"labelDeviceFirmwareVersion"));
    engine->deviceVersionResult = S_OK;
    // The engine moves to update mode too, so its answers agree with the update 0, device 7, file
    // 3 passed below.
    engine->SetStates(Engine::InUpdateMode, Engine::FileFoundVersionKnown, Engine::Idle);
    screen->UpdateDisplay(0, 7, 3);
    EXPECT_FALSE(Visible(L"labelDeviceFirmwareVersion"));
}

TEST_F(DisplayTest, WithoutTheScanButtonNoDeviceShowsOnlyTheTextAndExit)
{
    // The states are set before Start, because this test calls OpenVariant itself instead of Open.
    engine->SetStates(Engine::NoDeviceFound, Engine::FileFoundVersionKnown, Engine::Idle);
    Start();
    OpenVariant({L"buttonScanForDevice"}, {});
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->HasScanButton());
    // No UpdateDisplay call: the visibility shown is what the screen set while opening.
    EXPECT_EQ(std::wstring(L"labelDeviceInformation labelFileFirmwareVersion buttonExit"), VisibleControls());
}

TEST_F(DisplayTest, TheSelectFileButtonShowsWhileTheFileIsNotValid)
{
    // Opened in normal mode with an invalid file (file state 1), with buttonSelectFirmwareFile
    // added to the skin.
    Open({0, 5, 1}, {L"buttonSelectFirmwareFile"});
    EXPECT_TRUE(Visible(L"buttonSelectFirmwareFile"));
    // For each update state 0 to 4, a valid file hides the button and an invalid file shows it
    // again. The file state alone decides, whatever the update state.
    for (int32_t update = 0; update <= 4; ++update) {
        // The engine's answers are kept in step with each UpdateDisplay call, so the screen's own
        // queries see the same states.
        engine->SetStates(Engine::NotInUpdateMode, Engine::FileFoundVersionKnown, update);
        screen->UpdateDisplay(update, 5, 3);
        EXPECT_FALSE(Visible(L"buttonSelectFirmwareFile")) << update;
        engine->SetStates(Engine::NotInUpdateMode, Engine::FileInvalid, update);
        screen->UpdateDisplay(update, 5, 1);
        EXPECT_TRUE(Visible(L"buttonSelectFirmwareFile")) << update;
    }
}

} // namespace
} // namespace ScreenTest
