// The update screen: its texts and visibility for the engine's states, and
// the handling of the engine's notifications.
#include "UI/MainControl.h"

#include "Application/BusyCursor.h"
#include "Application/Cursors.h"
#include "Application/FrameworkApp.h"
#include "Application/RootWindow.h"
#include "Controls/Button.h"
#include "Controls/Label.h"
#include "Controls/ProgressBar.h"
#include "Engine/UpdateEngineInterface.h"
#include "Engine/UpdateNotificationData.h"
#include "Engine/UpdateProcessor.h"
#include "ObjectBase/Exception.h"
#include "System/DebugOutput.h"

#include <string>

namespace KX {

namespace {

using Engine = LUpdateEngineInterface;

// The default pause between probes of the wait after a transfer; SetPauseFunction puts a test's
// own step in its place, and passing null brings this one back.
void SystemPause(uint32_t milliseconds)
{
    Sleep(milliseconds);
}

// Shared by every screen, being a namespace-scope static; WaitForDeviceReturn calls it once before
// each probe.
LMainControl::PauseFunction sPause = SystemPause;

template <class T>
RCPtr<T> DataOf(const RCPtr<LNotification>& notification)
{
    // The notification's payload as T, or null when there is no notification or its data is of
    // another type; the handlers below answer 1 at once on null, so a notification carrying the
    // wrong data changes nothing.
    return notification ? RCPtr<T>::DynamicCast(notification->GetData()) : RCPtr<T>();
}

void Show(const RCPtr<LControl>& control, bool visible)
{
    // Optional children (the transition control, the device-not-found control, a skin's missing
    // scan button) can be passed without checks: an absent control is skipped.
    if (control)
        control->SetVisible(visible);
}

// A line of the program's debug output, in the layout of the framework's
// exception texts: what happened and where.
void DebugNote(const char* detail, const char* operation, int line)
{
    // Formatted as a logic_error text with the fixed location "UI\\MainControl", so the note reads
    // like the framework's exception texts, but nothing is thrown.
    const std::string text = FormatExceptionText(ExceptionCategory<std::logic_error>::Text, detail, operation,
                                                 "UI\\MainControl", line);
    std::ostream& stream = DebugOutput::GetInstance().GetStream();
    stream << text << "\n";
    stream.flush();
}

uint32_t ApplicationTicks()
{
    // The framework application's clock when one exists, else the system's millisecond tick count,
    // as in a run without LFrameworkApp::sInstance.
    return LFrameworkApp::sInstance ? LFrameworkApp::sInstance->GetTicks() : GetTickCount();
}

} // namespace

LMainControl::PauseFunction LMainControl::SetPauseFunction(PauseFunction function)
{
    // The previous function is answered so that a test can put it back afterwards.
    const PauseFunction previous = sPause;
    sPause = function ? function : SystemPause;
    return previous;
}

// ---- The whole display ----

void LMainControl::UpdateDisplay(int32_t updateState, int32_t deviceState, int32_t fileState)
{
    // The reference to this control is held until every label and visibility below has been
    // recomputed. Texts are set first, then visibility, from the same three states passed in, so
    // the screen never mixes states read at different moments.
    const RCPtr<LControl> self(this);
    UpdateDeviceStateLabel(deviceState);
    UpdateFirmwareFileStateLabel(fileState);
    UpdateProcessLabel(updateState, deviceState);
    UpdateDeviceVersionLabel();
    UpdateFileVersionLabel();
    // IsUpdateAllowed is asked once here for the cannot-update text; the select-file button is
    // shown for every file state but a valid one, e.g. shown for NoFileDefined or FileInvalid and
    // hidden for FileFoundVersionKnown.
    UpdateCannotUpdateLabel(deviceState, IsUpdateAllowed());
    Show(mButtonSelectFirmwareFile, fileState != Engine::FileFoundVersionKnown);
    UpdateVisibility(updateState, deviceState, fileState);
}

void LMainControl::UpdateDisplayFromEngine()
{
    UpdateDisplay(CurrentUpdateState(), CurrentDeviceState(), CurrentFileState());
}

void LMainControl::UpdateVisibility(int32_t updateState, int32_t deviceState, int32_t fileState)
{
    // Idle has its own rules; every other update state is handled below.
    if (updateState == Engine::Idle) {
        ShowIdleScreen(deviceState, fileState);
        return;
    }
    // Any update state outside Running..Succeeded leaves every visibility as it was.
    if (updateState < Engine::Running || updateState > Engine::Succeeded)
        return;
    const bool running = updateState == Engine::Running;
    const bool failed = updateState == Engine::Failed;
    const bool done = updateState == Engine::Succeeded;
    Show(mLabelFirmwareFileInformation, failed);
    Show(mLabelDeviceInformation, false);
    // The version is the file's only while the file is valid: another file
    // chosen since leaves the text of the one before.
    Show(mLabelFileFirmwareVersion, fileState == Engine::FileFoundVersionKnown);
    Show(mLabelDeviceFirmwareVersion, ShouldShowDeviceVersion());
    Show(mProgressBar, running);
    Show(mButtonUpdateFirmware, false);
    Show(mLabelUpdateProcessInformation, !failed);
    Show(mLabelDeviceCannotUpdateError, failed);
    // After a success, Reinitialize follows ShouldShowReinitialize, which hides it while the
    // screen still waits for the device; otherwise it is hidden only while running, e.g. Failed or
    // Aborted shows it.
    Show(mButtonReinitialize, done ? ShouldShowReinitialize(deviceState, updateState) : !running);
    Show(mButtonScanForDevice, false);
    Show(mButtonManualDeviceReadyForUpdate, false);
    // The rescan button is offered after a success only while the device is not back in normal
    // mode, e.g. still in update mode when the wait ended.
    Show(mButtonManualDeviceHasUpdatedRescan, done && deviceState != Engine::NotInUpdateMode);
    Show(mTransitioningToUpdateMode, false);
    Show(mDeviceNotFound, false);
    // Exit and Abort swap: while running only Abort is shown, in every other update state only
    // Exit.
    Show(mButtonExit, !running);
    Show(mButtonAbort, running);
}

void LMainControl::ShowIdleScreen(int32_t deviceState, int32_t fileState)
{
    const bool fileValid = fileState == Engine::FileFoundVersionKnown;
    const bool entering = deviceState == Engine::EnteringUpdateMode;
    // Without the transition control in the skin nothing is suppressed: the device information and
    // error labels follow their own rules.
    const bool transitionShown = mTransitioningToUpdateMode && entering;
    const bool updateButton = ShouldShowUpdateButton(deviceState, fileState);
    // Whatever the device's mode, a file that cannot be sent is said; only a
    // device error takes the label's place.
    Show(mLabelFirmwareFileInformation, deviceState != Engine::DeviceError && !fileValid);
    Show(mLabelDeviceInformation, ShouldShowDeviceInformation(deviceState, fileState) && !transitionShown);
    Show(mLabelFileFirmwareVersion, fileValid);
    Show(mLabelDeviceFirmwareVersion, ShouldShowDeviceVersion());
    Show(mProgressBar, deviceState == Engine::Updating);
    Show(mButtonUpdateFirmware, updateButton);
    // The process label carries the ready text beside the update button, the transition text while
    // entering update mode and the progress while updating.
    Show(mLabelUpdateProcessInformation, updateButton || entering || deviceState == Engine::Updating);
    Show(mLabelDeviceCannotUpdateError, ShouldShowCannotUpdateError(deviceState, fileState) && !transitionShown);
    Show(mButtonReinitialize, ShouldShowReinitialize(deviceState, Engine::Idle));
    Show(mButtonScanForDevice, ShouldShowScanButton(deviceState, Engine::Idle, fileState));
    Show(mButtonManualDeviceReadyForUpdate, entering);
    Show(mButtonManualDeviceHasUpdatedRescan, false);
    Show(mTransitioningToUpdateMode, entering);
    // The not-found control needs a file that exists, valid or of unknown version; with
    // NoDeviceFound and NoFileDefined or FileInvalid it stays hidden.
    Show(mDeviceNotFound, deviceState == Engine::NoDeviceFound &&
                              (fileState == Engine::FileFoundVersionUnknown || fileValid));
    // Exit is hidden while the device enters update mode; on the idle screen Abort stays shown in
    // every case.
    Show(mButtonExit, !entering);
    Show(mButtonAbort, true);
}

// ---- Label texts ----

LMainControl::String LMainControl::LabelString(const RCPtr<LLabel>& label, const wchar_t* identifier)
{
    // A missing label gives an empty string rather than a failure.
    return label ? label->GetString(identifier) : String();
}

bool LMainControl::HasLabelString(const RCPtr<LLabel>& label, const wchar_t* identifier)
{
    // Lets the Succeeded case below fall back to the in-progress text when the skin's string table
    // lacks the transitioning string.
    return label && label->GetStringTable() && label->GetStringTable()->HasString(identifier);
}

void LMainControl::UpdateDeviceStateLabel(int32_t deviceState)
{
    const wchar_t* id = nullptr;
    switch (deviceState) {
    case Engine::NoDeviceDefined: id = L"LABEL_NO_DEVICE_DEFINED"; break;
    case Engine::NoDeviceFound: id = L"LABEL_NO_DEVICE_FOUND"; break;
    case Engine::Scanning: id = L"LABEL_SCANNING_FOR_DEVICE"; break;
    case Engine::DevicesAvailableNoneSelected: id = L"LABEL_DEVICES_AVAILABLE_NONE_SELECTED"; break;
    case Engine::NotInUpdateMode: id = L"LABEL_DEVICE_NOT_IN_UPDATE_MODE"; break;
    case Engine::InUpdateMode: id = L"LABEL_DEVICE_IN_UPDATE_MODE"; break;
    default: return; // error, entering update mode, updating: the text stays
    }
    mLabelDeviceInformation->SetText(LabelString(mLabelDeviceInformation, id));
}

void LMainControl::UpdateFirmwareFileStateLabel(int32_t fileState)
{
    const wchar_t* id = nullptr;
    switch (fileState) {
    case Engine::NoFileDefined: id = L"LABEL_NO_FILE_DEFINED"; break;
    case Engine::FileInvalid:
    // An invalid file and one whose version cannot be read get the same text.
    case Engine::FileFoundVersionUnknown: id = L"LABEL_FIRMARE_FILE_INVALID"; break;
    case Engine::FileFoundVersionKnown: id = L"LABEL_FIRMARE_FILE_FOUND_VERSION_KNOWN"; break;
    // Any other file state leaves the label's text as it was.
    default: return;
    }
    mLabelFirmwareFileInformation->SetText(LabelString(mLabelFirmwareFileInformation, id));
}

void LMainControl::UpdateProcessLabel(int32_t updateState, int32_t deviceState)
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    const RCPtr<LLabel>& label = mLabelUpdateProcessInformation;
    switch (updateState) {
    // Example: a device in normal mode whose firmware is newer than the file has IsUpdateNeeded
    // false and gets the downgrade text; one in update mode always gets the plain ready text.
    case Engine::Idle:
        // A device in update mode has no firmware to keep: it is ready for
        // the file's, whatever text was computed before it appeared.
        if (deviceState == Engine::EnteringUpdateMode)
            label->SetText(mTransitionText);
        else if (deviceState == Engine::InUpdateMode)
            label->SetText(LabelString(label, L"LABEL_READY_FOR_UPDATE"));
        else
            label->SetText(LabelString(label, engine && engine->IsUpdateNeeded()
                                                  ? L"LABEL_READY_FOR_UPDATE"
                                                  : L"LABEL_READY_FOR_DOWNGRADE_UPDATE"));
        break;
    case Engine::Running:
        label->SetText(LabelString(label, L"LABEL_UPDATE_IN_PROGRESS"));
        break;
    case Engine::Aborted:
        label->SetText(LabelString(label, L"LABEL_UPDATE_ABORTED"));
        break;
    case Engine::Succeeded:
        // The device is back in normal mode: the verdict comes from the versions, so a device
        // reporting any version other than the file's gets the not-successful text.
        if (deviceState == Engine::NotInUpdateMode)
            label->SetText(LabelString(label, UpdateWentThrough() ? L"LABEL_UPDATE_SUCCEEDED"
                                                                  : L"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL"));
        else if (!mUpdateStarted)
            label->SetText(LabelString(label, L"LABEL_UPDATE_SUCESS_UNKNOWN"));
        else if (HasLabelString(label, L"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE"))
            label->SetText(LabelString(label, L"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE"));
        else
            label->SetText(LabelString(label, L"LABEL_UPDATE_IN_PROGRESS"));
        break;
    default: // failed: the text stays (the label is hidden)
        break;
    }
}

