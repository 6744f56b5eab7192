#include "NodeNameEdit.h"

#include "ArborNode.h"

BEGIN_MESSAGE_MAP(CNodeNameEdit, CEdit)
ON_WM_KILLFOCUS()
ON_WM_TIMER()
END_MESSAGE_MAP()

CNodeNameEdit::CNodeNameEdit() = default;

CNodeNameEdit::~CNodeNameEdit()
{
    m_font.DeleteObject();
}

BOOL CNodeNameEdit::Create(CWnd* pParent, CArborNode* pNode)
{
    m_pNode = pNode;
    CRect bounding = pNode->GetBoundingRect();
    CRect r = pNode->GetTextRect(&bounding);
    pNode->ConvertToClient(r);
    if (r.Width() < 100)
        r.right = r.left + 100;
    else
        r.right += 20;
    r.top -= 2;
    r.bottom += 2;
    CEdit::Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r, pParent, ControlId);
    m_bActive = false;
    m_sOldName = pNode->GetNodeName();
    SetWindowText(m_sOldName.IsEmpty() ? CString(" ") : m_sOldName);
    pNode->CreateFontA(m_font);
    SetFont(&m_font);
    SetSel(0, -1);
    SetFocus();
    // The click that opened the editor gives the focus back to the list right away; the timer
    // takes it back, and the focus loss in between must not close the editor.
    SetTimer(ControlId, 10, nullptr);
    return TRUE;
}

void CNodeNameEdit::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ControlId) {
        KillTimer(ControlId);
        m_bActive = true;
        SetFocus();
    }
    CEdit::OnTimer(nIDEvent);
}

void CNodeNameEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    if (m_bActive)
        Commit();
}

void CNodeNameEdit::Commit()
{
    m_bActive = false;
    KillTimer(ControlId);
    CString text;
    GetWindowText(text);
    m_pNode->SetNodeName(text);
    if (CWnd* parent = GetParent())
        parent->Invalidate(TRUE);
    DestroyWindow();
}

BOOL CNodeNameEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        KillTimer(ControlId);
        if (pMsg->wParam == VK_ESCAPE)
            SetWindowText(m_sOldName);
        // Closing commits the text, as the focus loss that comes with it would; within the
        // first moments nothing is committed.
        if (m_bActive)
            Commit();
        else
            DestroyWindow();
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CNodeNameEdit::PostNcDestroy()
{
    delete this;
}
