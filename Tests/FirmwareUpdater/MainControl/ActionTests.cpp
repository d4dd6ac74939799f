// The update screen's actions with a scripted engine: what each button and
// menu item asks of the engine, the busy cursor around the calls that wait
// for the device, the engine's notifications, the wait for the device after
// a transfer, broken skins, and whether the program may exit.
#include "MainControlTestSupport.h"

#include "Application/FileDialog.h"
#include "Controls/MenuDescriptor.h"
#include "Notification/NotificationIDs.h"
#include "System/DebugOutput.h"

#include <functional>
#include <sstream>

namespace ScreenTest {
namespace {

// What the program writes to its debug output meanwhile.
class DebugCapture
{
public:
    // The stream's buffer is swapped for mBuffer in the body, not in the initializer list, so that
    // mStream is already bound. rdbuf returns the old buffer, which is kept for the destructor.
    // From then on, everything written to the debug output lands in mBuffer until the capture
    // ends.
    DebugCapture() : mStream(KX::DebugOutput::GetInstance().GetStream()) { mPrevious = mStream.rdbuf(&mBuffer); }
    // Puts the previous buffer back. Without this, the shared debug stream would keep writing into
    // mBuffer after this object is destroyed.
    ~DebugCapture() { mStream.rdbuf(mPrevious); }
    std::string Text() const { return mBuffer.str(); }

private:
    // A reference to the singleton's stream, so the swap affects every writer of the debug output,
    // not a copy.
    std::ostream& mStream;
    std::stringbuf mBuffer;
    // Holds the buffer to restore. It is nullptr only until the constructor body runs.
    std::streambuf* mPrevious = nullptr;
};

// What the window showed at one moment of a blocking call.
struct Moment
{
    // Filled by Now(). cursor holds the cursor's name, status the application's status text,
    // process the text of labelUpdateProcessInformation, and visible the names of the shown
    // controls joined by single spaces.
    std::wstring cursor;
    std::wstring status;
    std::wstring process;
    std::wstring visible;
};

// Adds two helpers to the shared fixture: a snapshot of the window taken from inside scripted
// engine callbacks, and a way to send menu items through the window's queue.
class ActionTest : public MainControlTest
{
protected:
    // Called from engine callbacks such as onEnterUpdateMode and onRefresh. It therefore records
    // what the window showed while the screen was blocked inside that engine call, not after it
    // returned.
    Moment Now() const { return {CurrentCursor(), application->statusText, TextOf(L"labelUpdateProcessInformation"),
                                 VisibleControls()}; }
    // A notification that the menu bar's popup posts to the window's queue.
    void MenuItem(const wchar_t* id)
    {
        RCPtr<KX::LNotification> notification;
        KX::LNotification::Create(notification, id);
        // Posting, rather than calling the handler, sends the item the same way the popup does.
        window->PostNotification(notification);
        // Drains the queue so that the handler has run by the time MenuItem returns.
        IdlePass();
    }
};

// ---- UPDATE FIRMWARE and NEXT ----

TEST_F(ActionTest, UpdateInNormalModeShowsTheTransitionThenAsksForUpdateModeUnderTheBusyCursor)
{
    OpenScreen();
    ASSERT_TRUE(Visible(L"buttonUpdateFirmware"));
    // The redraw count before the click. The screen must have redrawn at least once by the end.
    const int redraws = os.redrawCount;
    Moment during;
    // Runs while the screen is inside RequestEnterUpdateMode. Setting EnteringUpdateMode here is
    // the engine's answer, which the screen sees once the call returns.
    engine->onEnterUpdateMode = [&]() {
        during = Now();
        engine->SetDevice(Engine::EnteringUpdateMode); // the device acknowledged
    };
    ClickButton(L"buttonUpdateFirmware");

    // A single engine call: the device is in normal mode, so there is no StartUpdate.
    EXPECT_EQ("RequestEnterUpdateMode", engine->Names());
    EXPECT_EQ(L"UI_CURSOR_WAIT", during.cursor);
    EXPECT_EQ(L"Putting Device in Update Mode...", during.status);
    // Shown before the call blocked: the off-and-on instruction with NEXT,
    // and no EXIT.
    EXPECT_EQ(Text(screen->GetTransitionText()), during.process);
    // The transition text names NEXT, the button that appears below as
    // buttonManualDeviceReadyForUpdateButton.
    EXPECT_NE(std::wstring::npos, during.process.find(L"NEXT"));
    EXPECT_EQ(L"labelDeviceInformation labelDeviceFirmwareVersion labelFileFirmwareVersion "
              L"labelUpdateProcessInformation buttonManualDeviceReadyForUpdateButton",
              during.visible);
    EXPECT_GT(os.redrawCount, redraws);
    // Afterwards: still the transition, no transfer, the cursor back.
    EXPECT_NE(L"UI_CURSOR_WAIT", CurrentCursor());
    EXPECT_EQ(Text(screen->GetTransitionText()), TextOf(L"labelUpdateProcessInformation"));
    EXPECT_TRUE(Visible(L"buttonManualDeviceReadyForUpdateButton"));
    EXPECT_FALSE(Visible(L"buttonExit"));
    // Entering update mode is not the transfer, so no update is followed yet.
    EXPECT_FALSE(screen->IsUpdateStarted());
    PaintWindow("after_update_press");
}

TEST_F(ActionTest, UpdateWithADeviceAlreadyInUpdateModeStartsTheTransfer)
{
    // The device is already in update mode, so the same button goes straight to StartUpdate with
    // no RequestEnterUpdateMode.
    engine->SetStates(Engine::InUpdateMode, Engine::FileFoundVersionKnown, Engine::Idle);
    OpenScreen();
    const RCPtr<KX::LProgressBar> bar = RCPtr<KX::LProgressBar>::DynamicCast(Child(L"progressBar"));
    // The bar is given a leftover value and the automatic estimate. This shows that starting the
    // transfer resets it to 0.0 and turns the estimate off.
    bar->SetNormalizedValue(0.7);
    bar->SetAutoTimeEstimate(true);
    ClickButton(L"buttonUpdateFirmware");
    EXPECT_EQ("StartUpdate", engine->Names());
    EXPECT_TRUE(screen->IsUpdateStarted());
    EXPECT_EQ(0.0, bar->GetNormalizedValue());
    EXPECT_FALSE(bar->GetAutoTimeEstimate());
    // Only the file's version, the bar and the process label remain. The update button is hidden.
    EXPECT_EQ(L"labelFileFirmwareVersion progressBar labelUpdateProcessInformation", VisibleControls());
    PaintWindow("transfer_started");
}

TEST_F(ActionTest, UpdateWithoutAValidFileDoesNothing)
{
    // None of these three file states gives a known file version. Streaming file prints the
    // failing state.
    for (const int32_t file : {Engine::NoFileDefined, Engine::FileInvalid, Engine::FileFoundVersionUnknown}) {
        engine->SetStates(Engine::NotInUpdateMode, file, Engine::Idle);
        OpenScreen();
        // Called directly instead of by a click, so the guard tested is the method's own, whatever
        // buttons the skin shows.
        screen->UpdateFirmware();
        EXPECT_EQ("", engine->Names()) << file;
    }
}

// One case for the NEXT button: the device state the probe leaves behind, what the probe returns,
// and whether a transfer must follow.
struct NextRow
{
    const char* what;
    int32_t deviceAfterProbe;
    KXRESULT probeResult;
    bool transferStarts;
};

TEST_F(ActionTest, NextStartsTheTransferOnlyWhenTheProbeFindsTheDeviceInUpdateMode)
{
    // Only the last row both returns S_OK and leaves InUpdateMode. The third row differs from the
    // first only by the probe's E_FAIL.
    const NextRow rows[] = {
        {"still in normal mode (not switched off and on)", Engine::EnteringUpdateMode, S_OK, false},
        {"not found", Engine::DeviceError, S_OK, false},
        {"the probe failed", Engine::EnteringUpdateMode, E_FAIL, false},
        {"in update mode", Engine::InUpdateMode, S_OK, true},
    };
    for (const NextRow& row : rows) {
        SCOPED_TRACE(row.what);
        engine->SetStates(Engine::EnteringUpdateMode, Engine::FileFoundVersionKnown, Engine::Idle);
        // Drops the previous row's calls, so Names() lists only this row's, in order and separated
        // by spaces.
        engine->calls.clear();
        OpenScreen();
        ASSERT_TRUE(Visible(L"buttonManualDeviceReadyForUpdateButton"));
        std::wstring cursorDuringProbe;
        // Stands in for RefreshSelectedDevice. It records the cursor during the probe, leaves the
        // row's device state and returns the row's result.
        engine->onRefresh = [&]() {
            cursorDuringProbe = CurrentCursor();
            engine->SetDevice(row.deviceAfterProbe);
            return row.probeResult;
        };
        ClickButton(L"buttonManualDeviceReadyForUpdateButton");
        EXPECT_EQ(L"UI_CURSOR_WAIT", cursorDuringProbe);
        EXPECT_EQ(row.transferStarts ? "RefreshSelectedDevice StartUpdate" : "RefreshSelectedDevice",
                  engine->Names());
        EXPECT_EQ(row.transferStarts, screen->IsUpdateStarted());
        EXPECT_NE(L"UI_CURSOR_WAIT", CurrentCursor());
        // Reset so that the lambda, which captures this iteration's locals by reference, is not
        // called after they have gone.
        engine->onRefresh = nullptr;
    }
}

TEST_F(ActionTest, AbortActsOnlyWhileEnteringUpdateModeOrUpdating)
{
    Start();
    // The first list names children to leave out of the skin and the second names children to add.
    // This skin adds buttonAbort.
    OpenVariant({}, {L"buttonAbort"});
    // Walks every device state from NoDeviceDefined to Updating as consecutive integers. The
    // handler is called directly with null arguments.
    for (int32_t device = Engine::NoDeviceDefined; device <= Engine::Updating; ++device) {
        engine->SetDevice(device);
        engine->calls.clear();
        screen->OnAbortButton(RCPtr<KX::LNotificationDistributor>(), RCPtr<KX::LNotification>());
        // Only these two states lead to an Abort call. Every other state must leave the engine
        // untouched.
        const bool acts = device == Engine::EnteringUpdateMode || device == Engine::Updating;
        EXPECT_EQ(acts ? "Abort" : "", engine->Names()) << device;
    }
    // The button is bound to it.
    engine->SetDevice(Engine::Updating);
    engine->calls.clear();
    // The click must reach the same handler, so the button is bound to it.
    ClickButton(L"buttonAbort");
    EXPECT_EQ("Abort", engine->Names());
}

// ---- SCAN FOR DEVICE, RESTART, has-updated rescan ----

TEST_F(ActionTest, ScanForDeviceAsksTheEngineToScan)
{
    engine->SetStates(Engine::NoDeviceFound, Engine::FileFoundVersionKnown, Engine::Idle);
    OpenScreen();
    ClickButton(L"buttonScanForDevice");
    EXPECT_EQ("Rescan", engine->Names());
}

TEST_F(ActionTest, RestartReinitialisesAndScansWithoutWaitingForASilentUpdate)
{
    // The window opened although the command line was silent (no device
    // then); now the device is there, in update mode, and needs the file.
    engine->SetStates(Engine::DeviceError, Engine::FileFoundVersionKnown, Engine::Idle);
    // Starts with -SILENT on the command line. There was no device at that point, so the window
    // opened anyway.
    Start(L"FirmwareUpdater.exe -SILENT");
    OpenScreen();
    ASSERT_TRUE(Visible(L"buttonReinitialize"));
    // The device appears in update mode after the window opened, so the restart finds it there.
    engine->SetDevice(Engine::InUpdateMode);
    ClickButton(L"buttonReinitialize");
    // The silent option starts the update, and the screen follows it instead
    // of waiting with the window frozen.
    EXPECT_EQ(0, engine->Count("WaitForUpdate"));
    EXPECT_EQ(1, engine->Count("StartUpdate"));
    EXPECT_EQ(1, engine->Count("Initialize"));
    // Rescan is the last call, after the restart's Initialize and StartUpdate.
    EXPECT_EQ("Rescan", engine->calls.back().name);
    EXPECT_TRUE(screen->IsUpdateStarted());
    EXPECT_TRUE(Visible(L"progressBar"));
}

TEST_F(ActionTest, RestartWithoutOptionsReinitialisesThenScans)
{
    engine->SetStates(Engine::DeviceError, Engine::FileFoundVersionKnown, Engine::Idle);
    OpenScreen();
    ClickButton(L"buttonReinitialize");
    EXPECT_EQ(1, engine->Count("Initialize"));
    // With no options on the command line, a restart never starts a transfer on its own.
    EXPECT_EQ(0, engine->Count("StartUpdate"));
    EXPECT_EQ("Rescan", engine->calls.back().name);
    EXPECT_FALSE(screen->IsUpdateStarted());
}

TEST_F(ActionTest, HasUpdatedRescanEndsTheFollowedUpdateOnceTheDeviceIsBack)
{
    // Opening the screen while the engine is Updating and Running makes it follow that transfer.
    engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Running);
    Start();
    OpenVariant({}, {L"buttonManualDeviceHasUpdatedRescanButton"});
    ASSERT_TRUE(screen->IsUpdateStarted());
    // The transfer succeeded and the device has gone from the bus.
    engine->SetStates(Engine::DeviceError, Engine::FileFoundVersionKnown, Engine::Succeeded);
    // Called directly with the states just set, so the screen shows them without waiting for a
    // notification.
    screen->UpdateDisplay(Engine::Succeeded, Engine::DeviceError, Engine::FileFoundVersionKnown);
    Moment during;
    // The rescan's probe finds the device back in normal mode. during records the window while the
    // probe blocks.
    engine->onRefresh = [&]() {
        during = Now();
        engine->SetDevice(Engine::NotInUpdateMode);
        return S_OK;
    };
    // The device no longer needs the file, so the verdict after the rescan is a success.
    engine->SetUpdateNeeded(false);
    ClickButton(L"buttonManualDeviceHasUpdatedRescanButton");
    EXPECT_EQ(L"UI_CURSOR_WAIT", during.cursor);
    // The rescan ends the followed update.
    EXPECT_FALSE(screen->IsUpdateStarted());
    EXPECT_EQ(StringOf(L"labelUpdateProcessInformation", L"LABEL_UPDATE_SUCCEEDED"),
              TextOf(L"labelUpdateProcessInformation"));
}

// ---- The engine's notifications ----

TEST_F(ActionTest, SeveralDevicesSelectTheFirstAndTheScreenGoesOn)
{
    engine->SetStates(Engine::Scanning, Engine::FileFoundVersionKnown, Engine::Idle);
    OpenScreen();
    // Started after OpenScreen, so the capture holds only what the notification handling writes.
    DebugCapture debug;
    engine->SetDevice(Engine::DevicesAvailableNoneSelected);
    // The arguments are the new device state and then the previous one.
    PostDeviceState(Engine::DevicesAvailableNoneSelected, Engine::Scanning);
    // More than one device must not throw. The handler logs a logic error and goes on.
    EXPECT_NO_THROW(IdlePass());
    // The screen picks index 0 through the engine, the first device found.
    EXPECT_EQ(std::vector<uint32_t>{0}, engine->selectedIndices);
    EXPECT_NE(std::string::npos,
              debug.Text().find("Logic Error : Multiple devices found. Handling multiple devices is not "
                                "implemented. Only the first connected device will be updated. : "
                                "KX::LMainControl::OnDeviceStateChangeNotification : UI\\MainControl : Line 1195"))
        << debug.Text();
    // The selection's own state change is what the screen shows next.
    engine->SetDevice(Engine::NotInUpdateMode);
    // Selecting a device makes the engine send a state change of its own. That change, not the
    // selection, decides what is shown.
    PostDeviceState(Engine::NotInUpdateMode, Engine::DevicesAvailableNoneSelected);
    IdlePass();
    EXPECT_TRUE(Visible(L"buttonUpdateFirmware"));
    EXPECT_EQ(StringOf(L"labelUpdateProcessInformation", L"LABEL_READY_FOR_UPDATE"),
              TextOf(L"labelUpdateProcessInformation"));
}

TEST_F(ActionTest, ADeviceStateChangeShowsTheNotifiedStateAndTheArrow)
{
    OpenScreen();
    // The wait cursor is set first, so the arrow afterwards shows that the notification's handling
    // puts it back.
    window->SetCursor(application->GetCursor(L"UI_CURSOR_WAIT"));
    // The notification's state counts, not the engine's state now.
    PostDeviceState(Engine::NoDeviceFound, Engine::NotInUpdateMode);
    IdlePass();
    EXPECT_EQ(L"UI_CURSOR_ARROW", CurrentCursor());
    EXPECT_EQ(StringOf(L"labelDeviceInformation", L"LABEL_NO_DEVICE_FOUND"), TextOf(L"labelDeviceInformation"));
    EXPECT_TRUE(Visible(L"buttonScanForDevice"));
}

TEST_F(ActionTest, WithoutTheScanButtonNoDeviceOnlyLeavesANote)
{
    Start();
    // The skin leaves out buttonScanForDevice and adds nothing.
    OpenVariant({L"buttonScanForDevice"}, {});
    DebugCapture debug;
    PostDeviceState(Engine::NoDeviceFound, Engine::Scanning);
    // Without the button, "no device" writes a debug note instead of throwing, and the device
    // label is still updated.
    EXPECT_NO_THROW(IdlePass());
    EXPECT_NE(std::string::npos, debug.Text().find("Incomplete Code! : KX::LMainControl::ScanForDeviceInBackground"))
        << debug.Text();
    EXPECT_EQ(StringOf(L"labelDeviceInformation", L"LABEL_NO_DEVICE_FOUND"), TextOf(L"labelDeviceInformation"));
}

TEST_F(ActionTest, AFileStateChangeShowsTheFileAndItsVersion)
{
    engine->SetStates(Engine::NotInUpdateMode, Engine::FileInvalid, Engine::Idle);
    OpenScreen();
    EXPECT_TRUE(Visible(L"labelFirmwareFileInformation"));
    // The engine's state changes before the notification, so the file version the screen reads in
    // the handler is known.
    engine->SetStates(Engine::NotInUpdateMode, Engine::FileFoundVersionKnown, Engine::Idle);
    PostFileState(Engine::FileFoundVersionKnown, Engine::FileInvalid);
    IdlePass();
    // The version comes from the engine's file. The update button appears because the device is in
    // normal mode with a valid file.
    EXPECT_EQ(L"Update to firmware version: 1.0.4.4", TextOf(L"labelFileFirmwareVersion"));
    EXPECT_TRUE(Visible(L"buttonUpdateFirmware"));
    EXPECT_FALSE(Visible(L"labelFirmwareFileInformation"));
}

TEST_F(ActionTest, ProgressMovesTheBarAndTheEstimate)
{
    engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Running);
    OpenScreen();
    const RCPtr<KX::LProgressBar> bar = RCPtr<KX::LProgressBar>::DynamicCast(Child(L"progressBar"));
    // Both values are queued before a single IdlePass.
    PostProgress(0.25);
    PostProgress(0.5); // several in one pass: the last counts
    IdlePass();
    EXPECT_DOUBLE_EQ(0.5, bar->GetNormalizedValue());
    EXPECT_TRUE(bar->GetAutoTimeEstimate());
    // 0.5 is shown as the percentage "50".
    EXPECT_EQ(L"50", Text(bar->GetPercentCompleteLabel()->GetText()));
    // A given remaining time is shown as it is.
    PostProgress(0.6, false, 65);
    IdlePass();
    EXPECT_FALSE(bar->GetAutoTimeEstimate());
    // The label must show the bar's own formatting of 65, and the label must be visible.
    EXPECT_EQ(Text(bar->FormatTimeRemaining(65)), Text(bar->GetTimeRemainingLabel()->GetText()));
    EXPECT_TRUE(bar->GetTimeRemainingLabel()->GetLayout().mIsVisible);
    PaintWindow("progress");
}