void LMainControl::UpdateDeviceVersionLabel()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    String version;
    // Only an S_OK answer changes the text, with the version filled into the label's "LABEL"
    // string; any other answer keeps the version shown before.
    if (engine && engine->GetDeviceVersionText(version) == S_OK)
        mLabelDeviceFirmwareVersion->SetText(
            FillPlaceholder(LabelString(mLabelDeviceFirmwareVersion, L"LABEL"), version));
}

void LMainControl::UpdateFileVersionLabel()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    String version;
    if (engine && engine->GetFirmwareFileVersionText(version) == S_OK)
        mLabelFileFirmwareVersion->SetText(
            FillPlaceholder(LabelString(mLabelFileFirmwareVersion, L"LABEL"), version));
}

void LMainControl::UpdateCannotUpdateLabel(int32_t, bool updateAllowed)
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    int32_t code = Engine::NoReason;
    // Stays NoReason when there is no engine.
    if (engine)
        engine->GetSelectedDeviceErrorCode(code);
    const wchar_t* id = nullptr;
    if (!updateAllowed) {
        // Not allowed: the driver reason when that is the code, otherwise "not needed", e.g. a
        // device already newer than the file with allow-downgrade off.
        id = code == Engine::DriverTooOld ? L"LABEL_DRIVER_IS_TOO_OLD" : L"LABEL_UPDATE_NOT_NEEDED";
    } else {
        switch (code) {
        case Engine::NoReason: id = L"LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON"; break;
        case Engine::DriverTooOld: id = L"LABEL_DRIVER_IS_TOO_OLD"; break;
        case Engine::SystemFailure: id = L"LABEL_CANNOT_UPDATE_SYSTEM_FAILURE"; break;
        case Engine::FileAccessFailure: id = L"LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE"; break;
        case Engine::DeviceAccessFailure: id = L"LABEL_DEVICE_DEVICE_ACCESS_FAILURE"; break;
        // Any other error code leaves the label's text as it was.
        default: return;
        }
    }
    mLabelDeviceCannotUpdateError->SetText(LabelString(mLabelDeviceCannotUpdateError, id));
}

