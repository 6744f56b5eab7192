/*
 * Lets the text of a node's comment take part in the map-wide spelling check and in find and
 * replace. FindNext leaves the place of its match in m_iFoundStart and m_iFoundLength, and
 * ReplaceCurrent changes that place, so a search has to come first. Both work on text with CR LF
 * line breaks, while the comment is stored with LF alone.
 */
#include "document/CommentWrapT.h"

#include "document/IItemState.h"
#include "document/LookupHookT.h"
#include "document/MindMapDoc.h"
#include "document/ObjectResWrapT.h"
#include "editing/FindReplaceDlg.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TextNote.h>
#include <Tools/TextSearch.h>

namespace {

/// The text as the comment's editor holds it.
CString WithCrLf(CString text)
{
    // Expects LF alone: a CR LF already in the text would become CR CR LF and shift every position
    // after it.
    text.Replace("\n", "\r\n");
    return text;
}

} // namespace

template <class T> bool CCommentWrapT<T>::CheckSpelling(CMindMapDoc* pDocument)
{
    auto* pState = LookupHookT<IItemState>(ActiveViewHookManager(), IItemState::kCommentState);
    if (!pState || !pDocument)
        return true;
    CString text = T::GetText();
    // Tested before the selection is touched, so a comment without errors leaves the user's
    // selection as it was.
    if (!pState->IsErrorText(text))
        return true;
    static_cast<CSelectSet*>(pDocument)->Clear(false);
    pDocument->ToggleSelect(dynamic_cast<CDisplayableObject*>(T::GetOwner()), true);
    RevealObject(this);
    return pState->CheckSpelling(pDocument);
}

template <class T> bool CCommentWrapT<T>::FindNext(CFindReplaceDlg* pDialog, bool bRestart)
{
    if (!pDialog || !pDialog->IncludeComments())
        return false;
    // A match at 4 of length 3 moves the start to 7, so matches do not overlap; a length of 0, as
    // ReplaceCurrent leaves it, searches again from the same place.
    if (bRestart)
        m_iFoundStart = m_iFoundLength = 0;
    else
        m_iFoundStart += m_iFoundLength;
    int nPosition = m_iFoundStart;
    int nLength = 0;
    const CString text = WithCrLf(T::GetText());
    if (!::FindTextA(nPosition, nLength, text, pDialog->GetFindString(),
                     pDialog->m_fr.Flags & FR_MATCHCASE, pDialog->m_fr.Flags & FR_WHOLEWORD))
        return false;
    // Looked up only for a match: a walk passes over most comments without one.
    auto* pDocument = dynamic_cast<CMindMapDoc*>(T::GetPOM());
    auto* pState =
        LookupHookT<IItemState>(FirstEnabledViewHookManager(pDocument), IItemState::kCommentState);
    if (!pState)
        return false;
    m_iFoundStart = nPosition;
    m_iFoundLength = nLength;
    static_cast<CSelectSet*>(pDocument)->Clear(false);
    pDocument->ToggleSelect(dynamic_cast<CDisplayableObject*>(T::GetOwner()), false);
    pDocument->NotifyWindows(CSelectSet::SELECTION_SET_NOW);
    RevealObject(this);
    if (pState->OpenSelectedItem())
        pState->SetSelection(m_iFoundStart, m_iFoundStart + m_iFoundLength);
    return true;
}

template <class T> int CCommentWrapT<T>::ReplaceAll(CFindReplaceDlg* pDialog)
{
    if (!pDialog || !pDialog->IncludeComments())
        return 0;
    return T::ReplaceTextA(pDialog->GetFindString(), pDialog->GetReplaceString(),
                           pDialog->m_fr.Flags & FR_MATCHCASE, pDialog->m_fr.Flags & FR_WHOLEWORD);
}

template <class T> bool CCommentWrapT<T>::ReplaceCurrent(CFindReplaceDlg* pDialog)
{
    if (!pDialog || !pDialog->IncludeComments())
        return false;
    auto* pState = LookupHookT<IItemState>(
        FirstEnabledViewHookManager(dynamic_cast<CMindMapDoc*>(T::GetPOM())),
        IItemState::kCommentState);
    if (!pState)
        return false;
    pState->CommitOpenItem();
    CString text = WithCrLf(T::GetText());
    if (!HoldsMatch(text, m_iFoundStart, m_iFoundLength, pDialog->GetFindString(),
                    pDialog->m_fr.Flags & FR_MATCHCASE)) {
        // The next search looks at this place again.
        m_iFoundLength = 0;
        return false;
    }
    CString replacement = pDialog->GetReplaceString();
    // Brought to LF first, since WithCrLf below would otherwise count a CR LF break as three
    // characters.
    replacement.Replace("\r\n", "\n");
    // Cut and inserted while the text still has CR LF, because the match position counts both
    // characters; in the LF form each earlier line break would put it one character too far.
    text.Delete(m_iFoundStart, m_iFoundLength);
    text.Insert(m_iFoundStart, replacement);
    text.Replace("\r\n", "\n");
    T::SetText(text);
    // Counted as the editor counts, the next search goes on after the replacement.
    m_iFoundStart += WithCrLf(replacement).GetLength();
    m_iFoundLength = 0;
    return true;
}

// Another T needs its own line here, since the definitions are visible in this file alone.
template class CCommentWrapT<CTextNote>;
