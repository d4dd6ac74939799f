// Finding the simulated device: scans in normal mode, in update mode and with
// no device, identity replies the engine must not accept, the selection, the
// mode change and the refresh that follows the device through its restart.
#include "EngineTestSupport.h"

using namespace EngineTest;

namespace {

using Engine = LUpdateEngineInterface;
using Tavik8Sim::Mode;

// Fixture for the discovery tests: it adds a firmware file and starts each test with an empty
// notification log.
class EngineDiscoveryTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Clear delivers whatever the base setup posted and then forgets it, so each test counts
        // only the notifications its own steps cause.
        posted->Clear();
    }

    // The device is switched into update mode only for a file whose whole
    // image can be sent.
    void SetWholeFirmwareFile() { ASSERT_EQ(S_OK, engine->SetFirmwareFile(firmware.Path().c_str())); }

    TempFile firmware{"0001FF"};
};

TEST_F(EngineDiscoveryTest, OneDeviceInNormalModeIsFoundAndSelected)
{
    // The posted change below names DevicesAvailableNoneSelected as its previous state, not this
    // DeviceError, so the notification does not carry the state set here.
    engine->SetDeviceState(Engine::DeviceError); // whatever came before
    posted->Clear();
    ASSERT_EQ(S_OK, engine->Rescan());

    EXPECT_EQ(Engine::NotInUpdateMode, engine->GetDeviceState());
    const std::vector<Posted> changes = posted->Of(NID_DEVICE_STATE_CHANGE);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(Engine::NotInUpdateMode, changes[0].state);
    EXPECT_EQ(Engine::DevicesAvailableNoneSelected, changes[0].previous);

    EXPECT_EQ(1u, engine->GetFoundDeviceCount());
    EXPECT_EQ(0, engine->GetSelectedDeviceIndex());
    EXPECT_FALSE(engine->IsFoundDeviceInUpdateMode(0));
    FirmwareVersion version;
    ASSERT_EQ(S_OK, engine->GetFoundDeviceVersion(0, version));
    EXPECT_EQ((FirmwareVersion{1, 0, 3, 0, L""}), version);
    String text;
    EXPECT_EQ(S_OK, engine->GetDeviceVersionText(text));
    EXPECT_EQ(String(L"1.0.3.0"), text);
    // One identity request, answered within its time limit.
    EXPECT_EQ(std::vector<TimingStep>{(TimingStep{TimingStep::Wait, 2000})}, timing->Steps());
    // The identity request is the only message the host sent during the scan.
    EXPECT_EQ((std::vector<std::string>{"F0 7E 7F 06 01 F7"}), device.HostMessages());

    TempFile file("0001FF");
    // The result is not checked here; IsUpdateNeeded alone shows that the file's version was read.
    engine->SetFirmwareFile(file.Path().c_str());
    EXPECT_TRUE(engine->IsUpdateNeeded()); // 1.0.3.0 before 1.0.4.4
}

TEST_F(EngineDiscoveryTest, DeviceWithTheFilesVersionNeedsNoUpdate)
{
    device.Reset(Mode::Normal, "1.0.4.4");
    ASSERT_EQ(S_OK, engine->Rescan());
    TempFile file("0001FF");
    engine->SetFirmwareFile(file.Path().c_str());
    EXPECT_FALSE(engine->IsUpdateNeeded());
}

TEST_F(EngineDiscoveryTest, OneDeviceInUpdateModeIsFoundWithUnknownVersion)
{
    device.Reset(Mode::Update);
    ASSERT_EQ(S_OK, engine->Rescan());

    EXPECT_EQ(Engine::InUpdateMode, engine->GetDeviceState());
    const std::vector<Posted> changes = posted->Of(NID_DEVICE_STATE_CHANGE);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(Engine::InUpdateMode, changes[0].state);
    EXPECT_EQ(Engine::DevicesAvailableNoneSelected, changes[0].previous);
    EXPECT_TRUE(engine->IsFoundDeviceInUpdateMode(0));
    FirmwareVersion version;
    ASSERT_EQ(S_OK, engine->GetFoundDeviceVersion(0, version));
    // In update mode the version is all zeros; only the text says Unknown.
    EXPECT_EQ((FirmwareVersion{0, 0, 0, 0, L""}), version);
    EXPECT_EQ(String(L"Unknown"), version.mText);
    // No identity request: the normal-mode ports are not there.
    EXPECT_TRUE(timing->Steps().empty());
}

