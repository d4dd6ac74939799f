// KX::MFCFrameworkAppBase: what the framework's WinMain needs of the MFC
// application object without knowing the program's application class: the
// objects that start-up made (control factory, framework strings, GDI+), the
// locale of all text and the single-instance decision.
#pragma once

#include "MfcLite/WinApp.h"
#include "ObjectBase/RCPtr.h"
#include "ObjectBase/ResultCodes.h"
#include "System/UncaughtException.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <memory>

namespace KX {

class LControlFactory;
class LStringTable;
class SplashThread;

class MFCFrameworkAppBase : public CWinApp
{
public:
    using String = StringT<wchar_t, char>;

    MFCFrameworkAppBase();
    ~MFCFrameworkAppBase() override;

    // The language of all user-visible text.
    int32_t GetLocaleId() const { return mLocaleId; }
    void SetLocaleId(int32_t localeId) { mLocaleId = localeId; }
    bool IsFirstInstance() const { return mFirstInstance; }
    const RCPtr<LControlFactory>& GetControlFactory() const { return mControlFactory; }
    const RCPtr<LStringTable>& GetStringTable() const { return mStringTable; }

    // The end of the framework's WinMain: the control factory, the string
    // table and the registered fonts released, then GDI+ shut down.
    void ReleaseStartupObjects();

    // The running program's MFC application object, or null.
    static MFCFrameworkAppBase* GetInstance();

    // The splash screen while one runs, else null.
    SplashThread* GetSplash() const { return mSplash.get(); }

    // Whether the command line (what follows the program's name) starts a
    // run that no person watches, such as one whose exit code an installer
    // reads: the program's application class decides. None by default.
    virtual bool IsUnattendedRun(const String& commandLine) const;
    // Whether this run, by the command line that AfxWinInit kept, is
    // unattended. Such a run shows no start-up error box: its text goes to
    // the standard error stream and the debug output only, and the run ends
    // at once.
    bool IsUnattended() const { return IsUnattendedRun(String(m_lpCmdLine ? m_lpCmdLine : L"")); }

protected:
    // The start-up error box: the built-in texts, or the string table's
    // "STARTUP_ERROR" and "STARTUP_ERROR_CAPTION" where it has them. The
    // text always goes to the standard error stream too; an unattended run
    // shows no box.
    void ShowStartupError();
    // GDI+, the control factory with its documents, the single instance.
    // FALSE for a second instance, which handed its command line to the
    // running one and said so (ReportHandOver). Throws on a failure to load
    // the documents. The unique name must live as long as the process: the
    // program-wide pointer keeps its text.
    BOOL StartApplication(const String& productName, const String& uniqueAppName);
    // Hands the command line to the running instance's main window.
    static void HandOverCommandLine(HWND mainWindow);
    // Says on the standard error stream (and the debug output), in one line,
    // that the program runs already with its window and that this run,
    // which handed its command line over, did nothing.
    static void ReportHandOver(const String& productName);
    // The splash screen for an image file (none for an empty path, an
    // undecodable image, or while one runs), animated from 0 to 100 over 8
    // seconds.
    void StartSplash(const String& imagePath);
    // The bar at 100, then the splash stopped and deleted.
    void StopSplash();

    RCPtr<LControlFactory> mControlFactory;
    RCPtr<LStringTable> mStringTable;
    std::unique_ptr<SplashThread> mSplash; // the splash screen, when one runs
    bool mFirstInstance = true;
    ULONG_PTR mGdiplusToken = 0;
    int32_t mLocaleId = 0;
};

// The framework's WinMain: MFC start-up (which keeps `commandLine`, the text
// after the program's name), the locale (-1: the user's default, low 16
// bits), InitApplication, InitInstance and Run, then the clean-up;
// answers the program-wide exit code. An exception that leaves Run, or that
// a window procedure kept and no loop threw again before Run returned, is
// reported (standard error and debug output) and ends the program with
// kUncaughtExceptionExitCode, as does one on any other thread
// (System/UncaughtException.h, whose last line this installs); a failed InitApplication (other than a second
// instance's hand-over) or InitInstance ends it with
// kStartupFailureExitCode. Neither is ever a status answer (1 to 5).
int FrameworkWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand,
                     int32_t localeId);

constexpr int32_t kStartupFailureExitCode = 255;

} // namespace KX
