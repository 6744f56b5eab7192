#include "ColorButton.h"

#include "EApplication.h"

#include <afxdlgs.h>

#include <cstdlib>

namespace {

const char kCustomColors[] = "CustomColors";

CString ColorEntry(int i)
{
    CString entry;
    entry.Format("Color%i", i);
    return entry;
}

} // namespace

BEGIN_MESSAGE_MAP(CColorButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

bool CColorButton::ChooseColorA(DWORD& colour)
{
    CColorDialog dialog(colour, 0, this);
    COLORREF custom[16];
    auto* app = dynamic_cast<EApplication*>(AfxGetApp());
    for (int i = 0; i < 16; ++i)
        custom[i] =
            app ? app->GetProfileIntA(kCustomColors, ColorEntry(i + 1), 0xFFFFFF) : 0xFFFFFF;
    dialog.m_cc.lpCustColors = custom;
    if (dialog.DoModal() != IDOK)
        return false;
    if (CWinApp* winApp = AfxGetApp())
        for (int i = 0; i < 16; ++i)
            winApp->WriteProfileInt(kCustomColors, ColorEntry(i + 1), static_cast<int>(custom[i]));
    colour = dialog.GetColor();
    return true;
}

void CColorButton::SetColor(DWORD colour)
{
    CString text;
    text.Format("%i", static_cast<int>(colour));
    SetWindowText(text);
    Invalidate(TRUE);
}

DWORD CColorButton::GetColor()
{
    CString text;
    GetWindowText(text);
    return static_cast<DWORD>(std::atol(text));
}

BOOL CColorButton::OnClicked()
{
    DWORD colour = GetColor();
    if (ChooseColorA(colour))
        SetColor(colour);
    return FALSE;
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const int r = w - 1;
    const int b = h - 1;

    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen text(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CPen window(PS_SOLID, 1, GetSysColor(COLOR_WINDOW));
    CBrush face(GetSysColor(COLOR_BTNFACE));
    CPen* oldPen = dc->SelectObject(&highlight);
    const UINT state = static_cast<UINT>(SendMessage(BM_GETSTATE));

    dc->FillRect(CRect(2, 2, r, b), &face);
    if (state & BST_PUSHED) {
        dc->SelectObject(&shadow);
        dc->MoveTo(1, b - 1);
        dc->LineTo(1, 1);
        dc->LineTo(r + 1, 1);
    } else {
        dc->MoveTo(1, b - 1);
        dc->LineTo(1, 1);
        dc->LineTo(r + 1, 1);
        dc->SelectObject(&shadow);
        dc->MoveTo(r - 1, 2);
        dc->LineTo(r - 1, b - 1);
        dc->LineTo(0, b - 1);
    }

    dc->SelectObject((lpDrawItemStruct->itemState & ODS_FOCUS) ? &text : &window);
    dc->MoveTo(0, 0);
    dc->LineTo(r, 0);
    dc->LineTo(r, b);
    dc->LineTo(0, b);
    dc->LineTo(0, 0);

    dc->SelectObject(&text);
    CString caption;
    GetWindowText(caption);
    if (caption == "None") {
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(5, 5, w - 6, h - 6);
        dc->MoveTo(5, 5);
        dc->LineTo(w - 7, h - 7);
        dc->MoveTo(5, h - 7);
        dc->LineTo(w - 7, 5);
        dc->SelectObject(oldBrush);
    } else {
        CBrush swatch(static_cast<COLORREF>(GetColor()));
        CBrush* oldBrush = dc->SelectObject(&swatch);
        dc->Rectangle(5, 5, w - 6, h - 6);
        dc->SelectObject(oldBrush);
    }
    dc->SelectObject(oldPen);
}