// ---- The wait for the device after a transfer ----

struct ReturnRow
{
    const char* what;
    int32_t backAtProbe;      // the probe that finds the device in normal mode (0: never)
    bool oldVersion;          // it still needs the file then
    KXRESULT failingProbe;    // a probe answers this at probe 2 (S_OK: none fails)
    uint32_t probeMs;         // the time each probe takes on the clock
    // How many times onRefresh must run before the wait ends.
    int expectedProbes;
    // The fake clock time the whole wait must take.
    uint32_t expectedElapsedMs;
    // The string id of the verdict shown in labelUpdateProcessInformation.
    const wchar_t* processId;
    // Whether RESTART is offered afterwards. It is offered for every verdict except a plain
    // success.
    bool restartVisible;
};

TEST_F(ActionTest, AfterASuccessfulTransferTheScreenWaitsForTheDeviceByTheClock)
{
    // The expected times are consistent with 500 ms spent per probe on top of the probe's own
    // time, up to 10000 in all. Three probes make 1500, and 20 make 10000. At 2000 per probe each
    // round costs 2500, so 10000 is reached after 4. The failure at probe 2 stops the wait at
    // 1000.
    const ReturnRow rows[] = {
        {"back at the third probe", 3, false, S_OK, 0, 3, 1500, L"LABEL_UPDATE_SUCCEEDED", false},
        {"back with its old version", 1, true, S_OK, 0, 1, 500, L"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL", true},
        {"never back: 20 probes, 10 s", 0, false, S_OK, 0, 20, 10000, L"LABEL_UPDATE_SUCESS_UNKNOWN", true},
        {"never back, each probe waiting 2 s for a reply: 10 s", 0, false, S_OK, 2000, 4, 10000,
         L"LABEL_UPDATE_SUCESS_UNKNOWN", true},
        {"a probe fails", 0, false, E_FAIL, 0, 2, 1000, L"LABEL_UPDATE_SUCESS_UNKNOWN", true},
    };
    for (const ReturnRow& row : rows) {
        SCOPED_TRACE(row.what);
        engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Running);
        engine->SetUpdateNeeded(true);
        engine->calls.clear();
        OpenScreen();
        // The screen must be following the transfer before completion arrives, or no wait takes
        // place.
        ASSERT_TRUE(screen->IsUpdateStarted());
        int probes = 0;
        std::vector<Moment> during;
        // Each call is one probe of the wait. It snapshots the window and advances the fake clock
        // by the probe's own duration.
        engine->onRefresh = [&]() {
            ++probes;
            during.push_back(Now());
            application->mTicks += row.probeMs;
            // probes starts at 1, so a backAtProbe of 0 never matches and the device never comes
            // back.
            if (probes == row.backAtProbe) {
                engine->SetDevice(Engine::NotInUpdateMode);
                engine->SetUpdateNeeded(row.oldVersion);
                return S_OK;
            }
            engine->SetDevice(Engine::DeviceError);
            // Only the second probe can fail, and only in a row whose failingProbe is not S_OK.
            return probes == 2 ? row.failingProbe : S_OK;
        };
        // The engine reports Succeeded while the completion notification is handled.
        engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Succeeded);
        // Measured on the application's fake clock, which only the waits and the probes advance.
        const uint32_t start = application->mTicks;
        PostCompleted(true);
        IdlePass();
        EXPECT_EQ(row.expectedProbes, probes);
        EXPECT_EQ(row.expectedElapsedMs, application->mTicks - start);
        ASSERT_FALSE(during.empty());
        // The first snapshot, taken in the first probe, already shows the wait cursor and both
        // wait texts.
        EXPECT_EQ(L"UI_CURSOR_WAIT", during.front().cursor);
        EXPECT_EQ(L"Waiting for Device Reset To Complete...", during.front().status);
        EXPECT_EQ(L"Waiting for device to reset.", during.front().process);
        // Whatever the verdict, the wait ends the followed update and puts back a normal cursor.
        EXPECT_FALSE(screen->IsUpdateStarted());
        EXPECT_NE(L"UI_CURSOR_WAIT", CurrentCursor());
        EXPECT_EQ(StringOf(L"labelUpdateProcessInformation", row.processId), TextOf(L"labelUpdateProcessInformation"));
        EXPECT_EQ(row.restartVisible, Visible(L"buttonReinitialize"));
        EXPECT_TRUE(Visible(L"buttonExit"));
        engine->onRefresh = nullptr;
    }
}

