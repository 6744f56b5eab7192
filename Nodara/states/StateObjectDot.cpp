#include "states/StateObjectDot.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ObjectRes.h>
#include <Speller/ChkSpellingDlg.h>

void CStateObjectDot::Activate(bool bActivate)
{
    if (!bActivate) {
        m_pNode = nullptr;
        m_nMarkedRow = -1;
        m_bOpenedForObject = false;
    }
    CStateSpellCheck::Activate(bActivate);
}

bool CStateObjectDot::ShowObjectList(bool)
{
    // The list opens for the object without its animation, whoever asks.
    auto* pObject = dynamic_cast<CObjectRes*>(SelectedAt(1));
    if (!pObject)
        return false;
    m_pNode = dynamic_cast<CBaseNode*>(pObject->GetOwner());
    m_nMarkedRow = -1;
    if (m_pNode) {
        int nRow = 0;
        for (CObjectRes* pListed : m_pNode->GetResourceList()) {
            if (pListed == pObject) {
                m_nMarkedRow = nRow;
                break;
            }
            ++nRow;
        }
        if (CMindMapView* pView = GetMapView())
            pView->ScrollObjectIntoView(m_pNode);
    }
    m_bOpenedForObject = true;
    Activate(true);
    return true;
}

bool CStateObjectDot::CheckSpelling(CMindMapDoc* pDocument)
{
    if (!pDocument)
        return true;
    auto* pObject = dynamic_cast<CObjectRes*>(pDocument->GetAt(1));
    if (!pObject)
        return true;
    CString text = pObject->GetText();
    if (!IsErrorText(text))
        return true;
    if (auto* pNode = dynamic_cast<CBaseNode*>(pObject->GetOwner())) {
        pNode->EnsureVisible();
        if (pDocument->HasPendingChanges()) {
            pDocument->UpdateDirtyObjects();
            pDocument->SaveState(pDocument->GetAppString(IDS_STATE_BRANCH_EXPANDED));
        }
    }
    ShowObjectList(false);
    int nResult = 2;
    CString checked = text;
    {
        CChkSpellingDlg dialog(this, pDocument->GetFirstEnabledView());
        dialog.ReturnIfChangeAll(true);
        nResult = dialog.CheckString(text, nullptr, nullptr);
        checked = dialog.GetInputString();
    }
    Activate(false);
    if (checked != text) {
        pObject->SetText(checked);
        CommitChange(pDocument->GetAppString(IDS_STATE_NAME_CHANGED));
    }
    if (nResult == 3) {
        ReplaceAll(GetChangeAllString(), GetChangeAllNewString());
        return CheckSpelling(pDocument);
    }
    return nResult == 1;
}
