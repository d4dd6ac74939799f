// What IniFileManager.dll leaves on disk: every change at once, in the documented
// format; damaged files read as far as they make sense and kept until a write;
// settings handed from one process to the next.
#include "IniFileFixture.h"

#include "Support/Windows/Programs.h"

#include <cstdlib>

using namespace IniFileTest;

namespace {

const wchar_t kChildFileVariable[] = L"INIFILEMANAGER_TEST_FILE";
// Both handover texts hold non-ASCII UTF-8 bytes, so the round trip between processes carries more
// than plain ASCII.
const char kParentText[] = "from the parent \xE2\x80\x94 \xC3\xA9t\xC3\xA9";    // "— été"
const char kChildText[] = "from the child \xE5\xAD\x90\xE3\x83\x97\xE3\x83\xAD"; // "子プロ"

using IniFilePersistenceTest = IniFileFixture;

// Neither opening nor reading may create the file. The first real change writes a header comment
// line, then the key, with each line ending in CRLF.
TEST_F(IniFilePersistenceTest, ANewFileIsMadeByTheFirstChangeWithItsComment)
{
    // An empty listing means the fixture's Open left the folder empty. Each name in a listing is
    // followed by ';'.
    EXPECT_EQ(L"", folder.Listing()) << "opening writes nothing";
    int32_t value = 0;
    // INIFILE_S_DEFAULT reports that the key was absent and that the default, 7 here, was
    // returned.
    EXPECT_EQ(INIFILE_S_DEFAULT, lib.GetInt(handle, "CurrentSkinIndex", 7, value));
    EXPECT_EQ(L"", folder.Listing()) << "nor does reading";
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 0));
    EXPECT_EQ("; TAVIK8 Updater settings, version 1_0_0\r\nCurrentSkinIndex=0\r\n", FileText());
    EXPECT_EQ(L"UserSettings.ini;", folder.Listing());
}

// The file's last write time, as a number.
uint64_t LastWriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    // Joins the two 32-bit halves into one number. The stamp set below, high 0x01D00000 and low
    // 0x12345678, becomes 0x01D0000012345678. A failed lookup gives 0.
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// The file's write time is set back first, so any rewrite by the calls below would show as a
// changed stamp.
TEST_F(IniFilePersistenceTest, AChangeThatChangesNothingWritesNothing)
{
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 2));
    ASSERT_EQ(S_OK, lib.SetIniValueStr(handle, "Window/Title", "TAVIK8"));
    ASSERT_EQ(S_OK, lib.SetArrayCount(handle, "Recent", 1));
    // An old time stamp that any write would replace.
    FILETIME old{0x12345678, 0x01D00000};
    // Write-attributes access is enough for SetFileTime. Only the last write time is passed; the
    // creation and access times stay as they are.
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
    CloseHandle(file);
    // This stamp, together with the text read next, is compared after each call that should change
    // nothing.
    const uint64_t stamp = LastWriteTime(path);
    const std::string before = FileText();

    EXPECT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 2));
    EXPECT_EQ(S_OK, lib.SetIniValueStr(handle, "Window/Title", "TAVIK8"));
    EXPECT_EQ(S_OK, lib.SetArrayCount(handle, "Recent", 1));
    // Storing "" in item 0 counts as no change, so the item that SetArrayCount made already holds
    // an empty string.
    EXPECT_EQ(S_OK, lib.SetArrayItemAt(handle, "Recent", 0, ""));
    int32_t opened = 0;
    // A second Open of the same path returns another handle and must not rewrite the file either.
    EXPECT_EQ(S_OK, lib.Open(ToUtf8(path), opened));
    EXPECT_EQ(stamp, LastWriteTime(path));
    EXPECT_EQ(before, FileText());

    // A different value must rewrite the file, which shows the stamp check can catch a write.
    EXPECT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 3));
    EXPECT_NE(stamp, LastWriteTime(path)) << "a real change is written";
}

