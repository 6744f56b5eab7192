/*
 * Runs a modal popup around one text field and keeps the edited text in m_text. OnInitDialog
 * places the popup, creates the field and fills it, and OnEditChange copies later edits back. In
 * numeric mode PreTranslateMessage passes typed characters through FilterNumberKey before the
 * field sees them. A close request from the field ends in OnOK, which clamps a number before the
 * dialog closes.
 */
#include "InspectorEditDlg.h"

#include "internal/NumberFilter.h"
#include "internal/Resources.h"
#include "resource.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CInspectorEditDlg, CDialog)
ON_WM_SIZE()
ON_WM_PAINT()
ON_EN_CHANGE(IDC_INSPECTOR_EDIT, OnEditChange)
ON_WM_LBUTTONDOWN()
ON_MESSAGE(CEditEx::WM_CLOSEREQUEST, OnCloseRequest)
END_MESSAGE_MAP()

CInspectorEditDlg::CInspectorEditDlg(CWnd* pParent)
{
    m_pParentWnd = pParent;
    m_lpDialogTemplate = inspector::internal::FindDialogTemplate(IDD_INSPECTOR_EDIT);
}

CInspectorEditDlg::~CInspectorEditDlg()
{
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->DestroyWindow();
}

BOOL CInspectorEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    MoveWindow(&m_placement);
    CRect client;
    GetClientRect(&client);
    m_pEdit = std::make_unique<CEditEx>();
    m_pEdit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                    CRect(1, -1, client.Width() - 1, client.Height() + 1), this,
                    IDC_INSPECTOR_EDIT);
    m_pEdit->SetFont(GetFont());
    if (m_numbersOnly)
        ClampToRange();
    else
        m_pEdit->SetLimitText(m_maximum);
    m_pEdit->SetWindowText(m_text);
    return TRUE;
}

void CInspectorEditDlg::ClampToRange()
{
    // atoi reads an empty or non-numeric text as 0. With a range of 5 to 10 an empty text becomes
    // "5"; with 0 to 100 it stays empty, because 0 is in range.
    const int value = atoi(m_text);
    if (value < m_minimum)
        m_text.Format("%d", m_minimum);
    else if (value > m_maximum)
        m_text.Format("%d", m_maximum);
}

void CInspectorEditDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // OnInitDialog moves the popup before it creates the field, so a size message can arrive while
    // there is none.
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->MoveWindow(0, -1, cx, cy + 1);
}

void CInspectorEditDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->RedrawWindow();
}

void CInspectorEditDlg::OnEditChange()
{
    if (m_pEdit)
        m_pEdit->GetWindowText(m_text);
}

void CInspectorEditDlg::OnLButtonDown(UINT, CPoint)
{
    // Swallowed: the field decides what a click means.
}

LRESULT CInspectorEditDlg::OnCloseRequest(WPARAM, LPARAM)
{
    if (m_pEdit && m_pEdit->GetSafeHwnd()) {
        // The text must be read before the field is destroyed: OnOK then finds no field and works
        // from m_text alone.
        m_pEdit->GetWindowText(m_text);
        m_pEdit->DestroyWindow();
    }
    m_pEdit.reset();
    OnOK();
    return 0;
}

void CInspectorEditDlg::OnOK()
{
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->GetWindowText(m_text);
    if (m_numbersOnly)
        ClampToRange();
    EndDialog(IDOK);
}

BOOL CInspectorEditDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_CHAR && m_numbersOnly && m_pEdit && pMsg->hwnd == m_pEdit->m_hWnd) {
        CString text;
        m_pEdit->GetWindowText(text);
        int start = 0;
        int end = 0;
        m_pEdit->GetSel(start, end);
        const auto key = inspector::internal::FilterNumberKey(
            text, start, end, static_cast<char>(pMsg->wParam), m_minimum, m_maximum);
        if (key.passThrough)
            return CDialog::PreTranslateMessage(pMsg);
        if (key.replace) {
            m_pEdit->SetWindowText(key.text);
            m_pEdit->SetSel(key.text.GetLength(), key.text.GetLength());
        }
        // TRUE stops the character here; otherwise the field would also insert it after the
        // replacement.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
