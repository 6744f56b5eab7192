#pragma once

// The commands of the active map that open dialogs or reach other programs: its properties,
// password and spelling language, the project reports, the XML and project exports, the
// task-list export and synchronisation.
// They act on the map but belong above it, so the document shows no dialog of its own.

#include <afxwin.h>

#include <functional>

class CMindMapDoc;

class CMapCommands : public CCmdTarget
{
public:
    /// `activeDocument` answers the map the commands act on at the time, or null.
    explicit CMapCommands(std::function<CMindMapDoc*()> activeDocument);

    /// Has the project-planning application turn the project file into Project XML and reads
    /// that into the (new) map. 1 imported, 0 not; a failing call throws _com_error.
    static int ImportMSProject(CMindMapDoc& document, CString path);
    /// Reads a task folder the user picks into the (new) map under a "Tasks" main topic and
    /// remembers the folder. False when there was no folder or the user cancelled.
    static bool ImportOutlook(CMindMapDoc& document);

    /// Without an active map no command here is handled, so the framework disables them.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    afx_msg void OnDocProperties();
    afx_msg void OnSetPassword();
    afx_msg void OnSpellingLanguage();
    afx_msg void OnHtmlProjectReports();
    afx_msg void OnXmlExport();
    afx_msg void OnMSProjectExport();
    afx_msg void OnUpdateMSProjectExport(CCmdUI* pCmdUI);
    afx_msg void OnOutlookExport();
    afx_msg void OnUpdateOutlookExport(CCmdUI* pCmdUI);
    afx_msg void OnOutlookSynchronize();
    afx_msg void OnUpdateOutlookSynchronize(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    CMindMapDoc& Document() const { return *m_pDocument; }

    std::function<CMindMapDoc*()> m_activeDocument;
    CMindMapDoc* m_pDocument = nullptr; // the active map while a command runs
};