// The verdict once the device is back in normal mode, whichever way the file
// moved it: only the file's own version, all four parts, is a success.
TEST_F(ActionTest, AnUpdateOrADowngradeWentThroughOnlyWhenTheDeviceIsBackWithTheFilesVersion)
{
    // The file's version is 1.0.4.4. An older device version is an update and a newer one is a
    // downgrade.
    const FirmwareVersion updated(1, 0, 3, 0, L"1.0.3.0");   // older than the file (1.0.4.4)
    const FirmwareVersion downgraded(1, 0, 5, 0, L"1.0.5.0"); // newer: sent with the always-update flag
    struct Row
    {
        const char* what;
        FirmwareVersion before;
        FirmwareVersion after;
        bool succeeded;
    };
    const Row rows[] = {
        {"update, back with its old version", updated, updated, false},
        {"update, back with the file's version", updated, FirmwareVersion(1, 0, 4, 4, L"1.0.4.4"), true},
        {"update, back newer than the file", updated, FirmwareVersion(1, 0, 4, 5, L"1.0.4.5"), false},
        {"downgrade, back older than the file", downgraded, FirmwareVersion(1, 0, 4, 3, L"1.0.4.3"), false},
        {"downgrade, back with the file's version", downgraded, FirmwareVersion(1, 0, 4, 4, L"1.0.4.4"), true},
        {"downgrade, back with its old version", downgraded, downgraded, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Running);
        engine->foundVersion = row.before;
        OpenScreen();
        // The always-update flag is on only for downgrade rows. The verdict rules are the same
        // either way.
        application->GetUpdateProcessor()->SetAlwaysUpdate(row.before == downgraded);
        // The probe brings the device back in normal mode and reporting row.after as its version.
        engine->onRefresh = [&]() {
            engine->SetDevice(Engine::NotInUpdateMode);
            engine->foundVersion = row.after;
            return S_OK;
        };
        engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Succeeded);
        PostCompleted(true);
        IdlePass();
        ASSERT_FALSE(screen->IsUpdateStarted());
        EXPECT_EQ(StringOf(L"labelUpdateProcessInformation",
                           row.succeeded ? L"LABEL_UPDATE_SUCCEEDED" : L"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL"),
                  TextOf(L"labelUpdateProcessInformation"));
        EXPECT_EQ(!row.succeeded, Visible(L"buttonReinitialize"));
        EXPECT_TRUE(Visible(L"buttonExit"));
        engine->onRefresh = nullptr;
    }
}