// ---- Visibility rules ----

bool LMainControl::ShouldShowDeviceInformation(int32_t deviceState, int32_t fileState)
{
    const bool fileValid = fileState == Engine::FileFoundVersionKnown;
    if (deviceState == Engine::DeviceError)
        return false;
    // Relies on the states up to DevicesAvailableNoneSelected coming before NotInUpdateMode.
    // Example: NoDeviceFound with a valid file shows the label; NotInUpdateMode with a valid file
    // but no update allowed hides it, and ShouldShowCannotUpdateError then shows the error
    // instead.
    if (deviceState <= Engine::DevicesAvailableNoneSelected)
        return fileValid;
    if (deviceState == Engine::NotInUpdateMode)
        return fileValid && IsUpdateAllowed();
    // Update mode, entering it or updating: shown unless a valid file meets a disallowed update.
    return !fileValid || IsUpdateAllowed();
}

bool LMainControl::ShouldShowCannotUpdateError(int32_t deviceState, int32_t fileState)
{
    if (deviceState == Engine::DeviceError)
        return true;
    // Without a device or a valid file there is nothing to refuse; a device error is always shown.
    if (deviceState <= Engine::DevicesAvailableNoneSelected || fileState != Engine::FileFoundVersionKnown)
        return false;
    return !IsUpdateAllowed();
}

