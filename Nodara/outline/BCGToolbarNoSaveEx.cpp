#include "outline/BCGToolbarNoSaveEx.h"

void CBCGToolbarNoSaveEx::AdjustLayout()
{
    CBCGToolbarNoSave::AdjustLayout();
    // The parent's layout moves the bar, which lays its buttons out again.
    if (m_bAdjusting || !m_hWnd)
        return;
    CWnd* pParent = GetParent();
    if (!pParent || !pParent->m_hWnd)
        return;
    m_bAdjusting = true;
    CRect client;
    pParent->GetClientRect(&client);
    pParent->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bAdjusting = false;
}