TEST_F(ActionTest, AFailedTransferEndsTheFollowedUpdateAndASecondReportOnlyRepeatsTheDisplay)
{
    engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Running);
    OpenScreen();
    ASSERT_TRUE(screen->IsUpdateStarted());
    // The device is left in update mode and the engine reports Failed.
    engine->SetStates(Engine::InUpdateMode, Engine::FileFoundVersionKnown, Engine::Failed);
    PostCompleted(false);
    IdlePass();
    // A failed transfer stops the followed update without any probing.
    EXPECT_FALSE(screen->IsUpdateStarted());
    const std::wstring shown = VisibleControls();
    EXPECT_EQ(L"labelFirmwareFileInformation labelDeviceCannotUpdateError labelFileFirmwareVersion "
              L"buttonReinitialize buttonExit",
              shown);
    // A repeated failure report rebuilds the same display. Names() shows that the screen never
    // called the engine, not even to probe.
    PostCompleted(false);
    IdlePass();
    EXPECT_EQ(shown, VisibleControls());
    EXPECT_EQ("", engine->Names());
}

TEST_F(ActionTest, AWindowOpenedDuringATransferTheCommandLineStartedFollowsIt)
{
    // -START_UPDATE_AUTOMATICALLY: the transfer runs when the window opens.
    engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Running);
    // Opening while Updating and Running is how the screen meets a transfer that the command line
    // started.
    OpenScreen();
    EXPECT_TRUE(screen->IsUpdateStarted());
    engine->onRefresh = [&]() {
        // The device comes back in normal mode with nothing left to update, so the verdict is
        // success.
        engine->SetDevice(Engine::NotInUpdateMode);
        engine->SetUpdateNeeded(false);
        return S_OK;
    };
    engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Succeeded);
    PostCompleted(true);
    IdlePass();
    EXPECT_EQ(L"Your TAVIK8 has been successfully updated. You may now close this application.",
              TextOf(L"labelUpdateProcessInformation"));
}

