/*
 * Reports the moment two visible objects begin to touch. A CHitTest remembers one byte per
 * partner, and Test compares it with the present overlap, posting one message for each of the two
 * objects when it turns from 0 to 1.
 */
#include "HitTest.h"

#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/Px8View.h>

#include <cstring>

namespace {

constexpr UINT kCollisionMessage = WM_APP + 3;

// Edges in common count as touching.
bool HitTestTouch(const RECT& a, const RECT& b)
{
    // A right edge at 10 touches a left edge at 10, but not one at 11.
    return a.left <= b.right && a.top <= b.bottom && a.right >= b.left && a.bottom >= b.top;
}

void HitTestPost(HWND hWnd, CLayoutObject* pObject)
{
    // The receiver releases the reference that travels with the message.
    static_cast<IScriptLayoutObject*>(pObject)->AddRef();
    // A message that was not posted has no receiver, so its reference is dropped here.
    if (!PostMessageA(hWnd, kCollisionMessage, reinterpret_cast<WPARAM>(pObject), 0))
        static_cast<IScriptLayoutObject*>(pObject)->Release();
}

} // namespace

void CHitTest::Allocate(int n)
{
    Free();
    if (n <= 0)
        return;
    m_pStates = new BYTE[static_cast<size_t>(n)];
    std::memset(m_pStates, 0, static_cast<size_t>(n));
    m_nPairs = n;
}

void CHitTest::Free()
{
    delete[] m_pStates;
    m_pStates = nullptr;
    m_nPairs = 0;
}

void CHitTest::Test(CLayoutObject* pOther, int pair, CPx8View* pView)
{
    if (!pOther || !m_pObject || pair < 0 || pair >= m_nPairs)
        return;
    const BYTE overlap = m_pObject->IsVisible() && pOther->IsVisible()
                                 && HitTestTouch(m_pObject->GetRect(), pOther->GetRect())
                             ? 1
                             : 0;
    if (overlap == m_pStates[pair])
        return;
    // Stored before the window check, so a contact that began without a window is not reported
    // later. Overlaps of 0, 1, 1, 0, 1 post at the second and fifth test.
    m_pStates[pair] = overlap;
    HWND hWnd = pView ? pView->GetWindowHandle() : nullptr;
    if (!overlap || !hWnd)
        return;
    HitTestPost(hWnd, m_pObject);
    HitTestPost(hWnd, pOther);
}