// UTF-16 text with its byte-order mark, little- or big-endian.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    // The output starts with the byte-order mark, FE FF for big-endian or FF FE for little-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t unit : text) {
        // Each 16-bit unit is split into two bytes in the chosen order. For example, L'A' (0x0041)
        // gives 00 41 big-endian and 41 00 little-endian.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST_F(IniFilePersistenceTest, AUtf16FileIsReadAndKeptInItsForm)
{
    // As the system's profile functions leave a file, with keys of other programs.
    const std::wstring text = L"[Other]\r\nName=Gr\u00F6\u00DFe \u5B50\r\nCount=4\r\n[Window]\r\nWidth=640\r\n";
    // Each pass writes its own file and reloads, so the big-endian pass starts fresh and does not
    // reuse the little-endian result.
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ASSERT_TRUE(TestSystem::WriteWholeFile(path, Utf16(text, bigEndian)));
        Reload();
        // GetStr returns UTF-8 whatever the file's encoding, so the expected bytes are UTF-8.
        EXPECT_EQ("Gr\xC3\xB6\xC3\x9F" "e \xE5\xAD\x90", lib.GetStr(handle, "Other/Name", "").text);
        int32_t value = 0;
        EXPECT_EQ(S_OK, lib.GetInt(handle, "Window/Width", 0, value));
        EXPECT_EQ(640, value);

        // This first write after reading a UTF-16 file must keep both the encoding and the other
        // programs' keys.
        ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 1));
        const std::string written = FileText();
        ASSERT_GE(written.size(), 2u);
        // The first two bytes are the byte-order mark. They show the encoding and byte order the
        // file was written in.
        EXPECT_EQ(bigEndian ? "\xFE\xFF" : "\xFF\xFE", written.substr(0, 2)) << "still UTF-16, same order";
        Reload();
        EXPECT_EQ("Gr\xC3\xB6\xC3\x9F" "e \xE5\xAD\x90", lib.GetStr(handle, "Other/Name", "").text);
        EXPECT_EQ(S_OK, lib.GetInt(handle, "Other/Count", 0, value));
        EXPECT_EQ(4, value);
        EXPECT_EQ(S_OK, lib.GetInt(handle, "CurrentSkinIndex", 0, value));
        EXPECT_EQ(1, value);
    }
    // A UTF-8 byte-order mark stays as well.
    ASSERT_TRUE(TestSystem::WriteWholeFile(path, "\xEF\xBB\xBFKey=1\r\n"));
    Reload();
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "Key", 2));
    // The UTF-8 byte-order mark is three bytes long.
    EXPECT_EQ("\xEF\xBB\xBF", FileText().substr(0, 3));
}

// The attribute is set after Reload, so the settings in memory already hold 3 from the file.
TEST_F(IniFilePersistenceTest, AReadOnlyFileIsNeverWritten)
{
    ASSERT_TRUE(TestSystem::WriteWholeFile(path, "CurrentSkinIndex=3\r\n"));
    Reload();
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // Every kind of write is refused: a value change, a new key, and an explicit WriteIniFile.
    EXPECT_EQ(E_ACCESSDENIED, lib.SetIniValueInt(handle, "CurrentSkinIndex", 0));
    EXPECT_EQ(E_ACCESSDENIED, lib.SetIniValueStr(handle, "Other", "x"));
    EXPECT_EQ(E_ACCESSDENIED, lib.WriteIniFile(handle));
    int32_t value = 0;
    EXPECT_EQ(S_OK, lib.GetInt(handle, "CurrentSkinIndex", 0, value));
    EXPECT_EQ(3, value) << "the settings in memory stay as the file has them";
    EXPECT_EQ("CurrentSkinIndex=3\r\n", FileText());
    // The library leaves the read-only attribute set.
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY), GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(L"UserSettings.ini;", folder.Listing()) << "no temporary file left";
    // Storing the value that is already there needs no write, so nothing is refused. This matches
    // the no-change rule tested above.
    EXPECT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 3)) << "no change, nothing to refuse";
}