bool LMainControl::ShouldShowUpdateButton(int32_t deviceState, int32_t fileState)
{
    // Both device modes qualify: UpdateFirmware first asks a device in normal mode to enter update
    // mode, then sends.
    return fileState == Engine::FileFoundVersionKnown && IsUpdateAllowed() &&
           (deviceState == Engine::NotInUpdateMode || deviceState == Engine::InUpdateMode);
}

bool LMainControl::ShouldShowReinitialize(int32_t deviceState, int32_t updateState)
{
    // On the idle screen Reinitialize is only the way out of a device error.
    if (updateState == Engine::Idle)
        return deviceState == Engine::DeviceError;
    if (updateState != Engine::Succeeded || mUpdateStarted)
        return false;
    // Example: Succeeded, the wait over, the device back in normal mode with the file's version
    // gives false; any other version, or a device not in normal mode, gives true.
    return deviceState != Engine::NotInUpdateMode || !UpdateWentThrough();
}

bool LMainControl::ShouldShowScanButton(int32_t deviceState, int32_t updateState, int32_t fileState)
{
    // Offered only with a valid file, when no device is found or none is selected, on the idle
    // screen of a skin that has the button.
    return !mNoScanButton && fileState == Engine::FileFoundVersionKnown &&
           (deviceState == Engine::NoDeviceFound || deviceState == Engine::DevicesAvailableNoneSelected) &&
           updateState == Engine::Idle;
}