// ---- Menus ----

TEST_F(ActionTest, AllowDowngradeTogglesTheFlagAndTheScreen)
{
    // Up to date, so no update button, and the menu item starts unchecked.
    engine->SetUpdateNeeded(false); // up to date
    OpenScreen();
    const std::wstring upToDate = VisibleControls();
    EXPECT_FALSE(Visible(L"buttonUpdateFirmware"));
    KX::MenuItemState state;
    // A null descriptor and index 0 are enough. Only the item id and the state are used here.
    screen->UpdateMenuItem(RCPtr<KX::LMenuDescriptor>(), 0, KX::NID_MENU_OPTIONS_ALLOW_DOWNGRADE, state);
    EXPECT_FALSE(state.checked);

    // The first toggle turns on the always-update flag. The up-to-date device is then offered a
    // downgrade instead of an error.
    MenuItem(KX::NID_MENU_OPTIONS_ALLOW_DOWNGRADE);
    EXPECT_TRUE(application->GetUpdateProcessor()->GetAlwaysUpdate());
    EXPECT_TRUE(Visible(L"buttonUpdateFirmware"));
    EXPECT_FALSE(Visible(L"labelDeviceCannotUpdateError"));
    EXPECT_EQ(StringOf(L"labelUpdateProcessInformation", L"LABEL_READY_FOR_DOWNGRADE_UPDATE"),
              TextOf(L"labelUpdateProcessInformation"));
    screen->UpdateMenuItem(RCPtr<KX::LMenuDescriptor>(), 0, KX::NID_MENU_OPTIONS_ALLOW_DOWNGRADE, state);
    EXPECT_TRUE(state.checked);
    // Other items stay as they are.
    KX::MenuItemState other;
    other.checked = true;
    EXPECT_EQ(S_OK, screen->UpdateMenuItem(RCPtr<KX::LMenuDescriptor>(), 0, KX::NID_MENU_FILE_SELECT, other));
    EXPECT_TRUE(other.checked);

    // The second toggle clears the flag and restores exactly the controls shown before.
    MenuItem(KX::NID_MENU_OPTIONS_ALLOW_DOWNGRADE);
    EXPECT_FALSE(application->GetUpdateProcessor()->GetAlwaysUpdate());
    EXPECT_EQ(upToDate, VisibleControls());
}

