/*
 * Tests KX::File, the framework's file wrapper, on files each test writes into its own TestFolder.
 * They open files from a folder and name or from one path, and read and write at a given offset
 * or, with an offset of -1, at the current position. They also cover the create and
 * delete-on-close flags, descriptors shared by copies and assignment, and the exact texts of the
 * runtime errors it throws. S turns test paths into the framework's String, and RuntimeErrorText
 * turns a throwing call into a comparable string.
 */
#include "TestFolder.h"

#include "Utilities/Storage/KXFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using KX::File;
using String = KX::StringT<wchar_t, char>;
using FilesTest::TestFolder;

namespace {

// Builds the framework's String from a std::wstring's null-terminated text, so that paths from the
// test folder can be compared with what File reports.
String S(const std::wstring& text)
{
    return String(text.c_str());
}

// The text of the runtime error that the action throws, or a note that it
// threw nothing or something else.
std::string RuntimeErrorText(const std::function<void()>& action)
{
    // Only a KX::Exception<std::runtime_error> yields its own text; any other exception, or none,
    // gives a fixed note, so a case expecting an error message fails with a readable mismatch
    // instead of aborting the loop.
    try {
        action();
    } catch (const KX::Exception<std::runtime_error>& error) {
        return error.what();
    } catch (...) {
        return "<another exception>";
    }
    return "<no exception>";
}

} // namespace

TEST(KXFile, ReadsAtAnOffsetAndFromTheCurrentPosition)
{
    TestFolder folder;
    folder.WriteFile(L"data.bin", "0123456789");

    File file(S(folder.Path()), String(L"data.bin"), File::ReadOnly);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.GetPath() == S(folder / L"data.bin"));
    EXPECT_TRUE(file.GetName() == L"data.bin");
    EXPECT_EQ(10, file.GetLength());

    char buffer[16] = {};
    EXPECT_EQ(4, file.Read(buffer, 4, 2));
    EXPECT_EQ("2345", std::string(buffer, 4));
    // An offset of -1 reads from the current position, which the read of 4 bytes at offset 2 left
    // at 6, so this gives bytes 6 to 9.
    EXPECT_EQ(4, file.Read(buffer, 4, -1));
    EXPECT_EQ("6789", std::string(buffer, 4));
    EXPECT_EQ(0, file.Read(buffer, 4, -1)) << "the end of the file is a short read, not an error";
    // A count larger than what is left returns only the 10 bytes the file holds.
    EXPECT_EQ(10, file.Read(buffer, 16, 0));
    // Whence 2 counts from the end, 10 - 7 = 3; seeking 20 bytes before the start answers -1
    // rather than throwing.
    EXPECT_EQ(3, file.Seek(-7, 2));
    EXPECT_EQ(-1, file.Seek(-20, 0));
}

TEST(KXFile, OpenWithAnEmptyNameTakesTheFolderAsThePathAndKeepsTheOldName)
{
    TestFolder folder;
    folder.WriteFile(L"one.txt", "1");
    folder.WriteFile(L"two.txt", "22");

    File file;
    // A File that was never opened already reports ReadOnly flags.
    EXPECT_EQ(File::ReadOnly, file.GetFlags());
    ASSERT_EQ(S_OK, file.Open(S(folder.Path()), String(L"one.txt"), File::ReadOnly));
    // Opening an open File answers S_FALSE and leaves it on its first file, as the path check
    // after this shows.
    EXPECT_EQ(S_FALSE, file.Open(S(folder / L"two.txt"), String(), File::ReadOnly)) << "already open";
    EXPECT_TRUE(file.GetPath() == S(folder / L"one.txt"));
    ASSERT_EQ(S_OK, file.Close());

    // The overload without a name takes the whole path, but GetName still answers the name of the
    // earlier open.
    ASSERT_EQ(S_OK, file.Open(S(folder / L"two.txt"), File::ReadOnly));
    EXPECT_TRUE(file.GetPath() == S(folder / L"two.txt"));
    EXPECT_TRUE(file.GetName() == L"one.txt");
    EXPECT_EQ(2, file.GetLength());
}