bool LMainControl::ShouldShowDeviceVersion()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    String version;
    // A version is shown only when nonempty and while the device is in normal mode with a valid
    // file, so an old value is not shown during an update.
    return engine && engine->GetDeviceVersionText(version) >= 0 && !version.IsEmpty() &&
           engine->GetDeviceState() == Engine::NotInUpdateMode &&
           engine->GetFirmwareFileState() == Engine::FileFoundVersionKnown;
}

// ---- The engine's notifications ----

KXRESULT LMainControl::OnDeviceStateChangeNotification(const RCPtr<LNotificationDistributor>&,
                                                       const RCPtr<LNotification>& notification)
{
    const RCPtr<LControl> self(this);
    const RCPtr<LDeviceStateChangeNotificationData> data = DataOf<LDeviceStateChangeNotificationData>(notification);
    if (!data)
        return 1;
    const int32_t state = data->mState;
    UpdateDeviceStateLabel(state);
    const int32_t updateState = CurrentUpdateState();
    const int32_t fileState = CurrentFileState();
    // Every device state change puts back the arrow cursor, ending any busy cursor shown before.
    if (const RCPtr<LRootWindow>& window = GetRootWindow())
        window->SetCursor(GetAppCursor(UI_CURSOR_ARROW));
    // A skin without the scan button asks for the background scan, which only writes a debug note.
    if (state == Engine::NoDeviceFound && mNoScanButton)
        ScanForDeviceInBackground();
    // The selection makes the engine post another state change, which updates the screen; so the
    // screen returns without UpdateDisplay here.
    if (state == Engine::DevicesAvailableNoneSelected) {
        // The engine's own state change after the selection updates the screen.
        if (const RCPtr<Engine> engine = GetUpdateEngine())
            engine->SelectDevice(0);
        DebugNote("Multiple devices found. Handling multiple devices is not implemented. Only the first "
                  "connected device will be updated.",
                  "KX::LMainControl::OnDeviceStateChangeNotification", 1195);
        return 1;
    }
    // The device state is the notification's own; the update and file states are read from the
    // engine now.
    UpdateDisplay(updateState, state, fileState);
    return 1;
}

KXRESULT LMainControl::OnFirmwareFileStateChangeNotification(const RCPtr<LNotificationDistributor>&,
                                                             const RCPtr<LNotification>& notification)
{
    const RCPtr<LControl> self(this);
    if (const RCPtr<LFirmwareFileStateChangeNotificationData> data =
            DataOf<LFirmwareFileStateChangeNotificationData>(notification)) {
        UpdateFirmwareFileStateLabel(data->mState);
        if (data->mState == Engine::FileFoundVersionKnown)
            UpdateFileVersionLabel();
    }
    // The whole display is refreshed from the engine even when the notification carries no data.
    UpdateDisplayFromEngine();
    return 1;
}