// The expected text shows the format. Root keys come before any section. A path with a slash
// becomes a [Window/Main] header. A leading space is written as \s, a backslash as \\, and a
// newline as \n. Array items are numbered keys, and an empty array keeps a bare header.
TEST_F(IniFilePersistenceTest, EveryChangeIsInTheFileBeforeTheCallReturns)
{
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 3));
    // The leading CRLF makes the match a whole line that follows the header comment.
    EXPECT_NE(std::string::npos, FileText().find("\r\nCurrentSkinIndex=3\r\n"));

    ASSERT_EQ(S_OK, lib.SetIniValueStr(handle, "Window/Main/Title", " TAVIK8\\Updater\n"));
    ASSERT_EQ(S_OK, lib.SetArrayCount(handle, "Recent", 2));
    ASSERT_EQ(S_OK, lib.SetArrayItemAt(handle, "Recent", 0, "C:\\Firmware\\first.led"));
    ASSERT_EQ(S_OK, lib.SetArrayCount(handle, "Empty", 0));
    ASSERT_EQ(S_OK, lib.SetIniValueStr(handle, "\xC3\x9C" "bersicht/Gr\xC3\xB6\xC3\x9F" "e", "gro\xC3\x9F"));
    // Removing index 1 drops the second, never-set item, so only "0=" remains under [Recent].
    ASSERT_EQ(S_OK, lib.RemoveArrayItemAt(handle, "Recent", 1));
    EXPECT_EQ("; TAVIK8 Updater settings, version 1_0_0\r\n"
              "CurrentSkinIndex=3\r\n"
              "[Window/Main]\r\n"
              "Title=\\sTAVIK8\\\\Updater\\n\r\n"
              "[Recent]\r\n"
              "0=C:\\\\Firmware\\\\first.led\r\n"
              "[Empty]\r\n"
              "[\xC3\x9C" "bersicht]\r\n"
              "Gr\xC3\xB6\xC3\x9F" "e=gro\xC3\x9F\r\n",
        FileText());

    // Nothing but the file itself: no temporary file is left behind.
    EXPECT_EQ(L"UserSettings.ini;", folder.Listing());
}

// Neither WriteIniFile nor CloseIniFile is called, so the value can only survive if SetIniValueInt
// put it on disk.
TEST_F(IniFilePersistenceTest, ASettingSurvivesUnloadingTheLibraryWithoutWriteOrClose)
{
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 4));
    ASSERT_TRUE(lib.Unload()); // nothing of the library is left in the process
    ASSERT_TRUE(lib.Load());
    int32_t reopened = 0;
    ASSERT_EQ(S_OK, lib.Open(ToUtf8(path), reopened));
    int32_t value = 0;
    EXPECT_EQ(S_OK, lib.GetInt(reopened, "CurrentSkinIndex", 0, value));
    EXPECT_EQ(4, value);
}

// Started by the test below as a second process; not run on its own.
TEST(IniFileManagerChild, DISABLED_ReadsTheParentsValueAndWritesOneBack)
{
    // GetEnvironmentVariableW returns 0 when the variable is missing, so running this test outside
    // the parent fails at once.
    wchar_t file[4096] = {};
    ASSERT_NE(0u, GetEnvironmentVariableW(kChildFileVariable, file, 4096));
    // The child loads its own library instance; it does not use the fixture.
    IniFileLibrary lib;
    ASSERT_TRUE(lib.AllExportsFound());
    int32_t handle = 0;
    ASSERT_EQ(S_OK, lib.Open(ToUtf8(file), handle));
    EXPECT_EQ(kParentText, lib.GetStr(handle, "Handover/Parent", "").text);
    int32_t value = 0;
    EXPECT_EQ(S_OK, lib.GetInt(handle, "CurrentSkinIndex", 0, value));
    EXPECT_EQ(7, value);
    // The child's exit code reflects every expectation here, and the parent checks that exit code.
    EXPECT_EQ(S_OK, lib.SetIniValueStr(handle, "Handover/Child", kChildText));
}

