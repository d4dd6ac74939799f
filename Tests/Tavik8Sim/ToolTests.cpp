/*
 * Runs the command-line tool's entry point inside this process against a temporary state file, and
 * plays the host's part through the same store by running the device model inside store updates.
 * Each test issues commands with Run and reads results back through Status, which parses the
 * status output into key-value pairs. Simulated time moves only when a test adds to now, so timers
 * fire exactly when a test lets them. Exit code 0 is success; the tests expect 2 for bad arguments
 * and 3 for a state file that holds no device state.
 */
#include "DeviceModelFixture.h"
#include "Support/Tavik8Sim/StateFile.h"

#include "Model/FirmwareImage.h"
#include "Model/Crc32.h"
#include "Model/Tool.h"

#include <map>

using namespace Tavik8SimTest;

namespace {

class ToolTest : public ::testing::Test
{
protected:
    int Run(std::vector<std::string> args)
    {
        // Both buffers are cleared first, so each check sees only this command's output and error
        // text.
        out.clear();
        err.clear();
        return RunTool(args, store, now, out, err);
    }

    std::map<std::string, std::string> Status()
    {
        // Splits the status output at newlines and each line at its first '=': the line
        // mode=update gives values["mode"] == "update", and lines without '=' are skipped. A
        // failed status is recorded as a test failure but still parsed.
        EXPECT_EQ(0, Run({"status"}));
        std::map<std::string, std::string> values;
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            std::string line = out.substr(start, end - start);
            size_t eq = line.find('=');
            if (eq != std::string::npos)
                values[line.substr(0, eq)] = line.substr(eq + 1);
            start = end + 1;
        }
        return values;
    }

    // The host's side, as the winmm.dll does it: one message on the device's port.
    void HostSends(const Bytes& message)
    {
        // The model is built over the state inside one store update, so the message and all it
        // causes are stored as one change that the tool's next command reads.
        store.Update([&](DeviceState& s) {
            DeviceModel m(s);
            m.Receive(now, m.DevicePortName(), message);
        });
    }

    std::vector<Bytes> HostTakes()
    {
        std::vector<Bytes> replies;
        // The model is advanced to now before replies are taken, so replies already due by now are
        // returned; they are copied out of the update.
        store.Update([&](DeviceState& s) {
            DeviceModel m(s);
            m.Advance(now);
            replies = m.TakeDue(now);
        });
        return replies;
    }

    // Declared before store, which is built from its path: members are built in declaration order.
    TempStateFile file;
    StateStore store{file.Path()};
    TimeUs now = 1700000000000000;
    std::string out;
    std::string err;
};

TEST_F(ToolTest, AMissingStateFileIsAFreshDevice)
{
    auto status = Status();
    EXPECT_EQ("normal", status["mode"]);
    EXPECT_EQ("1.0.3.0", status["version"]);
    EXPECT_EQ("0", status["records"]);
    EXPECT_EQ("0", status["image_bytes"]);
    EXPECT_EQ("00000000", status["image_crc32"]);
    EXPECT_EQ("0", status["violations"]);
    EXPECT_EQ("Tavik 8", status["ports"]);
}

TEST_F(ToolTest, ResetWithModeAndVersion)
{
    ASSERT_EQ(0, Run({"set", "identity=none"}));
    ASSERT_EQ(0, Run({"reset", "--mode", "update", "--version", "1.2.3.4"}));
    auto status = Status();
    EXPECT_EQ("update", status["mode"]);
    EXPECT_EQ("1.2.3.4", status["version"]);
    EXPECT_EQ("ok", status["identity"]) << "a reset clears the faults";
    EXPECT_EQ("Tavik Updater", status["ports"]);

    // Bad mode or version values fail with 2 and leave the earlier reset in force.
    EXPECT_EQ(2, Run({"reset", "--mode", "sideways"}));
    EXPECT_EQ(2, Run({"reset", "--version", "1.2.3"}));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ("update", Status()["mode"]);
}

TEST_F(ToolTest, SetAppliesAllOrNothing)
{
    ASSERT_EQ(0, Run({"set", "nak_at=3", "noise=1", "handshake_ack=0x1a"}));
    auto status = Status();
    EXPECT_EQ("3", status["nak_at"]);
    EXPECT_EQ("1", status["noise"]);
    EXPECT_EQ("0x1A", status["handshake_ack"]);

    // One bad pair fails the whole set, so nak_at stays 3.
    EXPECT_EQ(2, Run({"set", "nak_at=5", "identity=sometimes"}));
    EXPECT_NE(std::string::npos, err.find("identity"));
    EXPECT_EQ(2, Run({"set", "nak_at"}));
    EXPECT_EQ(2, Run({"set"}));
    EXPECT_EQ("3", Status()["nak_at"]);
}

TEST_F(ToolTest, PowerCycleAfterTheModeChange)
{
    HostSends(DeviceModel::ModeChangeMessage());
    EXPECT_EQ("1", Status()["waiting_for_power_cycle"]);
    ASSERT_EQ(0, Run({"power-cycle"}));
    EXPECT_EQ("update", Status()["mode"]);
    EXPECT_EQ(2, Run({"power-cycle", "now"}));
}