KXRESULT LMainControl::OnFirmwareUpdateProgressNotification(const RCPtr<LNotificationDistributor>&,
                                                            const RCPtr<LNotification>& notification)
{
    const RCPtr<LFirmwareUpdateProgressNotificationData> data =
        DataOf<LFirmwareUpdateProgressNotificationData>(notification);
    if (!data)
        return 1;
    const RCPtr<LProgressBar> bar = mProgressBar;
    bar->SetNormalizedValue(data->mProgress);
    // A given time remaining is set only when the engine does not ask for the bar's own estimate;
    // the mode is set after it either way.
    if (!data->mAutoEstimate)
        bar->SetTimeRemaining(data->mSecondsRemaining);
    bar->SetAutoTimeEstimate(data->mAutoEstimate);
    // The engine's status text goes to the application's status bar when an application exists.
    if (LFrameworkApp::sInstance)
        LFrameworkApp::sInstance->SetStatusText(data->mStatusText, false);
    return 1;
}

KXRESULT LMainControl::OnFirmwareUpdateCompletedNotification(const RCPtr<LNotificationDistributor>&,
                                                             const RCPtr<LNotification>& notification)
{
    const RCPtr<LControl> self(this);
    const RCPtr<LFirmwareUpdateCompletedNotificationData> data =
        DataOf<LFirmwareUpdateCompletedNotificationData>(notification);
    if (!data)
        return 1;
    // A failed transfer ends the update at once: with the started flag cleared, the display shows
    // the failed state without a wait.
    if (!data->mSuccess) {
        mUpdateStarted = false;
        UpdateDisplayFromEngine();
        return 1;
    }
    // The busy cursor lasts until the handler returns, over the whole wait.
    CBusyCursor busy{String(L"Waiting for Device Reset To Complete...")};
    // With the started flag still set, this display shows the transitioning text, redrawn before
    // the probes block.
    UpdateDisplayFromEngine();
    RedrawNow();
    WaitForDeviceReturn();
    // Cleared only after the wait, so the last display gives the verdict, or the unknown text when
    // the device never came back in normal mode.
    mUpdateStarted = false;
    UpdateDisplayFromEngine();
    return 1;
}

void LMainControl::WaitForDeviceReturn()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    if (!engine)
        return;
    // The device restarts with its new firmware. A probe of a device that is
    // not back yet may itself wait for a reply, so the limit is the time
    // gone by on the application clock, not the number of pauses.
    const uint32_t start = ApplicationTicks();
    // Example: with fast probes, 20 pauses of 500 ms make about 10000 ms, and both limits agree;
    // if each probe itself waits 2000 ms, the tick limit ends the wait after 4 probes (4 × 2500
    // ms).
    for (int32_t probes = 0; probes < kMaxProbes; ++probes) {
        sPause(kProbeIntervalMs);
        // A failed probe ends the wait too; the display then shows whatever state the engine
        // reports.
        if (engine->RefreshSelectedDevice() < 0 || engine->GetDeviceState() == Engine::NotInUpdateMode)
            return;
        // Unsigned subtraction gives the right elapsed time even when the tick count wraps between
        // start and now.
        if (ApplicationTicks() - start >= kReturnWaitMs)
            return;
    }
}

void LMainControl::ScanForDeviceInBackground()
{
    // This program has no background scan: a skin without the scan button
    // leaves finding the device to RESTART.
    DebugNote("Incomplete Code!", "KX::LMainControl::ScanForDeviceInBackground", 1321);
}

// ---- Helpers ----

int32_t LMainControl::CurrentUpdateState()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    // Without an engine the screen reads Idle, NoDeviceDefined and NoFileDefined, and shows
    // nothing defined.
    return engine ? engine->GetUpdateState(false) : Engine::Idle;
}

int32_t LMainControl::CurrentDeviceState()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    return engine ? engine->GetDeviceState() : Engine::NoDeviceDefined;
}

int32_t LMainControl::CurrentFileState()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    return engine ? engine->GetFirmwareFileState() : Engine::NoFileDefined;
}

void LMainControl::RedrawNow()
{
    // Without a root window nothing is repainted.
    if (const RCPtr<LRootWindow>& window = GetRootWindow())
        window->RedrawNow();
}

} // namespace KX
