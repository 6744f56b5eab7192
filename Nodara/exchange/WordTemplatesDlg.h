#pragma once

#include <Tools/ImageListBox.h>
#include <winext/EDialog.h>

#include <afxwin.h>

#include <vector>

class CWordExport;

/// The Templates page of the advanced Word export: the installation's templates with their
/// previews, or a template of the person's own.
class CWordTemplatesDlg : public EDialog
{
public:
    struct Entry
    {
        CString name;
        CString path;
    };

    CWordTemplatesDlg(CWordExport* pSettings, CWnd* pParent);
    ~CWordTemplatesDlg() override;

    /// The depth of the exported tree plus one; -1 when unknown.
    void SetDepth(int nDepthPlusOne) { m_nDepth = nDepthPlusOne; }
    /// False for the templates whose own headings carry no numbers.
    bool IsNumberingAllowed() const { return m_bNumberingAllowed; }

    BOOL OnInitDialog() override;
    /// Writes the chosen template into the settings and the profile.
    void Apply();

    /// The templates a Templates.ini of `wordFolder` lists for the language, in its order; the
    /// entry standing for the level templates resolves by the depth.
    static std::vector<Entry> ReadTemplateList(const CString& wordFolder, const CString& language,
                                               int nDepthPlusOne);
    static bool AllowsNumbering(const CString& path);
    /// The entry with that path, compared without regard to case; -1 when none has it.
    static int FindTemplate(const std::vector<Entry>& entries, const CString& path);

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnUseOwnTemplate();
    afx_msg void OnBrowse();
    afx_msg void OnListSelect(NMHDR* pHeader, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Select(int nIndex);
    void EnableOwnTemplate(bool bEnable);
    void Layout(int cx, int cy);

    CWordExport* m_pSettings;
    CImageListBox m_list;
    std::vector<Entry> m_entries;
    int m_nDepth = -1;
    bool m_bNumberingAllowed = true;
};