TEST(IniFileManagerProcesses, AValueWrittenByOneProcessIsReadByTheNext)
{
    ScratchFolder folder;
    // The non-ASCII file name means Open must handle a UTF-8 path that does not fit the ANSI code
    // page.
    const std::wstring path = folder.File(L"R\u00E9glages-\u8A2D\u5B9A.ini");
    IniFileLibrary lib;
    ASSERT_TRUE(lib.AllExportsFound());
    int32_t handle = 0;
    ASSERT_EQ(S_OK, lib.Open(ToUtf8(path), handle));
    ASSERT_EQ(S_OK, lib.SetIniValueStr(handle, "Handover/Parent", kParentText));
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 7));

    // This same program again, running only the child's test.
    TestSystem::ChildOptions options;
    // The child gets two minutes before the run counts as not ended.
    options.timeoutMs = 120000;
    options.environment = {{kChildFileVariable, path}};
    const TestSystem::ChildRun run =
        TestSystem::RunOwnTest(L"IniFileManagerChild.DISABLED_ReadsTheParentsValueAndWritesOneBack", options);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.ended);
    // The exit code is 0 only if the parent's values reached the child and all of its checks
    // passed.
    EXPECT_EQ(0u, run.exitCode) << "the child process found other values";

    // The handle still open here sees what the other process wrote.
    EXPECT_EQ(kChildText, lib.GetStr(handle, "Handover/Child", "").text);
    // The parent's own value is still there, so the child's write added to the file and did not
    // replace it.
    EXPECT_EQ(kParentText, lib.GetStr(handle, "Handover/Parent", "").text);
}

// Edits made by another writer are picked up without Reload. A change merges with them, and a
// deleted file reads as empty.
TEST_F(IniFilePersistenceTest, ChangesMadeOnDiskMeanwhileAreSeen)
{
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "Mine", 1));
    // The file is rewritten behind the library's back.
    ASSERT_TRUE(TestSystem::WriteWholeFile(path, "Mine=1\r\nTheirs=2\r\n"));
    int32_t value = 0;
    // Theirs is read without any Reload, so reading takes in the file's current contents.
    EXPECT_EQ(S_OK, lib.GetInt(handle, "Theirs", 0, value));
    EXPECT_EQ(2, value);

    // A change keeps what the other writer added.
    ASSERT_TRUE(TestSystem::WriteWholeFile(path, "Mine=1\r\nTheirs=3\r\n"));
    // This change must keep Theirs=3 from the rewrite above and not restore the library's older
    // copy.
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "Mine", 5));
    Reload();
    EXPECT_EQ(S_OK, lib.GetInt(handle, "Theirs", 0, value));
    EXPECT_EQ(3, value);

    // A file removed meanwhile holds nothing; the next change makes it again.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    // With the file gone, the key reads as missing, and value receives the default -1.
    EXPECT_EQ(INIFILE_S_DEFAULT, lib.GetInt(handle, "Mine", -1, value));
    EXPECT_EQ(-1, value);
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "Again", 6));
    EXPECT_TRUE(FileExists(path));
    Reload();
    EXPECT_EQ(S_OK, lib.GetInt(handle, "Again", 0, value));
    EXPECT_EQ(6, value);
}

// Each line is a separate damage case. Spaces around the name and value are trimmed, and the first
// Top wins. Lines with no '=' or no name are dropped. CRLF, LF and bare CR line ends are mixed. An
// unclosed header or one containing '=' loses its keys. Embedded NULs lose Zeros. Recent has a gap
// after index 1. The last line has no line end.
const char kDamagedFile[] =
    "\xEF\xBB\xBF; a comment\r\n"
    "Top = 5 \r\n"
    "a line without an equals sign\r\n"
    "= a value without a name\r\n"
    "Top=6\r\n"
    "[Good]\n"
    "Name=two\\nlines\n"
    "Odd=\xFF\xFE bytes\n"
    "[Unclosed header\n"
    "Lost=1\n"
    "[Bad=Header]\n"
    "AlsoLost=1\n"
    "[Good/Sub]\r"
    "Deep=yes\r"
    "Zeros=\0\0\0\0\n"
    "[Recent]\n"
    "0=a\n"
    "1=b\n"
    "3=after a gap\n"
    "[Cut]\n"
    "Half=trunc";

