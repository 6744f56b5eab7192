/*
 * Offers common point sizes and guards what is typed into the box. m_strLastValid holds the last
 * acceptable size; OnEditChange updates it or goes back to it, and OnKillFocus restores it when
 * the field is left empty.
 */
#include "editing/FontSizeComboBox.h"

#include "res/EditingRes.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CFontSizeComboBox, CComboBox)
ON_CONTROL_REFLECT_EX(CBN_EDITCHANGE, OnEditChange)
ON_CONTROL_REFLECT_EX(CBN_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

BOOL CFontSizeComboBox::FillAndSelect(int nPoints)
{
    static const char* const kSizes[] = {"8",  "9",  "10", "12", "14",  "16",  "20", "25",
                                         "30", "40", "50", "75", "100", "150", "200"};
    for (const char* size : kSizes)
        AddString(size);
    m_strLastValid.Format("%d", nPoints);
    int index = FindStringExact(-1, m_strLastValid);
    if (index == CB_ERR) {
        // An unlisted size goes before the first larger one: 18 lands ahead of 20 at index 6,
        // while 240 finds none larger and goes to the end.
        index = GetCount();
        for (int i = 0; i < GetCount(); ++i) {
            CString item;
            GetLBText(i, item);
            if (!item.IsEmpty() && std::atoi(item) > nPoints) {
                index = i;
                break;
            }
        }
        index = InsertString(index, m_strLastValid);
    }
    SetCurSel(index);
    return TRUE;
}

bool CFontSizeComboBox::IsValidSize(const CString& text)
{
    // Empty text passes, so the user can clear the field before typing a new size.
    if (text.IsEmpty())
        return true;
    if (text.SpanIncluding("0123456789").GetLength() != text.GetLength())
        return false;
    return std::atoi(text) > 0;
}

BOOL CFontSizeComboBox::OnEditChange()
{
    CString text;
    GetWindowText(text);
    if (IsValidSize(text)) {
        CString trimmed = text;
        trimmed.Trim();
        if (!trimmed.IsEmpty())
            m_strLastValid = text;
        // FALSE lets the parent receive the notification as well.
        return FALSE;
    }
    CString message;
    message.LoadString(IDS_FONT_SIZE_INVALID);
    ::MessageBoxA(GetSafeHwnd(), message, "", MB_OK | MB_ICONWARNING);
    SetWindowText(m_strLastValid);
    SetEditSel(0, -1);
    return FALSE;
}

BOOL CFontSizeComboBox::OnKillFocus()
{
    CString text;
    GetWindowText(text);
    text.Trim();
    if (text.IsEmpty())
        SetWindowText(m_strLastValid);
    return FALSE;
}