// The path the fake dialog returns. When it is empty, the dialog acts as if it were cancelled.
std::wstring sChosenFile;
// Counts the dialogs opened. Each test resets it before counting.
int sDialogs = 0;

// Runs while the fake dialog is open (the real one runs a loop of its own).
std::function<void()> sWhileTheDialogIsOpen;

// Installed through SetOpenFunction in place of the system's open-file dialog. It returns FALSE,
// as a cancel, when sChosenFile is empty.
BOOL WINAPI FakeOpenDialog(OPENFILENAMEW* record)
{
    ++sDialogs;
    if (sWhileTheDialogIsOpen)
        sWhileTheDialogIsOpen();
    if (sChosenFile.empty())
        return FALSE;
    // Copies the chosen path into the caller's buffer, at most nMaxFile characters.
    wcsncpy(record->lpstrFile, sChosenFile.c_str(), record->nMaxFile);
    return TRUE;
}

TEST_F(ActionTest, TheFileMenuItemsChooseTheFirmwareFile)
{
    engine->SetStates(Engine::NotInUpdateMode, Engine::FileInvalid, Engine::Idle);
    OpenScreen();
    EXPECT_EQ(L"The firmware update file is missing or invalid.", TextOf(L"labelFirmwareFileInformation"));
    // Keeps the open function in place before the swap, so it can be restored at the end.
    const KX::LFileDialog::OpenFunction previous = KX::LFileDialog::SetOpenFunction(FakeOpenDialog);
    sDialogs = 0;
    sChosenFile.clear(); // cancelled: nothing changes
    // Cancelled: one dialog, and the engine gets no file.
    MenuItem(L"NID_MENU_FILE_ITEM_1");
    EXPECT_EQ(1, sDialogs);
    EXPECT_TRUE(engine->firmwareFiles.empty());

    sChosenFile = L"C:\\Firmware\\ZTSeries8.led";
    // Both menu items open the dialog. Each accepted dialog hands the engine one file.
    MenuItem(L"NID_MENU_FILE_ITEM_1");
    MenuItem(KX::NID_MENU_FILE_SELECT);
    KX::LFileDialog::SetOpenFunction(previous);
    // Three dialogs: the cancelled one and the two accepted ones.
    EXPECT_EQ(3, sDialogs);
    ASSERT_EQ(2u, engine->firmwareFiles.size());
    EXPECT_EQ(sChosenFile, Text(engine->firmwareFiles[0]));
}

