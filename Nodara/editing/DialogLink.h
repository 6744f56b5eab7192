#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>

class CMindMapBaseDoc;
class CObjectLink;

/// Gives an object a link to a file, a folder, a web page or an e-mail address, or none, and
/// a name. The kind of a target handed in is told from its text; the link object is made in
/// the document's table for the caller.
class CDialogLink : public CDialog
{
public:
    // The kinds of link.
    static constexpr int kNone = 0;
    static constexpr int kFile = 1;
    static constexpr int kUrl = 2;
    static constexpr int kUnsupported = 3;
    static constexpr int kEmail = 4;
    static constexpr int kFolder = 5;

    /// `pDocument` may be null for callers that only want the target and its kind.
    CDialogLink(CMindMapBaseDoc* pDocument, CWnd* pParent);

    void SetCaption(const CString& caption) { m_strCaption = caption; }
    void SetName(const CString& name) { m_strName = name; }
    const CString& GetName() const { return m_strName; }
    /// A name that is not editable shows in a disabled box.
    void SetNameEditable(bool bEditable) { m_bNameEditable = bEditable; }
    /// The link being edited: the dialog opens on its kind, target and flags. Not owned.
    void SetExistingLink(CObjectLink* pLink) { m_pExistingLink = pLink; }
    /// Cleared: without a link given the dialog opens on "No link", not on the kind last chosen.
    void SetAllowKindFromProfile(bool bAllow) { m_bKindFromProfile = bAllow; }
    bool GetCopy() const { return m_bCopy; }
    bool GetNewWindow() const { return m_bNewWindow; }
    /// Kind -1 tells the kind from the text: "file://", "mailto:", else what the file system
    /// holds there (nothing: a web address).
    void SetLinkTarget(const CString& target, int nKind);
    const CString& GetLinkTarget() const { return m_strTarget; }
    int GetKind() const { return m_nKind; }
    /// After OK: the link object of the kind chosen, owned by the document's table; null for
    /// no link or without a document.
    CObjectLink* CreateObjectLink();
    /// The target as an address: "file://" or "mailto:" before a file or mail target.
    CString GetLinkAddress() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnKindClicked(UINT nID);
    afx_msg void OnNameChanged();
    afx_msg void OnBrowse();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    void ShowKind(int nKind);

    CNewIconButton m_helpButton;
    CMindMapBaseDoc* m_pDocument;
    CString m_strCaption;
    CString m_strName;
    CString m_strTarget;
    int m_nKind = -1;
    bool m_bTargetPreset = false;
    bool m_bNameEditable = true;
    bool m_bKindFromProfile = true;
    bool m_bCopy = false;
    bool m_bNewWindow = false;
    CObjectLink* m_pExistingLink = nullptr;
};