TEST_F(IniFilePersistenceTest, ADamagedFileIsReadAsFarAsItMakesSenseAndKeptUntilAWrite)
{
    // The explicit length keeps the embedded NUL bytes; building from the char pointer alone would
    // stop at the first NUL.
    const std::string damaged(kDamagedFile, sizeof kDamagedFile - 1);
    ASSERT_TRUE(TestSystem::WriteWholeFile(path, damaged));
    Reload();

    // rootCount is a parameter because the write later in the test adds CurrentSkinIndex at the
    // root.
    auto checkReadable = [this](int32_t rootCount) {
        int32_t value = 0;
        EXPECT_EQ(S_OK, lib.GetInt(handle, "Top", 0, value));
        EXPECT_EQ(5, value);
        EXPECT_EQ("two\nlines", lib.GetStr(handle, "Good/Name", "").text);
        EXPECT_EQ("\xFF\xFE bytes", lib.GetStr(handle, "Good/Odd", "").text);
        EXPECT_EQ("yes", lib.GetStr(handle, "Good/Sub/Deep", "").text);
        EXPECT_EQ("trunc", lib.GetStr(handle, "Cut/Half", "").text);
        int32_t count = -1;
        EXPECT_EQ(S_OK, lib.GetArrayCount(handle, "Recent", &count));
        // The count stops at the gap: 0 and 1 exist and 2 does not, so it is 2, even though item 3
        // stays readable as a key.
        EXPECT_EQ(2, count);
        EXPECT_EQ("after a gap", lib.GetStr(handle, "Recent/3", "").text);
        for (const char* gone : {"Unclosed header", "Lost", "AlsoLost", "Good/Zeros", "Good/Sub/Zeros"})
            EXPECT_FALSE(lib.DoesNodeExist(handle, gone)) << gone;
        // An empty path counts the root's entries, keys and sections alike.
        EXPECT_EQ(S_OK, lib.GetKeyCount(handle, "", &count));
        EXPECT_EQ(rootCount, count);
    };
    checkReadable(4); // Top, Good, Recent, Cut
    EXPECT_EQ(damaged, FileText()) << "reading must not touch the file";
    // A '=' in a key name is rejected before anything is written.
    EXPECT_EQ(E_INVALIDARG, lib.SetIniValueStr(handle, "a=b", "refused"));
    EXPECT_EQ(damaged, FileText()) << "a refused change must not touch the file";

    // The first write keeps everything that could be read.
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "CurrentSkinIndex", 1));
    // The write replaces the damaged text with the library's own form of what it read.
    EXPECT_NE(damaged, FileText());
    Reload();
    checkReadable(5);
    int32_t value = 0;
    EXPECT_EQ(S_OK, lib.GetInt(handle, "CurrentSkinIndex", 0, value));
    EXPECT_EQ(1, value);
}

