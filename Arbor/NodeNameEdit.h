#pragma once

#include <afxwin.h>
#include <arbor_export.h>

class CArborNode;

/// Renames a tree node in place. Enter or a focus loss gives the node the text, Escape its old
/// name; the editor then closes and deletes itself. Make it with new.
class ARBOR_EXPORT CNodeNameEdit : public CEdit
{
public:
    static constexpr UINT ControlId = 0x9999;

    CNodeNameEdit();
    ~CNodeNameEdit() override;

    /// Opens over the node's name in parent; always nonzero.
    BOOL Create(CWnd* pParent, CArborNode* pNode);
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PostNcDestroy() override;
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void Commit();

    CArborNode* m_pNode = nullptr; // must outlive the editor
    bool m_bActive = false;
    CString m_sOldName;
    CFont m_font;
};