TEST_F(EngineDiscoveryTest, NoDeviceConnected)
{
    device.Reset(Mode::Off);
    ASSERT_EQ(S_OK, engine->Rescan());
    EXPECT_EQ(Engine::NoDeviceFound, engine->GetDeviceState());
    EXPECT_EQ(0u, engine->GetFoundDeviceCount());
    // Minus one stands for no selection, as it does after a scan that finds two devices.
    EXPECT_EQ(-1, engine->GetSelectedDeviceIndex());
    // From state 1 to state 1: nothing to post.
    EXPECT_TRUE(posted->Of(NID_DEVICE_STATE_CHANGE).empty());
}

TEST_F(EngineDiscoveryTest, UnrecognisedIdentityRepliesTimeOutAndTheDeviceIsNotFound)
{
    // long: a 17-byte reply (three-byte manufacturer ID); bad: the wrong
    // sub-ID; short: 14 bytes; none: no reply at all.
    for (const char* identity : {"long", "bad", "short", "none"}) {
        SCOPED_TRACE(identity);
        // Reset puts the device back in normal mode before each variant, and clearing the timing
        // lets each pass expect exactly one wait of 2000 ms that ran out.
        device.Reset(Mode::Normal);
        device.Set("identity", identity);
        timing->Clear();
        ASSERT_EQ(S_OK, engine->Rescan());
        EXPECT_EQ(Engine::NoDeviceFound, engine->GetDeviceState());
        EXPECT_EQ(0u, engine->GetFoundDeviceCount());
        EXPECT_EQ(std::vector<TimingStep>{(TimingStep{TimingStep::Wait, 2000})}, timing->Steps());
    }
}

// The test timing waits at most 800 ms of real time. A reply due after 1500 ms misses that, and
// the wait counts as its full 2000 ms. A reply due after 50 ms arrives inside it.
TEST_F(EngineDiscoveryTest, AReplyAfterTheTimeLimitFindsNothing)
{
    // The test timing gives up after 800 ms of real time: the reply comes later.
    device.Set("identity", "late");
    device.Set("late_ms", "1500");
    ASSERT_EQ(S_OK, engine->Rescan());
    EXPECT_EQ(Engine::NoDeviceFound, engine->GetDeviceState());
    // By now the 1500 ms have passed. The state is checked again to show the late reply was not
    // taken after the scan ended.
    Sleep(1000); // the reply's time passes with the ports closed
    EXPECT_EQ(Engine::NoDeviceFound, engine->GetDeviceState());
    EXPECT_EQ(0u, engine->GetFoundDeviceCount());
    // A reply within the time limit is taken.
    device.Set("late_ms", "50");
    ASSERT_EQ(S_OK, engine->Rescan());
    EXPECT_EQ(Engine::NotInUpdateMode, engine->GetDeviceState());
}

TEST_F(EngineDiscoveryTest, NoiseAroundTheReplyIsIgnored)
{
    // The device sends extra bytes around its reply; the version is still read as 1.0.3.0.
    device.Set("noise", "1");
    ASSERT_EQ(S_OK, engine->Rescan());
    EXPECT_EQ(Engine::NotInUpdateMode, engine->GetDeviceState());
    String text;
    EXPECT_EQ(S_OK, engine->GetDeviceVersionText(text));
    EXPECT_EQ(String(L"1.0.3.0"), text);
}

