#pragma once

#include <afxstr.h>

class COverViewPageDialog;
class CPropertyPageDlg;
class CTaskRelation;
class CTEditWnd;
class CWnd;

/// What a map document asks of the application object. The application installs itself
/// with SetDocumentApp at start-up; until then a stand-in answers from the framework's
/// application profile and the logon name, with no new-map template and no password.
class IDocumentApp
{
public:
    virtual ~IDocumentApp() = default;

    /// The file the next new map is opened from.
    virtual CString GetNewDocumentTemplate() = 0;
    virtual void SetNewDocumentTemplate(const CString& path) = 0;
    /// The user's display name, else the logon name.
    virtual CString GetCurrentUserName() = 0;
    virtual CString GetProfileString(const char* pszSection, const char* pszEntry,
                                     const char* pszDefault) = 0;
    virtual int GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) = 0;
    /// Copies a binary value of exactly `nSize` bytes; false, with `pData` untouched, when the
    /// profile has none of that size.
    virtual bool GetProfileBinary(const char* pszSection, const char* pszEntry, void* pData,
                                  unsigned int nSize);
    /// The options' print footer: font text, format and alignment; left alone when the
    /// options have none.
    virtual void GetHeaderFooterDefaults(CString& font, CString& format, int& nAlignment) = 0;
    /// The main window, or null.
    virtual CWnd* GetMainWnd() = 0;
    /// Tells the person what a map's load, save or command came to, or asks them, in the
    /// program's message box (`nType` as for one); the button pressed. The document shows
    /// nothing itself: the application decides how a message reaches the person.
    virtual int ShowMessage(const CString& text, unsigned int nType);
    /// The framework's prompt `nIDPrompt` (a string resource), told the same way.
    int ShowMessage(UINT nIDPrompt, unsigned int nType);
    /// The same with a caption of its own in place of the program's name.
    virtual int ShowMessage(const CString& text, const CString& caption, unsigned int nType);
    /// Asks for the password of the map `documentName`; false when cancelled.
    virtual bool AskPassword(const CString& documentName, CString& password) = 0;
    /// The framework's File New: a new map from GetNewDocumentTemplate, no questions.
    virtual void RunFileNew() = 0;
    /// Asks whether the map's task list may become a project plan for the Gantt view; false
    /// keeps the map as it is, which is the answer when no one can be asked.
    virtual bool ConfirmGanttConversion() { return false; }
    /// How planning resolves a predecessor link to a summary task, which it cannot keep.
    enum SummaryLinkChoice {
        LINK_REMOVE = 0,
        LINK_TO_FINISH_TO_START = 1,
        LINK_TO_START_TO_START = 2
    };
    /// Asks the person how to resolve `link`; without anyone to ask, the choice stored in the
    /// options ("Options", "DefaultResolveLinkType") answers.
    virtual SummaryLinkChoice ResolveLinkToSummary(CTaskRelation& link);
    /// The main frame's properties panel, which shows the merged properties; null without one.
    virtual CPropertyPageDlg* GetPropertiesPanel() { return nullptr; }
    /// The rich-text editor, never shown, that notes are converted and searched in; null
    /// without one.
    virtual CTEditWnd* GetHiddenTextEditor() { return nullptr; }
    /// The main frame's overview panel; null without one.
    virtual COverViewPageDialog* GetOverviewPanel() { return nullptr; }
    /// Has the main frame refresh its panels for the active map by flag bits (0xFFFF: all);
    /// nothing without a frame.
    virtual void UpdatePanels(unsigned int nFlags) { (void)nFlags; }
    /// One line of the program's log, when it keeps one.
    virtual void Log(const CString& line) { (void)line; }
};

/// The installed application, or the stand-in.
IDocumentApp& GetDocumentApp();
/// Null puts the stand-in back. The caller keeps ownership.
void SetDocumentApp(IDocumentApp* pApp);

/// A text of the program's string table: the language module's when it has it, else the
/// program's own.
CString LoadDocumentString(unsigned int nID);
