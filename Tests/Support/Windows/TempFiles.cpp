/*
 * Builds the temporary paths and folders that tests use, and reads and writes whole files. Each
 * path joins the system's temporary folder, a stem, this process's id and a process-wide counter,
 * so no two calls give the same name. TempFile removes its file and side files when made, and
 * TempFolder empties and creates its folder when made and removes it when it goes.
 */
#include "TempFiles.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace TestSystem {

std::wstring TempPath(const std::wstring& stem, const std::wstring& suffix)
{
    // Atomic, so threads of one process still get distinct numbers; with stem "child-output" and
    // suffix ".txt" the first call gives "<temp>child-output-<pid>-1.txt".
    static std::atomic<unsigned> count{0};
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder) + stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++count) + suffix;
}

TempFile::TempFile(const std::wstring& stem, const std::wstring& suffix, std::vector<std::wstring> sideEndings)
    : mPath(TempPath(stem, suffix)), mSideEndings(std::move(sideEndings))
{
    // A file left by an earlier process that had the same id would otherwise be read as this
    // test's.
    Remove();
}

void TempFile::Remove() const
{
    DeleteFileW(mPath.c_str());
    for (const std::wstring& ending : mSideEndings)
        DeleteFileW((mPath + ending).c_str());
}

namespace {

// Removes the folder and everything in it, as far as it can.
void RemoveFolder(const std::filesystem::path& folder)
{
    // Errors are ignored, so the removal goes on past anything it cannot delete.
    std::error_code ignored;
    // A read-only file left by a test would stop the removal.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        SetFileAttributesW(entry.path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

TempFolder::TempFolder(const std::wstring& stem) : mPath(TempPath(stem))
{
    const std::filesystem::path folder(mPath);
    RemoveFolder(folder);
    // This overload throws when the folder cannot be made.
    std::filesystem::create_directories(folder);
    // What could not be removed would be read as this test's own files.
    if (!std::filesystem::is_empty(folder))
        throw std::runtime_error("a test folder that was left behind cannot be emptied");
}

TempFolder::~TempFolder()
{
    RemoveFolder(std::filesystem::path(mPath));
}

std::wstring TempFolder::WriteFile(const std::wstring& name, const std::string& bytes) const
{
    const std::wstring path = *this / name;
    WriteWholeFile(path, bytes);
    return path;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char chunk[4096];
    DWORD got = 0;
    bool ok = true;
    // Ends at a failed read or a read of 0 bytes, which is the file's end; only a failure answers
    // false, and the bytes read before it stay.
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    return ok;
}

std::string ReadWholeFile(const std::wstring& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    // No sharing, and an existing file is cut to nothing first.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure.
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

bool SetFileLength(const std::wstring& path, uint64_t length)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(length);
    // Setting the end at the pointer shortens or lengthens the file.
    const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

} // namespace TestSystem