TEST_F(EngineDiscoveryTest, TwoDevicesFoundLeaveTheChoiceOpen)
{
    Array<Engine::DeviceDefinition> definitions;
    definitions.AddItem(DefaultDefinition());
    // Both definitions name the same ports, so the one simulated device is found twice and the
    // engine makes no choice.
    definitions.AddItem(DefaultDefinition());
    ASSERT_EQ(S_OK, engine->SetDeviceDefinitions(definitions));
    ASSERT_EQ(S_OK, engine->Rescan());
    EXPECT_EQ(Engine::DevicesAvailableNoneSelected, engine->GetDeviceState());
    EXPECT_EQ(2u, engine->GetFoundDeviceCount());
    EXPECT_EQ(-1, engine->GetSelectedDeviceIndex());

    // An index beyond the two found devices is rejected, and the state and selection stay as they
    // were.
    EXPECT_EQ(E_INVALIDARG, engine->SelectDevice(5));
    EXPECT_EQ(Engine::DevicesAvailableNoneSelected, engine->GetDeviceState());
    EXPECT_EQ(-1, engine->GetSelectedDeviceIndex());
    EXPECT_EQ(S_OK, engine->SelectDevice(1));
    EXPECT_EQ(Engine::NotInUpdateMode, engine->GetDeviceState());
    EXPECT_EQ(1, engine->GetSelectedDeviceIndex());
}

TEST_F(EngineDiscoveryTest, ModeChangeThenRefreshFollowsTheRestart)
{
    // The file is set before the scan, since the switch to update mode needs a file whose whole
    // image can be sent.
    SetWholeFirmwareFile();
    FindDevice(Engine::NotInUpdateMode);
    EXPECT_EQ(9, engine->RequestEnterUpdateMode());
    EXPECT_EQ(Engine::EnteringUpdateMode, engine->GetDeviceState());
    EXPECT_EQ(std::vector<TimingStep>{(TimingStep{TimingStep::Wait, 2000})}, timing->Steps());
    EXPECT_EQ(SysExWords("QJd)>RT"), device.HostMessages().back());
    // armed is read from the simulated device's state after its timers have run; it shows the
    // device took the request.
    EXPECT_TRUE(device.State().armed);

    // Switched off: the refresh finds nothing and changes nothing.
    device.Set("off_ms", "600000");
    device.PowerCycle();
    posted->Clear();
    EXPECT_EQ(S_OK, engine->RefreshSelectedDevice());
    // While the engine is entering update mode, a device that is missing leaves the state alone.
    // Outside that state the same refresh gives DeviceError.
    EXPECT_EQ(Engine::EnteringUpdateMode, engine->GetDeviceState());
    EXPECT_TRUE(posted->Of(NID_DEVICE_STATE_CHANGE).empty());

    // Back on, in update mode.
    device.Set("off_ms", "0");
    device.PowerCycle();
    EXPECT_EQ(S_OK, engine->RefreshSelectedDevice());
    EXPECT_EQ(Engine::InUpdateMode, engine->GetDeviceState());
    EXPECT_TRUE(engine->IsFoundDeviceInUpdateMode(0));
    // Nothing more to do in update mode.
    const size_t sent = device.HostMessages().size();
    // Entering update mode when already there returns S_FALSE and sends nothing; the message count
    // before and after proves it.
    EXPECT_EQ(S_FALSE, engine->EnterUpdateMode());
    EXPECT_EQ(sent, device.HostMessages().size());
}

