// The tests' temporary folders (Support/Windows/TempFiles.h): Wine hands a
// process id out again once its process has ended, so the path a test gets
// may hold what an earlier process of that id left there.
#include "Support/Windows/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The path the next TempPath(stem) of this process gives: the one it gave
// last with the count one higher.
std::wstring NextTempPath(const std::wstring& stem)
{
    const std::wstring last = TestSystem::TempPath(stem);
    const size_t dash = last.rfind(L'-');
    return last.substr(0, dash + 1) + std::to_wstring(std::stoul(last.substr(dash + 1)) + 1);
}

TEST(TempFolderTest, WhatAnEarlierProcessLeftAtItsPathIsGoneBeforeTheTestGetsIt)
{
    const std::wstring leftOver = NextTempPath(L"TempFolderTests");
    ASSERT_TRUE(CreateDirectoryW(leftOver.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((leftOver + L"\\Inner").c_str(), nullptr));
    ASSERT_TRUE(TestSystem::WriteWholeFile(leftOver + L"\\Settings.ini", "[Recent]\r\n0=a\r\n"));
    ASSERT_TRUE(TestSystem::WriteWholeFile(leftOver + L"\\Inner\\Locked.txt", "read-only"));
    ASSERT_TRUE(SetFileAttributesW((leftOver + L"\\Inner\\Locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    {
        TestSystem::TempFolder folder(L"TempFolderTests");
        ASSERT_EQ(leftOver, folder.Path());
        EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(folder.Path())));
        TestSystem::WriteWholeFile(folder / L"Own.txt", "own");
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(leftOver)));
}

} // namespace