TEST(KXFile, CreateFlagsDecideWhetherAMissingFileIsMadeOrAnExistingOneRefused)
{
    TestFolder folder;
    File missing;
    // Without Create a missing file is an E_FAIL answer, not an exception, and the failed File
    // keeps the path and flags it was given.
    EXPECT_EQ(E_FAIL, missing.Open(S(folder.Path()), String(L"new.bin"), File::ReadWrite));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.GetPath() == S(folder / L"new.bin")) << "the path of a failed open stays";
    EXPECT_EQ(File::ReadWrite, missing.GetFlags());

    {
        File created(S(folder.Path()), String(L"new.bin"), File::ReadWrite | File::Create);
        ASSERT_TRUE(created.IsOpen());
        EXPECT_EQ(3, created.Write("abc", 3, 0));
        EXPECT_EQ(2, created.Write("de", 2, -1));
        // Writing at offset 1 overwrites bytes 1 and 2 of "abcde", giving "aXYde" with the length
        // still 5.
        EXPECT_EQ(2, created.Write("XY", 2, 1));
        EXPECT_EQ(5, created.GetLength());
    }
    // The end of the block above destroyed created and closed it, so the file is read back whole.
    EXPECT_EQ("aXYde", FilesTest::ReadWholeFile(folder / L"new.bin"));

    File exclusive;
    // FailIfExists turns Create into a refusal of an existing file; without it, the next Open
    // opens the existing file.
    EXPECT_EQ(E_FAIL, exclusive.Open(S(folder.Path()), String(L"new.bin"),
                                     File::ReadWrite | File::Create | File::FailIfExists));
    File again;
    EXPECT_EQ(S_OK, again.Open(S(folder.Path()), String(L"new.bin"), File::ReadWrite | File::Create));
}

TEST(KXFile, ErrorsThrowTheirExactTexts)
{
    TestFolder folder;
    folder.WriteFile(L"data.bin", "0123");
    const String path = S(folder / L"data.bin");
    char buffer[8] = {};

    File readOnly(path, String(), File::ReadOnly);
    File closed;
    File closedForWriting;
    // The failed open leaves closedForWriting with ReadWrite flags, so its writes below fail at
    // lseek or write instead of at the read-only check.
    ASSERT_EQ(E_FAIL, closedForWriting.Open(S(folder / L"missing.bin"), String(), File::ReadWrite));

    const struct {
        const char* name;
        std::function<void()> action;
        const char* text;
    } cases[] = {
        {"empty folder and name", [&] { File().Open(String(), String(), File::ReadOnly); },
         "Runtime Error : invalid pathname : KX::File::Open : Utilities/Storage/KXFile : Line 303"},
        {"constructor with empty folder and name", [&] { File(String(), String(), File::ReadOnly); },
         "Runtime Error : invalid pathname : KX::File::Open : Utilities/Storage/KXFile : Line 303"},
        {"write to a read-only file", [&] { readOnly.Write("x", 1, 0); },
         "Runtime Error : file is read only : KX::File::Write : Utilities/Storage/KXFile : Line 583"},
        {"read at a negative offset", [&] { readOnly.Read(buffer, 1, -2); },
         "Runtime Error : lseek : KX::File::Read : Utilities/Storage/KXFile : Line 457"},
        {"read a closed file at an offset", [&] { closed.Read(buffer, 1, 0); },
         "Runtime Error : lseek : KX::File::Read : Utilities/Storage/KXFile : Line 457"},
        {"read a closed file", [&] { closed.Read(buffer, 1, -1); },
         "Runtime Error : read : KX::File::Read : Utilities/Storage/KXFile : Line 484"},
        {"read a negative count", [&] { readOnly.Read(buffer, -1, -1); },
         "Runtime Error : read : KX::File::Read : Utilities/Storage/KXFile : Line 484"},
        {"write a closed file at an offset", [&] { closedForWriting.Write("x", 1, 0); },
         "Runtime Error : lseek : KX::File::Write : Utilities/Storage/KXFile : Line 592"},
        {"write a closed file", [&] { closedForWriting.Write("x", 1, -1); },
         "Runtime Error : write : KX::File::Write : Utilities/Storage/KXFile : Line 628"},
        {"size of a closed file", [&] { closed.GetLength(); },
         "Runtime Error : fstat : KX::File::GetLength : Utilities/Storage/KXFile : Line 122"},
    };
    // Each text must match exactly, including the function and source names it carries; the case
    // name marks which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(c.text, RuntimeErrorText(c.action)) << c.name;
    // Unlike Read, Write and GetLength, Seek on a closed file answers -1 instead of throwing.
    EXPECT_EQ(-1, closed.Seek(0, 0));
}

