#pragma once

#include "BCGPGlobals.h"

class CBCGPContextMenuManager;
class CBCGPKeyboardManager;
class CBCGPMouseManager;
class CBCGPShellManager;

/// The kit's part of the application object: where its layouts live in the profile (the registry
/// base, a section below the application's key) and the program-wide managers.
class DOCKKIT_EXPORT CBCGPWorkspace
{
public:
    explicit CBCGPWorkspace(BOOL bResourceSmartUpdate = FALSE);
    virtual ~CBCGPWorkspace();
    CBCGPWorkspace(const CBCGPWorkspace&) = delete;
    CBCGPWorkspace& operator=(const CBCGPWorkspace&) = delete;

    /// The workspace of the running program (the application object), or null.
    static CBCGPWorkspace* GetCurrent();

    /// The section every saved layout goes under; the previous one.
    LPCTSTR SetRegistryBase(LPCTSTR lpszSectionName = nullptr);
    LPCTSTR GetRegistryBase() const { return m_strRegSection; }
    /// The registry base + "\" + lpszSectionName.
    CString GetRegSectionPath(LPCTSTR lpszSectionName = "") const;

    BOOL InitContextMenuManager();
    BOOL InitKeyboardManager();
    BOOL InitMouseManager();
    BOOL InitShellManager();
    CBCGPContextMenuManager* GetContextMenuManager();
    CBCGPKeyboardManager* GetKeyboardManager();
    CBCGPMouseManager* GetMouseManager();
    CBCGPShellManager* GetShellManager();

    /// The frame's bars (place, visibility, sizes), its keyboard table and the mouse commands, read
    /// from or written under the registry base.
    virtual BOOL LoadState(CFrameWnd* pFrame, LPCTSTR lpszSectionName = nullptr);
    virtual BOOL SaveState(CFrameWnd* pFrame, LPCTSTR lpszSectionName = nullptr);
    /// Forgets everything saved under the registry base.
    BOOL CleanState(LPCTSTR lpszSectionName = nullptr);
    BOOL IsStateExists(LPCTSTR lpszSectionName = nullptr) const;
    BOOL IsResourceSmartUpdate() const { return m_bResourceSmartUpdate; }

    // Hooks for the program
    virtual void PreLoadState() {}
    virtual void LoadCustomState() {}
    virtual void PreSaveState() {}
    virtual void SaveCustomState() {}

protected:
    CString m_strRegSection;
    BOOL m_bResourceSmartUpdate = FALSE;
    BOOL m_bLoadingState = FALSE;

    static CBCGPWorkspace* m_pCurrent;
};