TEST_F(EngineDiscoveryTest, ModeChangeWithoutAcknowledgementIsADeviceError)
{
    // none: no reply; wrong: F0 15 00 F7, which is no acknowledgement.
    for (const char* modeAck : {"none", "wrong"}) {
        SCOPED_TRACE(modeAck);
        // Each pass resets the device, sets the file again and finds the device again, and
        // FindDevice clears the log and the timing, so the counts below belong to that pass alone.
        device.Reset(Mode::Normal);
        device.Set("mode_ack", modeAck);
        SetWholeFirmwareFile();
        FindDevice(Engine::NotInUpdateMode);
        EXPECT_EQ(E_FAIL, engine->EnterUpdateMode());
        EXPECT_EQ(Engine::DeviceError, engine->GetDeviceState());
        int32_t code = 0;
        EXPECT_EQ(S_OK, engine->GetSelectedDeviceErrorCode(code));
        EXPECT_EQ(Engine::DeviceAccessFailure, code);
        // One mode-change wait of 2000 ms ran out.
        EXPECT_EQ(std::vector<TimingStep>{(TimingStep{TimingStep::Wait, 2000})}, timing->Steps());
        const std::vector<Posted> changes = posted->Of(NID_DEVICE_STATE_CHANGE);
        // The engine first posts EnteringUpdateMode and then DeviceError.
        ASSERT_EQ(2u, changes.size());
        EXPECT_EQ(Engine::EnteringUpdateMode, changes[0].state);
        EXPECT_EQ(Engine::DeviceError, changes[1].state);
    }
}

TEST_F(EngineDiscoveryTest, ModeChangeWhoseSendNeverCompletesFails)
{
    SetWholeFirmwareFile();
    FindDevice(Engine::NotInUpdateMode);
    device.Set("send_done", "never");
    const RCPtr<LMidiComm> comm = RCPtr<LMidiComm>::DynamicCast(engine->Comm());
    ASSERT_TRUE(comm);
    // A 50 ms send limit ends the send that never completes quickly, which makes EnterUpdateMode
    // fail.
    comm->SetSendTimeout(50);
    // The device got the message and acknowledged it, but the send failed.
    EXPECT_EQ(E_FAIL, engine->EnterUpdateMode());
    EXPECT_EQ(Engine::DeviceError, engine->GetDeviceState());
    // The mode-change message still reached the device, so the failure comes from the send result
    // alone.
    EXPECT_EQ(SysExWords("QJd)>RT"), device.HostMessages().back());
}

TEST_F(EngineDiscoveryTest, ModeChangeRefusedWithoutASelectedDevice)
{
    // The state is forced without a scan, so no device is selected.
    engine->SetDeviceState(Engine::DevicesAvailableNoneSelected);
    EXPECT_EQ(E_FAIL, engine->EnterUpdateMode());
    EXPECT_EQ(Engine::DevicesAvailableNoneSelected, engine->GetDeviceState());
    EXPECT_TRUE(device.HostMessages().empty());
}

TEST_F(EngineDiscoveryTest, RefreshOfAVanishedDeviceIsADeviceAccessFailure)
{
    FindDevice(Engine::NotInUpdateMode);
    device.Reset(Mode::Off);
    // The refresh itself returns S_OK; the loss of the device shows only in the state and its
    // error code.
    EXPECT_EQ(S_OK, engine->RefreshSelectedDevice());
    EXPECT_EQ(Engine::DeviceError, engine->GetDeviceState());
    int32_t code = 0;
    EXPECT_EQ(S_OK, engine->GetSelectedDeviceErrorCode(code));
    EXPECT_EQ(Engine::DeviceAccessFailure, code);
}

TEST_F(EngineDiscoveryTest, RefreshNeedsASelection)
{
    // Right after setup no scan has run, and the refresh is refused.
    EXPECT_EQ(E_FAIL, engine->RefreshSelectedDevice()); // state 1
    engine->SetDeviceState(Engine::NotInUpdateMode);    // no device selected
    EXPECT_EQ(E_FAIL, engine->RefreshSelectedDevice());
}

TEST_F(EngineDiscoveryTest, SelectionRefusedWhileEnteringOrUpdating)
{
    FindDevice(Engine::NotInUpdateMode);
    // For each busy state the selection is refused, and both the forced state and the earlier
    // selection of index 0 stay.
    for (int32_t state : {Engine::EnteringUpdateMode, Engine::Updating}) {
        engine->SetDeviceState(state);
        EXPECT_EQ(E_FAIL, engine->SelectDevice(0));
        EXPECT_EQ(state, engine->GetDeviceState());
        EXPECT_EQ(0, engine->GetSelectedDeviceIndex());
    }
}

} // namespace