TEST(KXFile, DeleteOnCloseRemovesTheFileOnCloseAndOnDestruction)
{
    TestFolder folder;
    const std::wstring first = folder.WriteFile(L"first.tmp", "1");
    const std::wstring second = folder.WriteFile(L"second.tmp", "2");

    // With DeleteOnClose both an explicit Close and, below, the destructor remove the file from
    // the disk.
    File closing(S(first), String(), File::ReadOnly | File::DeleteOnClose);
    ASSERT_TRUE(closing.IsOpen());
    EXPECT_TRUE(FilesTest::PathExists(first));
    EXPECT_EQ(S_OK, closing.Close());
    EXPECT_FALSE(FilesTest::PathExists(first));
    EXPECT_FALSE(closing.IsOpen());

    {
        File destroyed(S(second), String(), File::ReadOnly | File::DeleteOnClose);
        ASSERT_TRUE(destroyed.IsOpen());
    }
    EXPECT_FALSE(FilesTest::PathExists(second));
}

TEST(KXFile, ASharedDescriptorIsClosedByItsLastHolder)
{
    TestFolder folder;
    const std::wstring path = folder.WriteFile(L"shared.tmp", "0123");

    // The original lives on the heap so it can be closed and deleted while its copy still holds
    // the shared descriptor; the file is removed only when the copy, its last holder, closes.
    auto* original = new File(S(path), String(), File::ReadOnly | File::DeleteOnClose);
    File copy(*original);
    EXPECT_EQ(S_OK, original->Close());
    EXPECT_TRUE(FilesTest::PathExists(path)) << "the copy still holds the descriptor";
    delete original;

    char buffer[4] = {};
    EXPECT_EQ(4, copy.Read(buffer, 4, 0)) << "the descriptor stays usable for the copy";
    EXPECT_EQ(S_OK, copy.Close());
    EXPECT_FALSE(FilesTest::PathExists(path));
}

TEST(KXFile, AssigningClosesTheFileThatWasHeld)
{
    TestFolder folder;
    const std::wstring first = folder.WriteFile(L"first.tmp", "1");
    const std::wstring second = folder.WriteFile(L"second.tmp", "22");

    File file(S(first), String(), File::ReadOnly | File::DeleteOnClose);
    File other(S(second), String(), File::ReadOnly);
    // Assignment closes the file held before, applying its DeleteOnClose, and then answers with
    // the other file's length and path.
    file = other;
    EXPECT_FALSE(FilesTest::PathExists(first)) << "the first file was closed and deleted";
    EXPECT_EQ(2, file.GetLength());
    EXPECT_TRUE(file.GetPath() == S(second));
}

TEST(KXFile, OpensAFileWithANonAsciiPath)
{
    TestFolder folder;
    const std::wstring name = L"Pr\u00fcfung \u65e5\u672c.bin";
    CreateDirectoryW((folder / L"\u00c4rger").c_str(), nullptr);
    const std::wstring sub = folder / L"\u00c4rger";
    ASSERT_TRUE(TestSystem::WriteWholeFile(sub + L"\\" + name, "xyz"));

    // Both the folder and the file name are outside ASCII, so the test needs the joined path to
    // open the right file.
    File file(S(sub), S(name), File::ReadOnly);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(3, file.GetLength());
}

TEST(KXFile, ASizeTheLengthCannotHoldIsAnErrorNotItsLowBits)
{
    const std::string fstatError = "Runtime Error : fstat : KX::File::GetLength : Utilities/Storage/KXFile : Line 122";
    const struct
    {
        const char* name;
        uint64_t size;
        std::string expected; // the length as text, or the error's text
    } cases[] = {
        {"the largest size that fits", 0x7FFFFFFF, "2147483647"},
        {"2 GiB, negative as a 32-bit number", 0x80000000, fstatError},
        {"4 GiB and 10 bytes, 10 in its low bits", TestSystem::kFourGiB + 10, fstatError},
    };
    TestFolder folder;
    for (const auto& c : cases) {
        // Sparse: the file takes no disk space.
        const std::wstring path = folder.WriteFile(L"large.bin", "0123456789");
        ASSERT_TRUE(TestSystem::SetFileLength(path, c.size)) << c.name;
        File file(S(path), String(), File::ReadOnly);
        ASSERT_TRUE(file.IsOpen()) << c.name;
        std::string answer;
        // The answer stays empty when GetLength throws, so the compared value is either the length
        // as text or the error's text.
        const std::string error = RuntimeErrorText([&] { answer = std::to_string(file.GetLength()); });
        EXPECT_EQ(c.expected, answer.empty() ? error : answer) << c.name;
    }
}
