/*
 * Keeps the selected objects in a list and sets each one's flag along with it. List and flags
 * change on every call, while the owner's clipping region and the window notices are served only
 * when the caller asks for it and no hold-back is on. The list holds bare pointers it does not
 * own, so an object has to be deselected before it is destroyed.
 */
#include "document/SelectSet.h"

#include <NdBase/DisplayableObject.h>
#include <NdBase/GraphicEngine.h>

#include <windows.h>

#include <algorithm>

CSelectSet::CSelectSet(CGraphicEngine* pOwner)
    : m_pOwner(pOwner)
{}

CSelectSet::~CSelectSet() = default;

bool CSelectSet::IsSelected(CDisplayableObject* pObject)
{
    return pObject && std::find(m_objects.begin(), m_objects.end(), pObject) != m_objects.end();
}

void CSelectSet::Repaint(CDisplayableObject* pObject, bool bNotify)
{
    if (bNotify && !m_bHoldBack && m_pOwner)
        m_pOwner->AddToClippingRegion(pObject);
}

int CSelectSet::ToggleSelect(CDisplayableObject* pObject, bool bNotify)
{
    if (!pObject)
        return -1;
    if (IsSelected(pObject))
        return Deselect(pObject, bNotify);
    m_objects.push_back(pObject);
    pObject->SetSelected(true);
    if (bNotify && !m_bHoldBack) {
        NotifyWindows(SELECTION_ADDED);
        Repaint(pObject, bNotify);
    }
    return 0;
}

int CSelectSet::Deselect(CDisplayableObject* pObject, bool bNotify)
{
    auto it = std::find(m_objects.begin(), m_objects.end(), pObject);
    if (!pObject || it == m_objects.end())
        return 0;
    m_objects.erase(it);
    pObject->SetSelected(false);
    if (bNotify && !m_bHoldBack) {
        NotifyWindows(SELECTION_REMOVED);
        Repaint(pObject, bNotify);
    }
    return 1;
}

int CSelectSet::Clear(bool bNotify)
{
    const bool bWasEmpty = m_objects.empty();
    if (m_objects.size() > 30 && m_pOwner)
        m_pOwner->ResetClippingRegion();
    while (!m_objects.empty()) {
        CDisplayableObject* pObject = m_objects.front();
        pObject->SetSelected(false);
        Repaint(pObject, bNotify);
        m_objects.pop_front();
    }
    // One notice stands for the whole clearing, and clearing an empty selection sends none.
    if (!bWasEmpty && bNotify && !m_bHoldBack)
        NotifyWindows(SELECTION_CLEARED);
    return 0;
}

void CSelectSet::NotifyWindows(int nCode)
{
    m_bHoldBack = false;
    // Runs over a copy: a sent message is handled before the loop goes on, and its handler may add
    // or remove windows.
    for (HWND hWnd : std::list<HWND>(m_windows)) {
        if (nCode == SELECTION_SET_NOW)
            ::SendMessage(hWnd, WM_SELECTION_NOTICE, SELECTION_SET_NOW, 0);
        else
            ::PostMessage(hWnd, WM_SELECTION_NOTICE, static_cast<WPARAM>(nCode), 0);
    }
}

// Removing first keeps a window from being told twice; one already listed moves to the end.
void CSelectSet::AddWindow(HWND hWnd)
{
    RemoveWindow(hWnd);
    m_windows.push_back(hWnd);
}

void CSelectSet::RemoveWindow(HWND hWnd)
{
    m_windows.remove(hWnd);
}

CDisplayableObject* CSelectSet::GetAt(int nIndex) const
{
    if (nIndex < 1 || nIndex > GetCount())
        return nullptr;
    auto it = m_objects.begin();
    std::advance(it, nIndex - 1);
    return *it;
}

// The result counts ids that were in the list before: 2 there and 3 selected give 5.
int CSelectSet::GetSelectedIds(std::vector<GUID>& ids) const
{
    for (CDisplayableObject* pObject : m_objects)
        ids.push_back(pObject->GetObjectId());
    return static_cast<int>(ids.size());
}