TEST_F(ActionTest, AChosenFileStaysTheFileForRestart)
{
    engine->SetStates(Engine::DeviceError, Engine::FileFoundVersionKnown, Engine::Failed);
    // The command line names its own file.
    Start(L"FirmwareUpdater.exe -ABSOLUTE_FIRMWARE_FILE_PATH=C:\\Firmware\\command.led");
    OpenScreen();
    const KX::LFileDialog::OpenFunction previous = KX::LFileDialog::SetOpenFunction(FakeOpenDialog);
    sChosenFile = L"C:\\Firmware\\chosen.led";
    MenuItem(L"NID_MENU_FILE_ITEM_1");
    KX::LFileDialog::SetOpenFunction(previous);
    ASSERT_TRUE(Visible(L"buttonReinitialize"));
    // Two restarts after a chosen file.
    ClickButton(L"buttonReinitialize");
    ClickButton(L"buttonReinitialize");
    // RESTART runs the command line's initialisation again, with the chosen
    // file in place of the command line's.
    EXPECT_EQ(2, engine->Count("Initialize"));
    // Three files: one from the choice and one from each restart. Every one is the chosen path,
    // never the command line's.
    ASSERT_EQ(3u, engine->firmwareFiles.size());
    for (const String& file : engine->firmwareFiles)
        EXPECT_EQ(sChosenFile, Text(file));
}

// The screen's states while a transfer runs and around it: whether the file
// menu's item may be used.
struct SendingRow
{
    const char* what;
    int32_t device;
    int32_t update;
    // Whether the item is enabled and a request for it opens the dialog.
    bool chooses;
};

TEST_F(ActionTest, NoFirmwareFileIsChosenWhileTheImageIsSent)
{
    // Only the two rows with the device in Updating forbid a choice, whatever the update state is.
    const SendingRow rows[] = {
        {"sending", Engine::Updating, Engine::Running, false},
        {"sent, the device not probed yet", Engine::Updating, Engine::Succeeded, false},
        {"switched off and on for update mode", Engine::EnteringUpdateMode, Engine::Idle, true},
        {"in update mode", Engine::InUpdateMode, Engine::Idle, true},
        {"failed", Engine::DeviceError, Engine::Failed, true},
        {"aborted", Engine::InUpdateMode, Engine::Aborted, true},
    };
    // Installed once for every row and restored after the loop.
    const KX::LFileDialog::OpenFunction previous = KX::LFileDialog::SetOpenFunction(FakeOpenDialog);
    sChosenFile = L"C:\\Firmware\\other.led";
    for (const SendingRow& row : rows) {
        SCOPED_TRACE(row.what);
        engine->SetStates(row.device, Engine::FileFoundVersionKnown, row.update);
        OpenScreen();
        engine->firmwareFiles.clear();
        sDialogs = 0;
        // The item is greyed while the image is sent ...
        for (const wchar_t* id : {L"NID_MENU_FILE_ITEM_1", KX::NID_MENU_FILE_SELECT}) {
            KX::MenuItemState state;
            // Preset to the opposite of the expected answer, so the check proves that
            // UpdateMenuItem wrote the value.
            state.enabled = !row.chooses;
            EXPECT_EQ(S_OK, screen->UpdateMenuItem(RCPtr<KX::LMenuDescriptor>(), 0, id, state));
            EXPECT_EQ(row.chooses, state.enabled);
        }
        // ... and a request that still comes opens no dialog.
        MenuItem(L"NID_MENU_FILE_ITEM_1");
        MenuItem(KX::NID_MENU_FILE_SELECT);
        // When choosing is allowed, each of the two items opens one dialog and hands over one
        // file.
        EXPECT_EQ(row.chooses ? 2 : 0, sDialogs);
        EXPECT_EQ(row.chooses ? 2u : 0u, engine->firmwareFiles.size());
    }
    KX::LFileDialog::SetOpenFunction(previous);
}

TEST_F(ActionTest, NoFirmwareFileIsChosenUntilTheWaitForTheDeviceHasEnded)
{
    engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Running);
    OpenScreen();
    std::vector<bool> enabled;
    const KX::LFileDialog::OpenFunction previous = KX::LFileDialog::SetOpenFunction(FakeOpenDialog);
    sChosenFile = L"C:\\Firmware\\other.led";
    sDialogs = 0;
    // Each probe of the wait after the transfer reads the item's state and calls
    // SelectFirmwareFile directly, as a request arriving during the wait would.
    engine->onRefresh = [&]() {
        // Not back yet: the device state is no longer Updating.
        engine->SetDevice(enabled.size() < 2 ? Engine::DeviceError : Engine::NotInUpdateMode);
        KX::MenuItemState state;
        screen->UpdateMenuItem(RCPtr<KX::LMenuDescriptor>(), 0, L"NID_MENU_FILE_ITEM_1", state);
        enabled.push_back(state.enabled);
        screen->SelectFirmwareFile(RCPtr<KX::LNotificationDistributor>(), RCPtr<KX::LNotification>());
        return S_OK;
    };
    engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Succeeded);
    PostCompleted(true);
    IdlePass();
    engine->onRefresh = nullptr;
    // Three probes ran, and all of them saw the item disabled.
    EXPECT_EQ((std::vector<bool>{false, false, false}), enabled);
    // The direct calls during the wait opened no dialog.
    EXPECT_EQ(0, sDialogs);
    EXPECT_TRUE(engine->firmwareFiles.empty());

    // The wait is over: a file may be chosen again.
    KX::MenuItemState state;
    screen->UpdateMenuItem(RCPtr<KX::LMenuDescriptor>(), 0, L"NID_MENU_FILE_ITEM_1", state);
    EXPECT_TRUE(state.enabled);
    MenuItem(L"NID_MENU_FILE_ITEM_1");
    KX::LFileDialog::SetOpenFunction(previous);
    EXPECT_EQ(1, sDialogs);
    ASSERT_EQ(1u, engine->firmwareFiles.size());
}