TEST_F(IniFilePersistenceTest, AFileCutShortAnywhereOpensAndKeepsItsCompleteLines)
{
    const std::string whole = "; comment\r\nFirst=1\r\n[Section]\r\nSecond=2\r\n[Array]\r\n0=x\r\n";
    // The fixture's handle is closed first, so each cut file is opened on its own handle.
    ASSERT_EQ(S_OK, lib.CloseIniFile(handle, 0));
    // Every prefix is tried, from the empty file up to the whole text.
    for (size_t length = 0; length <= whole.size(); ++length) {
        const std::string cut = whole.substr(0, length);
        ASSERT_TRUE(TestSystem::WriteWholeFile(path, cut));
        int32_t cutHandle = 0;
        ASSERT_EQ(S_OK, lib.Open(ToUtf8(path), cutHandle)) << length;
        int32_t value = 0;
        const bool firstComplete = cut.find("First=1") != std::string::npos;
        // A key whose value was cut off still reads as the default. For example, length 17 ends in
        // "First=" and GetInt gives INIFILE_S_DEFAULT.
        EXPECT_EQ(firstComplete ? S_OK : INIFILE_S_DEFAULT, lib.GetInt(cutHandle, "First", 0, value)) << length;
        const bool secondComplete = cut.find("Second=2") != std::string::npos;
        // The comma operator checks value after the call; a missing key leaves it at the default
        // 0.
        EXPECT_EQ(secondComplete ? 2 : 0, (lib.GetInt(cutHandle, "Section/Second", 0, value), value)) << length;
        int32_t count = -1;
        lib.GetArrayCount(cutHandle, "Array", &count);
        // The return code is not checked; count must still be 0 when no "0=" line has arrived.
        EXPECT_EQ(cut.find("0=") != std::string::npos ? 1 : 0, count) << length; // "0=" is an empty item
        // Opening never rewrites a cut file.
        EXPECT_EQ(cut, FileText()) << length;
        ASSERT_EQ(S_OK, lib.CloseIniFile(cutHandle, 0));
    }
}

TEST_F(IniFilePersistenceTest, AHeaderNestedTooDeepIsSkipped)
{
    std::string deep = "Top=2\r\n[";
    // 100000 "a/" steps plus a final "a" make a header of 100001 levels.
    for (int depth = 0; depth < 100000; ++depth)
        deep += "a/";
    deep += "a]\r\nLost=1\r\n[Fine]\r\nX=3\r\n";
    ASSERT_TRUE(TestSystem::WriteWholeFile(path, deep));
    Reload();
    int32_t value = 0;
    EXPECT_EQ(S_OK, lib.GetInt(handle, "Top", 0, value));
    EXPECT_EQ(2, value);
    EXPECT_EQ(S_OK, lib.GetInt(handle, "Fine/X", 0, value));
    EXPECT_EQ(3, value);
    // The skipped header leaves no partial path behind, and parsing picks up again at [Fine].
    EXPECT_FALSE(lib.DoesNodeExist(handle, "a"));
    EXPECT_EQ(deep, FileText());
}

TEST_F(IniFilePersistenceTest, BinaryGarbageOpensWithoutHarm)
{
    std::string garbage;
    unsigned seed = 12345;
    // A fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
    for (int i = 0; i < 8192; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Each byte is the top 8 of the 32 state bits.
        garbage += static_cast<char>(seed >> 24);
    }
    ASSERT_TRUE(TestSystem::WriteWholeFile(path, garbage));
    Reload();
    int32_t count = -1;
    // Only a failure code is rejected: any non-negative HRESULT passes, whatever the count.
    EXPECT_GE(lib.GetKeyCount(handle, "", &count), 0);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(S_OK, lib.KeyNameAt(handle, "", i).result);
    EXPECT_EQ(garbage, FileText());
}

