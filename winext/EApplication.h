#pragma once

#include <afxwin.h>
#include <winext_export.h>

/// The application object of the program and of every library that carries one: a profile
/// read from the user's registry with the machine's as fallback, a language library that
/// serves the module's resources, event sounds, and a switch for message pre-translation.
class WINEXT_EXPORT EApplication : public CWinApp
{
    DECLARE_DYNCREATE(EApplication)
public:
    ~EApplication() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// The folder of the module that holds this object, ending in a separator.
    virtual CString GetApplicationDir();
    /// Makes entry the profile name, so that the program and its libraries share one entry.
    virtual void SetAppRegEntry(LPCTSTR entry);
    /// Plays what the user's sound scheme assigns to the event, if anything.
    virtual void PlaySoundA(LPCTSTR event, DWORD flags);
    /// FALSE turns message pre-translation, and with it the accelerators, off.
    virtual void EnableAccelerator(BOOL enable);
    /// The user's text, or the machine's when the user's is missing or empty.
    CString GetProfileStringA(LPCTSTR section, LPCTSTR entry,
                              LPCTSTR defaultText = nullptr) override;
    /// The user's number, or the machine's when the user's is missing or equals nDefault.
    UINT GetProfileIntA(LPCTSTR section, LPCTSTR entry, int nDefault) override;
    /// The section's key with read access, the user's first; null when neither exists. The
    /// caller closes it.
    virtual HKEY GetProfileKey(LPCTSTR section);
    /// "Lan" + the profile's "Language" beside the module's file, or empty without one.
    virtual CString GetLanguageDir();

protected:
    explicit EApplication(LPCTSTR appName = nullptr);

    /// Loads <language folder>/<name>.DLL and serves this module's resources from it; stays
    /// on the module's own resources when there is no language or the library will not load.
    virtual void InitLanguageModule(LPCTSTR name);

    HMODULE m_hLanguageModule = nullptr;
    BOOL m_bAcceleratorsEnabled = TRUE;

private:
    CString GetProfilePath(LPCTSTR section) const;
    void FreeLanguageModule();

    HINSTANCE m_hReplacedResources = nullptr;
};
