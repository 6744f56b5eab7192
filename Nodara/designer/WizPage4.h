#pragma once

#include "WizPageBase.h"

#include <Vault/Factory.h>

#include <memory>
#include <vector>

class CBaseNode;
class CPageDefinitionGenerator;
class CPageDisplayGenerator;
class CPOM;
class CStorageManager;

/// The wizard's "Preview" page: the chosen template, customised and handed to the caller.
class CWizPage4 : public CWizPageBase
{
public:
    CWizPage4();
    ~CWizPage4() override;

    enum class FileRead {
        Read,
        NotOpened,  // no file, or not the storage dialect
        NoTemplate, // no template root, or one without a page
    };
    /// Reads a template file into `table`; `pTemplate` is its root when Read, else null.
    static FileRead ReadTemplateFile(const CString& path, CPOM& table,
                                     CPageDefinitionGenerator*& pTemplate);

    /// False, after a message, when the file cannot be read or holds no usable template.
    bool LoadTemplateFromFile(const CString& path);
    /// Reads a copy of the template in `pStorage`, which stays unchanged; false without one.
    bool LoadTemplateFromStorage(CStorageManager* pStorage);
    void SetRootNode(CNode* pNode) override;
    /// Writes the template into the storage given by SetStorageManager; false, with that
    /// storage unchanged, when the template cannot be written.
    bool CommitTemplate();

    /// Puts the map's names into a drawable copy: the bars' titles and links, the tree and
    /// level lists, the content area's title; the page sized to the page width.
    void FillPreviewContent(CPageDisplayGenerator* pCopy);
    /// The drawable copy the preview paints; null without a template.
    CPageDisplayGenerator* GetDrawableCopy() const { return m_pDrawable; }

    /// Saves the template as a user template at `target` in the user template folder: the
    /// files it refers to copied beside it (renamed on a clash, an identical one reused), its
    /// thumbnail written. False, after a message, when the file cannot be written; a file
    /// already at `target` then stays as it was.
    bool SaveUserTemplate(const CString& target);

    /// Where the thumbnail of the committed template goes.
    void SetUserTemplateFolder(const CString& folder) { m_userFolder = folder; }
    /// Where the content area's button styles are looked for.
    void SetButtonFolder(const CString& folder) { m_buttonFolder = folder; }
    void SetPageWidth(int nWidth) { m_nPageWidth = nWidth; }
    int GetPageWidth() const { return m_nPageWidth; }
    void SetWebExport(bool bWebExport) { m_bWebExport = bWebExport; }
    CPageDefinitionGenerator* GetTemplate() const { return m_pTemplate; }
    const CString& GetMapTitle() const { return m_mapTitle; }
    const std::vector<CBaseNode*>& GetSubNodes() const { return m_subNodes; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnPreviewDblClk();
    afx_msg void OnCustomizeAll();
    afx_msg void OnGeneral();
    afx_msg void OnTopBar();
    afx_msg void OnSideBar();
    afx_msg void OnContentArea();
    afx_msg void OnFullSizePreview();
    afx_msg void OnSaveTemplate();
    DECLARE_MESSAGE_MAP()

private:
    void DropTemplate();
    /// A clone of the template made of the drawable classes, in the template's table, filled
    /// with the map's names; null when it cannot be made.
    CPageDisplayGenerator* CloneDrawable();
    /// Replaces the drawable copy by a fresh one with the map's names, and repaints.
    void MakeDrawableCopy();
    /// The first template root of `pStorage`; null when it has none or it has no page.
    static CPageDefinitionGenerator* UsableTemplate(CStorageManager* pStorage);
    void EnableBarButtons();
    /// A double click at `point` of the preview control opens the dialog of the bar or the
    /// content area under it.
    void OpenDialogAt(CPoint point);
    /// Presses the page's button `nID` when it is enabled.
    void PressIfEnabled(int nID);

    std::vector<CBaseNode*> m_subNodes;
    CString m_mapTitle;
    CString m_userFolder;
    CString m_buttonFolder;
    int m_nPageWidth = 800;
    bool m_bWebExport = false;
    CFactory m_plainFactory;
    CFactory m_displayFactory;
    std::unique_ptr<CPOM> m_pTable;
    CPageDefinitionGenerator* m_pTemplate = nullptr; // lives in m_pTable
    CPageDisplayGenerator* m_pDrawable = nullptr;    // lives in m_pTable
};
