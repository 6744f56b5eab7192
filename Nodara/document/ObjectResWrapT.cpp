/*
 * Lets the label of an object attached to a node take part in the spelling check and in find and
 * replace, whichever class T it has. FindNext remembers a match as start and length;
 * ReplaceCurrent cuts that range out of the label and moves the start on, so both work on the same
 * two fields. A hit is shown by selecting the object alone and handing over to a view's object
 * state. Both replace methods end in RefreshAfterReplace.
 */
#include "document/ObjectResWrapT.h"

#include "document/IItemState.h"
#include "document/LookupHookT.h"
#include "document/MindMapDoc.h"
#include "editing/FindReplaceDlg.h"
#include "res/StatesRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/VideoObjectRes.h>
#include <Tools/TextSearch.h>

void RevealObject(CDisplayableObject* pObject)
{
    if (!pObject)
        return;
    if (auto* pNode = dynamic_cast<CBaseNode*>(pObject->GetOwner()))
        pNode->EnsureVisible();
    auto* pDocument = dynamic_cast<CMindMapDoc*>(pObject->GetPOM());
    // Asked after EnsureVisible, as that call can leave changes pending; with none pending no undo
    // step is saved.
    if (pDocument && pDocument->HasPendingChanges()) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_BRANCH_EXPANDED));
    }
}

template <class T> bool CObjectResWrapT<T>::CheckSpelling(CMindMapDoc* pDocument)
{
    auto* pState = LookupHookT<IItemState>(ActiveViewHookManager(), IItemState::kObjectState);
    if (!pState || !pDocument)
        return true;
    CString text = T::GetText();
    if (!pState->IsErrorText(text))
        return true;
    // ToggleSelect would deselect an object that is already selected, so the selection is emptied
    // first. Clearing without a notice leaves the notice to the select that follows.
    static_cast<CSelectSet*>(pDocument)->Clear(false);
    pDocument->ToggleSelect(this, true);
    return pState->CheckSpelling(pDocument);
}

template <class T> bool CObjectResWrapT<T>::FindNext(CFindReplaceDlg* pDialog, bool bRestart)
{
    if (!pDialog || !pDialog->IncludeObjectLabels())
        return false;
    // Without a restart the search goes on behind the last match: in "map map" the first hit for
    // "map" has start 0 and length 3, so the next search begins at 3 and hits at 4.
    if (bRestart)
        m_iFoundStart = m_iFoundLength = 0;
    else
        m_iFoundStart += m_iFoundLength;
    int nPosition = m_iFoundStart;
    int nLength = 0;
    const CString label = T::GetText();
    if (!::FindTextA(nPosition, nLength, label, pDialog->GetFindString(),
                     pDialog->m_fr.Flags & FR_MATCHCASE, pDialog->m_fr.Flags & FR_WHOLEWORD))
        return false;
    m_iFoundStart = nPosition;
    m_iFoundLength = nLength;
    auto* pDocument = dynamic_cast<CMindMapDoc*>(T::GetPOM());
    auto* pState =
        LookupHookT<IItemState>(FirstEnabledViewHookManager(pDocument), IItemState::kObjectState);
    if (!pState)
        return false;
    static_cast<CSelectSet*>(pDocument)->Clear(false);
    pDocument->ToggleSelect(this, true);
    RevealObject(this);
    pDialog->SetFocus();
    return pState->OpenSelectedItem();
}

// The remembered match is left as it was; ReplaceCurrent checks it against the label before
// cutting. The refresh runs even when the count is 0.
template <class T> int CObjectResWrapT<T>::ReplaceAll(CFindReplaceDlg* pDialog)
{
    if (!pDialog || !pDialog->IncludeObjectLabels())
        return 0;
    const int nCount =
        T::ReplaceTextA(pDialog->GetFindString(), pDialog->GetReplaceString(),
                        pDialog->m_fr.Flags & FR_MATCHCASE, pDialog->m_fr.Flags & FR_WHOLEWORD);
    RefreshAfterReplace();
    return nCount;
}

template <class T> bool CObjectResWrapT<T>::ReplaceCurrent(CFindReplaceDlg* pDialog)
{
    if (!pDialog || !pDialog->IncludeObjectLabels())
        return false;
    CString label = T::GetText();
    // The label may have changed since the search, so the remembered range must still hold the
    // search text before it is cut out.
    if (!HoldsMatch(label, m_iFoundStart, m_iFoundLength, pDialog->GetFindString(),
                    pDialog->m_fr.Flags & FR_MATCHCASE)) {
        // The next search looks at this place again.
        m_iFoundLength = 0;
        return false;
    }
    const CString replacement = pDialog->GetReplaceString();
    label.Delete(m_iFoundStart, m_iFoundLength);
    label.Insert(m_iFoundStart, replacement);
    T::SetText(label);
    // Going on after the replacement: a replacement that holds the search text is not found
    // again and again.
    m_iFoundStart += replacement.GetLength();
    // With "cat" at 2 in "a cat" replaced by "cats", the start is now 6 and the length 0, so
    // FindNext adds nothing and searches from 6.
    m_iFoundLength = 0;
    RefreshAfterReplace();
    return true;
}

template <class T> void CObjectResWrapT<T>::RefreshAfterReplace()
{
    auto* pDocument = dynamic_cast<CMindMapDoc*>(T::GetPOM());
    if (!pDocument || !pDocument->IsSelected(this))
        return;
    pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    if (auto* pState = LookupHookT<IItemState>(FirstEnabledViewHookManager(pDocument),
                                               IItemState::kObjectState))
        pState->OpenSelectedItem();
}

// The member bodies are visible in this file alone, so a further T needs a line here or its
// members stay unresolved at link time.
template class CObjectResWrapT<CButtonObjectRes>;
template class CObjectResWrapT<CImageObjectRes>;
template class CObjectResWrapT<CTextObjectRes>;
template class CObjectResWrapT<CSoundObjectRes>;
template class CObjectResWrapT<CTextDocObjectRes>;
template class CObjectResWrapT<CVideoObjectRes>;
template class CObjectResWrapT<CBranchRelationObjectRes>;
template class CObjectResWrapT<CFlashObjectRes>;
template class CObjectResWrapT<CInternalTextObjectRes>;
