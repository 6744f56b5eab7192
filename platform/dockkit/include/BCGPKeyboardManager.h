#pragma once

#include "BCGPGlobals.h"

/// The frames' accelerator tables: the texts of a command's keys for menus, and the tables kept in
/// the workspace's profile.
class DOCKKIT_EXPORT CBCGPKeyboardManager : public CObject
{
public:
    CBCGPKeyboardManager();
    ~CBCGPKeyboardManager() override;

    /// The frame's (or the main frame's) accelerator table under the profile section.
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, CFrameWnd* pDefaultFrame = nullptr);
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, CFrameWnd* pDefaultFrame = nullptr);
    /// Gives the frame (or the template) a new accelerator table.
    BOOL UpdateAcellTable(CMultiDocTemplate* pTemplate, LPACCEL lpAccel, int nSize,
                          CFrameWnd* pDefaultFrame = nullptr);
    void ResetAll();
    /// The text of the first key of the command ("Ctrl+S"), searched in the frame's table and
    /// then in the main frame's; FALSE when the command has no key.
    static BOOL FindDefaultAccelerator(UINT uiCmd, CString& str, CFrameWnd* pWndFrame,
                                       BOOL bIsDefaultFrame);
    static CString FormatKey(const ACCEL& accel);
    static BOOL IsKeyPrintable(UINT nChar);
    static void ShowAllAccelerators(BOOL bShowAll = TRUE, LPCTSTR lpszDelimiter = nullptr);
    static BOOL IsShowAllAccelerators() { return m_bAllAccelerators; }

protected:
    static BOOL m_bAllAccelerators;
};

extern DOCKKIT_EXPORT CBCGPKeyboardManager* g_pKeyboardManager;