TEST_F(ActionTest, AFileChosenWhileATransferBeganIsNotTaken)
{
    engine->SetStates(Engine::InUpdateMode, Engine::FileFoundVersionKnown, Engine::Idle);
    OpenScreen();
    const KX::LFileDialog::OpenFunction previous = KX::LFileDialog::SetOpenFunction(FakeOpenDialog);
    sChosenFile = L"C:\\Firmware\\other.led";
    sDialogs = 0;
    engine->firmwareFiles.clear();
    // The device starts a transfer while the dialog is open. The screen must check again after the
    // dialog returns and drop the path.
    sWhileTheDialogIsOpen = [&]() { engine->SetDevice(Engine::Updating); };
    MenuItem(KX::NID_MENU_FILE_SELECT);
    sWhileTheDialogIsOpen = nullptr;
    KX::LFileDialog::SetOpenFunction(previous);
    EXPECT_EQ(1, sDialogs);
    EXPECT_TRUE(engine->firmwareFiles.empty());
    // The refused path is not kept as the chosen file either.
    EXPECT_TRUE(application->GetUpdateProcessor()->GetChosenFirmwareFile().IsEmpty());
}

// ---- Exit ----

TEST_F(ActionTest, TheProgramMayExitExceptDuringATransfer)
{
    Start();
    // Before the screen exists the engine answers.
    for (int32_t device = Engine::NoDeviceDefined; device <= Engine::Updating; ++device) {
        engine->SetDevice(device);
        EXPECT_EQ(device != Engine::Updating, application->CanExit()) << device;
    }
    engine->SetDevice(Engine::NotInUpdateMode);
    OpenScreen();
    for (int32_t device = Engine::NoDeviceDefined; device <= Engine::Updating; ++device) {
        engine->SetDevice(device);
        EXPECT_EQ(device != Engine::Updating, application->CanExit()) << device;
        // Once the screen is open, its own answer matches the application's for every state.
        EXPECT_EQ(device != Engine::Updating, screen->IsNotUpdating()) << device;
    }
}

TEST_F(ActionTest, ExitAsksTheApplicationWhichRefusesDuringATransfer)
{
    // The device is Updating but the update state is Idle. EXIT is shown, but the application
    // refuses it.
    engine->SetStates(Engine::Updating, Engine::FileFoundVersionKnown, Engine::Idle);
    OpenScreen();
    ASSERT_TRUE(Visible(L"buttonExit")); // idle update state: shown
    ClickButton(L"buttonExit");
    IdlePass();
    EXPECT_FALSE(application->IsExiting());
    // The menu's exit request is refused in the same way.
    MenuItem(KX::NID_MENU_FILE_EXIT_REQ);
    EXPECT_FALSE(application->IsExiting());

    engine->SetDevice(Engine::NotInUpdateMode);
    ClickButton(L"buttonExit");
    IdlePass();
    // In normal mode the same click makes the application exit.
    EXPECT_TRUE(application->IsExiting());
    // Empties this thread's message queue after the accepted exit, so no message left in it
    // reaches a later test.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// ---- Broken skins ----

struct MissingRow
{
    // The child left out of the skin.
    const wchar_t* name;
    // The number that the expected error message ends with for that child.
    int line;
};

TEST_F(ActionTest, ASkinWithoutARequiredChildFailsNamingIt)
{
    const MissingRow rows[] = {
        {L"buttonExit", 75},
        {L"buttonUpdateFirmware", 79},
        {L"buttonReinitialize", 83},
        {L"labelDeviceInformation", 116},
        {L"labelFirmwareFileInformation", 119},
        {L"labelUpdateProcessInformation", 122},
        {L"labelFileFirmwareVersion", 125},
        {L"labelDeviceFirmwareVersion", 128},
        {L"labelDeviceCannotUpdateError", 131},
        {L"progressBar", 134},
        {L"updaterVersionLabel", 140},
    };
    Start();
    // The live control count, taken before the failing creations, to check that each one destroys
    // what it built.
    const int32_t liveBefore = KX::LControl::GetLiveCount();
    for (const MissingRow& row : rows) {
        // The exact text of the exception. The wide child name is narrowed to build it.
        const std::string expected = "Runtime Error : Null Pointer : LMainControl couldn't find " +
                                     std::string(String(row.name).ToNarrow().GetData()) +
                                     " : KX::LMainControl::Initialize : UI\\MainControl : Line " +
                                     std::to_string(row.line);
        try {
            CreateVariant({row.name});
            // ADD_FAILURE does not stop the test, so the other rows still run when one child's
            // absence goes unnoticed.
            ADD_FAILURE() << "no failure without " << expected;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(expected, error.what());
        }
    }
    // No control from the failed screens is left alive.
    EXPECT_EQ(liveBefore, KX::LControl::GetLiveCount()); // nothing is left of the failed screens
}

TEST_F(ActionTest, ASkinWithoutTheExitButtonNamesIt)
{
    Start();
    try {
        CreateVariant({L"buttonExit"});
        // FAIL ends the test here. Only the child's name is checked, not the whole message.
        FAIL() << "created";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("LMainControl couldn't find buttonExit"));
    }
}

TEST_F(ActionTest, TheUpdatersVersionLabelShowsTheProgramsVersion)
{
    OpenScreen();
    String version;
    application->GetProductVersion(version);
    // Must not be empty, or the expectation below would only check the "Updater: " prefix.
    EXPECT_FALSE(version.IsEmpty());
    EXPECT_EQ(L"Updater: " + Text(version), TextOf(L"updaterVersionLabel"));
    PaintWindow();
}

} // namespace
} // namespace ScreenTest