TEST_F(IniFilePersistenceTest, AFileTooLargeToBeSettingsIsNeitherOpenedNorTouched)
{
    ASSERT_EQ(S_OK, lib.CloseIniFile(handle, 0));
    const std::wstring large = folder.File(L"Large.ini");
    // The content is 7 bytes over the limit.
    const std::string content = "Key=1\r\n" + std::string(INIFILE_MAX_FILE_SIZE, 'x');
    ASSERT_TRUE(TestSystem::WriteWholeFile(large, content));
    int32_t largeHandle = -1;
    EXPECT_EQ(E_FAIL, lib.Open(ToUtf8(large), largeHandle));
    // On failure Open writes 0 into the handle, replacing the -1 it was given.
    EXPECT_EQ(0, largeHandle);
    std::string after;
    ASSERT_TRUE(TestSystem::ReadWholeFile(large, after));
    // EXPECT_TRUE keeps a failure from printing the two large strings.
    EXPECT_TRUE(after == content);

    // 4 GiB of zeros (a hole) after a small file: not taken for the file by
    // the low 32 bits of its size.
    const std::wstring huge = folder.File(L"Huge.ini");
    const std::string small = "Key=1\r\n";
    ASSERT_TRUE(TestSystem::WriteWholeFile(huge, small));
    // The length becomes 7 + 4 GiB: the high 32 bits are 1 and the low 32 bits are 7, exactly the
    // small file's length.
    ASSERT_TRUE(TestSystem::SetFileLength(huge, small.size() + TestSystem::kFourGiB));
    EXPECT_EQ(E_FAIL, lib.Open(ToUtf8(huge), largeHandle));
    EXPECT_EQ(0, largeHandle);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    ASSERT_TRUE(GetFileAttributesExW(huge.c_str(), GetFileExInfoStandard, &attributes));
    // This confirms the size is still 4 GiB plus 7 bytes, so the failed Open truncated nothing.
    EXPECT_EQ(1u, attributes.nFileSizeHigh);
    EXPECT_EQ(small.size(), attributes.nFileSizeLow);
}

TEST_F(IniFilePersistenceTest, PathsThatCannotHoldAFileGiveNoHandle)
{
    const std::wstring missingFolder = folder.File(L"Missing\\UserSettings.ini");
    const std::wstring aFolder = folder.File(L"AFolder");
    ASSERT_TRUE(CreateDirectoryW(aFolder.c_str(), nullptr));
    // Neither a path under a missing folder nor a path that is itself a folder may yield a handle.
    for (const std::wstring& bad : {missingFolder, aFolder}) {
        int32_t badHandle = -1;
        EXPECT_EQ(E_FAIL, lib.Open(ToUtf8(bad), badHandle));
        EXPECT_EQ(0, badHandle);
    }
    // Only the folder made above is listed, so neither failed Open created a file.
    EXPECT_EQ(L"AFolder;", folder.Listing());
}

TEST_F(IniFilePersistenceTest, AFailedWriteChangesNeitherTheFileNorTheSettings)
{
    ASSERT_EQ(S_OK, lib.SetIniValueInt(handle, "Value", 1));
    ASSERT_EQ(S_OK, lib.SetArrayCount(handle, "Items", 2));
    const std::string before = FileText();

    // The temporary file cannot be made where a folder of its name stands.
    const std::wstring blocker = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    ASSERT_TRUE(CreateDirectoryW(blocker.c_str(), nullptr));
    EXPECT_EQ(E_FAIL, lib.SetIniValueInt(handle, "Value", 2));
    EXPECT_EQ(E_FAIL, lib.SetIniValueStr(handle, "Other", "x"));
    // Removing an item fails the same way and leaves both items in place.
    EXPECT_EQ(E_FAIL, lib.RemoveArrayItemAt(handle, "Items", 0));
    EXPECT_EQ(E_FAIL, lib.WriteIniFile(handle));
    int32_t value = 0;
    // The settings in memory are rolled back to what the file holds, not kept as changed.
    EXPECT_EQ(S_OK, lib.GetInt(handle, "Value", 0, value));
    EXPECT_EQ(1, value);
    EXPECT_FALSE(lib.DoesNodeExist(handle, "Other"));
    int32_t count = 0;
    EXPECT_EQ(S_OK, lib.GetArrayCount(handle, "Items", &count));
    EXPECT_EQ(2, count);
    EXPECT_EQ(before, FileText());

    // With the folder gone, the same change goes through, and reloading shows 2 on disk.
    ASSERT_TRUE(RemoveDirectoryW(blocker.c_str()));
    EXPECT_EQ(S_OK, lib.SetIniValueInt(handle, "Value", 2));
    Reload();
    EXPECT_EQ(S_OK, lib.GetInt(handle, "Value", 0, value));
    EXPECT_EQ(2, value);
}

} // namespace
