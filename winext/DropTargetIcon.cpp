#include "DropTargetIcon.h"

#include <afxwinapp.h>

CDropTargetIcon::~CDropTargetIcon()
{
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

void CDropTargetIcon::SetIcon(HICON icon)
{
    if (m_hIcon && m_hIcon != icon)
        DestroyIcon(m_hIcon);
    m_hIcon = icon;
}

void CDropTargetIcon::SetIcon(UINT iconId, HINSTANCE module)
{
    LPCSTR name = MAKEINTRESOURCEA(iconId);
    if (!module)
        module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    SetIcon(LoadIconA(module, name));
}

void CDropTargetIcon::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    m_dropTarget.Register(this);
}

DROPEFFECT CDropTargetIcon::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_MOVE;
}

void CDropTargetIcon::OnDragLeave(CWnd*) {}

DROPEFFECT CDropTargetIcon::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_MOVE;
}

BOOL CDropTargetIcon::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return 2;
}

void CDropTargetIcon::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_hIcon && lpDrawItemStruct)
        DrawIcon(lpDrawItemStruct->hDC, 0, 0, m_hIcon);
}
