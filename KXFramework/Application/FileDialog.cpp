/*
 * Shows the system open-file dialog and keeps what it returned. Each dialog object owns a Record
 * holding the OPENFILENAMEW structure and the strings its pointers refer to. The constructor fills
 * the fields that stay fixed, ShowOpenDialog points the rest at its buffers and arguments for one
 * call and clears them again, and the getters read the record afterwards. The dialog function is a
 * static that every dialog object shares and that SetOpenFunction can swap.
 */
#include "Application/FileDialog.h"

#include "Application/FrameworkApp.h"
#include "MfcLite/KeptException.h"
#include "Utilities/Storage/KXFile.h"

#include <objbase.h>

namespace KX {

namespace {

constexpr DWORD kInitialFlags = OFN_EXPLORER | OFN_ENABLESIZING;
constexpr DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_READONLY;

// Called by every ShowOpenDialog of every dialog object.
LFileDialog::OpenFunction sOpenFunction = GetOpenFileNameW;

} // namespace

struct LFileDialog::Record
{
    OPENFILENAMEW dialog{};
    String file;
    String fileTitle;
    String initialFolder;
    StringArrayT chosenFiles;
};

KXRESULT LFileDialog::Create(RCPtr<LFileDialog>& out, const String& initialFolder)
{
    out = RCPtr<LFileDialog>(new LFileDialog(initialFolder));
    return S_OK;
}

LFileDialog::LFileDialog(const String& initialFolder) : mRecord(std::make_unique<Record>())
{
    // Only a successful CoInitialize (S_OK or S_FALSE) is balanced by CoUninitialize in the
    // destructor.
    mComInitialized = SUCCEEDED(CoInitialize(nullptr));
    mRecord->initialFolder = initialFolder;
    OPENFILENAMEW& dialog = mRecord->dialog;
    // The structure of this build: 152 bytes on x64 (the dialog refuses any
    // other size).
    dialog.lStructSize = sizeof(OPENFILENAMEW);
    // The owner is the running application's active root window, or none while no application
    // object exists.
    dialog.hwndOwner = LFrameworkApp::sInstance ? LFrameworkApp::sInstance->GetActiveRootWindowHandle() : nullptr;
    dialog.nMaxFile = kBufferSize;
    dialog.nMaxFileTitle = kBufferSize;
    // Points into the record's string, so it must be repointed whenever that string is reassigned,
    // as happens after each successful choice.
    dialog.lpstrInitialDir = mRecord->initialFolder.GetData();
    dialog.Flags = kInitialFlags;
}

LFileDialog::~LFileDialog()
{
    // The record and its buffers go before COM is uninitialized.
    mRecord.reset();
    if (mComInitialized)
        CoUninitialize();
}

LFileDialog::OpenFunction LFileDialog::SetOpenFunction(OpenFunction function)
{
    const OpenFunction previous = sOpenFunction;
    // A null function restores GetOpenFileNameW; the previous one is returned so the caller can
    // put it back.
    sOpenFunction = function ? function : GetOpenFileNameW;
    return previous;
}

// Turns "Images|*.png" into "Images\0*.png\0\0": each '|' becomes a NUL and two NULs are appended,
// so the list ends with an empty string whether or not the filter ends with '|'.
std::wstring LFileDialog::MakeSystemFilter(const String& filter)
{
    std::wstring system(filter.GetData(), static_cast<size_t>(filter.GetLength()));
    system.append(2, L'\0');
    for (wchar_t& character : system) {
        if (character == L'|')
            character = L'\0';
    }
    return system;
}

KXRESULT LFileDialog::ShowOpenDialog(const String& filter, const String& defaultExtension, const String& title,
                                     bool multipleSelection)
{
    Record& record = *mRecord;
    OPENFILENAMEW& dialog = record.dialog;
    record.chosenFiles.SetCount(0);
    record.file.Empty();
    record.fileTitle.Empty();
    dialog.lpstrFile = record.file.Lock(kBufferSize);
    dialog.lpstrFileTitle = record.fileTitle.Lock(kBufferSize);
    dialog.lpstrFile[0] = 0;
    dialog.lpstrFileTitle[0] = 0;
    // The converted filter lives only until this method returns, which is why lpstrFilter is
    // cleared before the end.
    const std::wstring systemFilter = MakeSystemFilter(filter);
    dialog.lpstrFilter = systemFilter.c_str();
    dialog.lpstrDefExt = defaultExtension.GetData();
    dialog.lpstrTitle = title.GetData();
    // Each call says for itself whether several files may be chosen.
    dialog.Flags |= kOpenFlags;
    if (multipleSelection)
        dialog.Flags |= OFN_ALLOWMULTISELECT;
    else
        dialog.Flags &= ~static_cast<DWORD>(OFN_ALLOWMULTISELECT);

    const bool chosen = sOpenFunction(&dialog) != FALSE;
    // The dialog ran its own loop: a handler of the program's windows that
    // failed meanwhile ends this choice too, before anything acts on it.
    AfxRethrowKeptException();
    if (chosen) {
        const wchar_t* buffer = dialog.lpstrFile;
        if (!multipleSelection) {
            record.initialFolder = GetFolderPart(String(buffer));
        } else {
            // Several files: the folder, then each name, each with its NUL,
            // and an empty string at the end. One file: its full path alone.
            record.initialFolder = String(buffer);
            // The index just past the first NUL; an empty string there means a single full path
            // was returned.
            int32_t position = static_cast<int32_t>(wcsnlen(buffer, kBufferSize)) + 1;
            if (position < kBufferSize && buffer[position] != 0) {
                // Stops at the terminating empty string or at the end of the buffer.
                while (position < kBufferSize - 1 && buffer[position] != 0) {
                    const int32_t length = static_cast<int32_t>(wcsnlen(buffer + position, kBufferSize - position));
                    String name;
                    name.Assign(buffer + position, length);
                    String path = record.initialFolder;
                    path += String(L"\\");
                    path += name;
                    record.chosenFiles.InsertItem(record.chosenFiles.GetCount(), path);
                    position += length + 1;
                }
            } else {
                record.chosenFiles.InsertItem(record.chosenFiles.GetCount(), String(buffer));
                record.initialFolder = GetFolderPart(String(buffer));
            }
        }
        dialog.lpstrInitialDir = record.initialFolder.GetData();
    }
    // Every pointer into the buffers, arguments and filter is cleared before those are unlocked or
    // destroyed, so the structure keeps no dangling pointer between calls.
    dialog.lpstrFilter = nullptr;
    dialog.lpstrDefExt = nullptr;
    dialog.lpstrTitle = nullptr;
    dialog.lpstrFile = nullptr;
    dialog.lpstrFileTitle = nullptr;
    record.file.Unlock();
    record.fileTitle.Unlock();
    if (!chosen)
        record.file.Empty();
    // A cancelled dialog and a failed one both give E_FAIL.
    return chosen ? S_OK : E_FAIL;
}

LFileDialog::String LFileDialog::GetFileName() const
{
    return mRecord->file;
}

const StringArrayT& LFileDialog::GetChosenFiles() const
{
    return mRecord->chosenFiles;
}

const LFileDialog::String& LFileDialog::GetInitialFolder() const
{
    return mRecord->initialFolder;
}

} // namespace KX