TEST_F(ToolTest, TimersRunWhileNoProgramIsThere)
{
    ASSERT_EQ(0, Run({"set", "auto_power_cycle_ms=5000"}));
    HostSends(DeviceModel::ModeChangeMessage());
    EXPECT_EQ("5000", Status()["auto_power_cycle_in_ms"]);
    // No host call comes in between: the next status command alone runs the model up to the new
    // now, and the pending power cycle puts the device in update mode.
    now += Micros(5000);
    EXPECT_EQ("update", Status()["mode"]);
}

TEST_F(ToolTest, StatusReportsTheReceivedImage)
{
    ASSERT_EQ(0, Run({"reset", "--mode", "update"}));
    ASSERT_EQ(0, Run({"make-image", "--records", "2", "--size", "15", "--seed", "3"}));
    Bytes image;
    ASSERT_TRUE(DecodeFirmwareText(out, image));
    HostSends(DeviceModel::ModeChangeMessage());
    std::vector<Bytes> records;
    ASSERT_TRUE(SplitRecords(image, records));
    for (const Bytes& record : records) {
        // Each record goes out in slices of at most 11 bytes; a 17-byte record would go as 11 then
        // 6.
        for (size_t i = 0; i < record.size(); i += 11) {
            // Paced, and after the acknowledgement, as the updater sends.
            now += Micros(4);
            HostSends(DataMessage(Bytes(record.begin() + i, record.begin() + std::min(record.size(), i + 11))));
        }
    }
    auto status = Status();
    EXPECT_EQ("2", status["records"]);
    EXPECT_EQ("34", status["image_bytes"]);
    char crc[9];
    // The CRC of the whole image as eight lowercase hex digits, the form status prints.
    std::snprintf(crc, sizeof crc, "%08x", Crc32Update(0, image.data(), image.size()));
    EXPECT_EQ(crc, status["image_crc32"]);
    EXPECT_EQ("0", status["violations"]);
    EXPECT_EQ(image, store.ReadImage());
    ASSERT_EQ(0, Run({"image"}));
    EXPECT_EQ(EncodeFirmwareText(image), out);
}

TEST_F(ToolTest, TranscriptListsMessagesInAndOut)
{
    ASSERT_EQ(0, Run({"reset"}));
    HostSends(DeviceModel::IdentityRequest());
    now += Micros(5);
    HostTakes();
    ASSERT_EQ(0, Run({"transcript"}));
    EXPECT_NE(std::string::npos, out.find("\"Tavik 8\"  host->device  F0 7E 7F 06 01 F7\n"));
    EXPECT_NE(std::string::npos, out.find("\"Tavik 8\"  device->host  F0 7E 00 06 02"));
    EXPECT_NE(std::string::npos, out.find("event  reset"));
}

TEST_F(ToolTest, SendQueuesBytesFromTheDevice)
{
    ASSERT_EQ(0, Run({"send", "90", "3C", "64"}));
    ASSERT_EQ(0, Run({"send", "F0 01 02 F7"}));
    // Separate byte arguments and one spaced string each queue one message, taken in order.
    EXPECT_EQ((std::vector<Bytes>{B({0x90, 0x3C, 0x64}), B({0xF0, 0x01, 0x02, 0xF7})}), HostTakes());
    EXPECT_EQ(2, Run({"send", "9"}));
    EXPECT_EQ(2, Run({"send"}));
}

TEST_F(ToolTest, AStateFileThatCannotBeReadFailsEveryCommandButReset)
{
    ASSERT_TRUE(TestSystem::WriteWholeFile(file.Path(), ""));
    const std::vector<std::vector<std::string>> commands = {{"status"}, {"power-cycle"}, {"set", "reboot_ms=10"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        // Every command but reset fails with 3 and leaves the empty file as it was.
        EXPECT_EQ(3, Run(command));
        EXPECT_NE(std::string::npos, err.find("holds no device state")) << err;
        EXPECT_EQ("", TestSystem::ReadWholeFile(file.Path()));
    }
    // A reset replaces whatever was there.
    EXPECT_EQ(0, Run({"reset", "--mode", "update"}));
    EXPECT_EQ("update", Status()["mode"]);
}

TEST_F(ToolTest, MakeImageArguments)
{
    ASSERT_EQ(0, Run({"make-image", "--records", "1", "--size", "1", "--seed", "5"}));
    EXPECT_EQ(6u, out.size());
    EXPECT_EQ("0001", out.substr(0, 4));
    EXPECT_EQ(2, Run({"make-image", "--records", "1"}));
    // A size of 65536, a non-numeric count and a missing size are all rejected with 2.
    EXPECT_EQ(2, Run({"make-image", "--records", "1", "--size", "65536"}));
    EXPECT_EQ(2, Run({"make-image", "--records", "x", "--size", "1"}));
}

TEST_F(ToolTest, HelpDocumentsEveryCommandAndSetting)
{
    ASSERT_EQ(0, Run({"--help"}));
    for (const char* word : {"reset", "power-cycle", "set KEY=VALUE", "status", "transcript", "make-image", "TAVIK8_SIM",
                             "image_crc32", "violations", "winmm=n,b"})
        EXPECT_NE(std::string::npos, out.find(word)) << word;
    for (const SettingInfo& info : Settings::Table())
        EXPECT_NE(std::string::npos, out.find(std::string("  ") + info.key + " [")) << info.key;
    EXPECT_EQ(2, Run({}));
    EXPECT_EQ(2, Run({"dance"}));
}

} // namespace
