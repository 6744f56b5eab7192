/*
 * Converts, searches, replaces, spell-checks and saves the rich text of a note by working through
 * a window of the rich-text control. A note shown in the editor bar is changed there; another note
 * is loaded into the application's hidden editor, changed and read back. That hidden editor is
 * shared, so a method must finish its own load and read before it calls another one that uses it.
 * FindNext and ReplaceCurrent work as a pair, through m_nNotePosition and two markers in the bar.
 */
#include "document/InternalTextObjectResWrapT.h"

#include "document/IDocumentApp.h"
#include "document/LookupHookT.h"
#include "document/MindMapDoc.h"
#include "editing/FindReplaceDlg.h"
#include "editing/TEditWnd.h"
#include "editing/TextEditControlBar.h"
#include "states/StateTextEditor.h"

#include <NdBase/BaseNode.h>
#include <NdBase/InternalTextObjectRes.h>
#include <Vault/Storage.h>

#include <ter32.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>

namespace internalTextObjectResWrap {

// Gives null also when the editor object exists without a window, so callers test one pointer
// before they use the window handle.
CTEditWnd* HiddenEditor()
{
    CTEditWnd* pEditor = GetDocumentApp().GetHiddenTextEditor();
    return pEditor && pEditor->GetSafeHwnd() ? pEditor : nullptr;
}

// Counts UTF-16 units, which are added to editor positions, and not the UTF-8 bytes of the
// CString. An é is 2 bytes and counts 1; a character outside the basic plane is 4 bytes and counts
// 2.
int Utf16Length(const CString& text)
{
    return text.IsEmpty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, text, text.GetLength(), nullptr, 0);
}

std::u16string Utf16(const CString& text)
{
    std::u16string wide(static_cast<size_t>(Utf16Length(text)), u'\0');
    // MultiByteToWideChar fails for a length of 0. With an explicit length it writes no
    // terminator, so the string is exactly as long as counted.
    if (!wide.empty())
        MultiByteToWideChar(CP_UTF8, 0, text, text.GetLength(),
                            reinterpret_cast<LPWSTR>(wide.data()), static_cast<int>(wide.size()));
    return wide;
}

/// Loads bytes into a control through a movable block, which is freed again.
bool LoadBytes(HWND hWnd, const void* pData, LONG nSize)
{
    // An empty text still asks for 1 byte, because a movable block of 0 bytes is created discarded
    // and cannot be locked. The control is told the real size, 0.
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(std::max<LONG>(nSize, 1)));
    if (!hBlock)
        return false;
    void* pTarget = GlobalLock(hBlock);
    if (!pTarget) {
        GlobalFree(hBlock);
        return false;
    }
    if (nSize > 0)
        std::memcpy(pTarget, pData, static_cast<size_t>(nSize));
    GlobalUnlock(hBlock);
    const bool bLoaded = Ordinal31(hWnd, hBlock, nSize, FALSE, TRUE) != FALSE;
    GlobalFree(hBlock);
    return bLoaded;
}

/// The control's whole text in the format given; false when it gives none.
bool ReadBack(HWND hWnd, int format, std::string& bytes)
{
    // The format stays set on the control after this returns, so a caller that asked for RTF has
    // to put the native format back.
    Ordinal48(hWnd, format);
    LONG nSize = 0;
    HGLOBAL hBlock = Ordinal30(hWnd, &nSize);
    if (!hBlock)
        return false;
    const auto* p = static_cast<const char*>(GlobalLock(hBlock));
    if (p)
        bytes.assign(p, static_cast<size_t>(std::max<LONG>(nSize, 0)));
    GlobalUnlock(hBlock);
    // The block belongs to this function and is freed on both paths; the bytes were copied out
    // before, and p is afterwards only compared with null.
    GlobalFree(hBlock);
    return p != nullptr;
}

/// The absolute position of a marker in the bar's editor, -1 without one.
LONG MarkerOffset(CTextEditControlBar* pBar, const char* pszName)
{
    LONG position = -1;
    int column = -1;
    return pBar->FindMarker(pszName, position, column) ? position : -1;
}

/// The line and column of an absolute position in the bar's editor.
void LineColumnOf(CTextEditControlBar* pBar, LONG position, LONG& line, int& column)
{
    // Moves the caret as a side effect and then asks where it landed. The column of -1 marks the
    // first number as an absolute position and not a line.
    pBar->SetCaret(position, -1, false);
    Ordinal18(pBar->GetEditor().m_hWnd, &line, &column);
}

// Null for a null document, for one without an enabled view and for a view without this hook, so
// callers may pass on the result of a failed cast.
CStateTextEditor* EditorState(CMindMapDoc* pDocument)
{
    return LookupHookT<CStateTextEditor>(FirstEnabledViewHookManager(pDocument));
}

} // namespace internalTextObjectResWrap

using namespace internalTextObjectResWrap;

template <class T> bool CInternalTextObjectResWrapT<T>::LoadInto(CTEditWnd* pEditor)
{
    if (!pEditor || !pEditor->GetSafeHwnd())
        return false;
    // A note that still has legacy RTF is loaded from that text, and its block is not looked at.
    if (const char* pszRtf = T::GetInternalRTFLegacyText())
        return LoadBytes(pEditor->m_hWnd, pszRtf, static_cast<LONG>(std::strlen(pszRtf)));
    return LoadBytes(pEditor->m_hWnd, T::GetInternalTextTER(), T::GetInternalTextTERSize());
}

template <class T> CString CInternalTextObjectResWrapT<T>::GetInternalTextRTF()
{
    const CString rtf = T::GetInternalTextRTF();
    if (!rtf.IsEmpty())
        return rtf;
    CTEditWnd* pHidden = HiddenEditor();
    // Fetched before the hidden editor is loaded, because this call uses the same editor to relink
    // pictures and would replace what is in it.
    BYTE* pBlock = GetInternalTextTER();
    if (!pHidden || !pBlock)
        return CString();
    std::string bytes;
    if (!LoadBytes(pHidden->m_hWnd, pBlock, T::GetInternalTextTERSize())
        || !ReadBack(pHidden->m_hWnd, TER_FORMAT_RTF, bytes))
        return CString();
    Ordinal48(pHidden->m_hWnd, TER_FORMAT_NATIVE);
    return CString(bytes.c_str());
}

template <class T> BYTE* CInternalTextObjectResWrapT<T>::GetInternalTextTER()
{
    CTEditWnd* pHidden = HiddenEditor();
    // Relinking needs the switch, a hidden editor, at least one picture and a block; if one is
    // missing, the stored block is returned as it stands.
    if (m_bRelink && pHidden && T::GetImageFileCount() > 0 && T::GetInternalTextTERSize() > 0) {
        const HWND hHidden = pHidden->m_hWnd;
        Ordinal48(hHidden, TER_FORMAT_NATIVE);
        if (LoadBytes(hHidden, T::GetInternalTextTER(), T::GetInternalTextTERSize())) {
            for (int i = 0; i < T::GetImageFileCount(); ++i) {
                int id = 0;
                CString path;
                CString hyperlink;
                if (!T::GetImageFile(i, id, path, hyperlink))
                    continue;
                // The array is zeroed and at most MAX_PATH - 1 characters are copied, so the
                // string is terminated even for a long path, where strncpy writes no terminator
                // itself.
                char buffer[MAX_PATH] = {};
                std::strncpy(buffer, path, MAX_PATH - 1);
                Ordinal144(hHidden, id, 0, buffer);
            }
            Ordinal47(hHidden, TRUE);
            std::string bytes;
            // Only a block that changed is stored: reading a note must not make the map dirty.
            if (ReadBack(hHidden, TER_FORMAT_NATIVE, bytes)
                && (static_cast<int>(bytes.size()) != T::GetInternalTextTERSize()
                    || std::memcmp(bytes.data(), T::GetInternalTextTER(), bytes.size()) != 0))
                T::SetInternalTextTER(reinterpret_cast<const BYTE*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
            Ordinal31(hHidden, nullptr, 0, FALSE, TRUE);
        }
    }
    // Asked for again, because SetInternalTextTER above may have replaced the block and an earlier
    // pointer would then be stale.
    return T::GetInternalTextTER();
}

// T saves the native text; this adds an RTF copy when the option is on, which is the default. It
// reads T's block directly, so saving does not relink pictures. A failed conversion leaves the
// copy out and still returns true, while a missing hidden editor returns false.
template <class T> bool CInternalTextObjectResWrapT<T>::Save(CStorage* pStorage, bool bDeep)
{
    if (!T::Save(pStorage, bDeep))
        return false;
    if (!T::GetInternalTextTER() || T::GetInternalTextTERSize() == 0
        || GetDocumentApp().GetProfileInt("options", "SaveRtfVersionOfTextObjects", 1) == 0)
        return true;
    CTEditWnd* pHidden = HiddenEditor();
    if (!pHidden)
        return false;
    const HWND hHidden = pHidden->m_hWnd;
    Ordinal48(hHidden, TER_FORMAT_NATIVE);
    std::string rtf;
    if (LoadBytes(hHidden, T::GetInternalTextTER(), T::GetInternalTextTERSize())
        && ReadBack(hHidden, TER_FORMAT_RTF, rtf) && !rtf.empty())
        pStorage->SaveBinary("TerRtfText", rtf.data(), static_cast<int>(rtf.size()));
    Ordinal48(hHidden, TER_FORMAT_NATIVE);
    Ordinal31(hHidden, nullptr, 0, FALSE, TRUE);
    return true;
}

template <class T> void CInternalTextObjectResWrapT<T>::Delete()
{
    // The flag is not cleared again, so a second call, including one made from inside T::Delete,
    // does nothing.
    if (m_bDeleting)
        return;
    m_bDeleting = true;
    CTextEditControlBar* pBar = CTextEditControlBar::GetInstance();
    if (pBar && pBar->GetTextObject() == this) {
        // Only the document is forgotten: the node may be going at this very moment, so the
        // bar must not store into it. The bar then shows nothing that could still be edited.
        pBar->SetTextObject(nullptr, nullptr, nullptr);
        pBar->ClearEditor();
        pBar->EnableEditing(false);
    }
    T::Delete();
}

template <class T> void CInternalTextObjectResWrapT<T>::Execute()
{
    auto* pDocument = dynamic_cast<CMindMapDoc*>(T::GetPOM());
    CTextEditControlBar* pBar = CTextEditControlBar::GetInstance();
    if (!pDocument || !pBar)
        return;
    // The bar gets the object before it is shown and activated, so the editor activated below
    // already belongs to this note.
    pBar->SetTextObject(pDocument, dynamic_cast<CBaseNode*>(T::GetOwner()), this);
    if (!pBar->IsVisible())
        pBar->ShowControlBar(TRUE, FALSE, FALSE);
    pBar->ActivateEditor();
}

template <class T>
int CInternalTextObjectResWrapT<T>::ReplaceInNote(const CString& find, const CString& replace,
                                                  bool bMatchCase, bool bWholeWord)
{
    CTextEditControlBar* pBar = CTextEditControlBar::GetInstance();
    // A note open in the bar may hold edits that are not stored yet, so its text is replaced there
    // and not in a copy loaded from the object.
    const bool bInBar = pBar && pBar->GetTextObject() == this;
    CTEditWnd* pHidden = HiddenEditor();
    if (!bInBar && !LoadInto(pHidden))
        return -1;
    LONG line = 0;
    int column = 0;
    const int count =
        bInBar ? pBar->ReplaceText(find, replace, line, column, bWholeWord, bMatchCase, true)
               : pHidden->ReplaceAll(find, replace, line, column, bWholeWord, bMatchCase, false);
    // With no match nothing is written, so the object does not become dirty. A legacy RTF note
    // goes on even with a count of 0 and is stored from the editor.
    if (count == 0 && !T::GetInternalRTFLegacyText())
        return 0;
    if (bInBar) {
        pBar->SaveText();
        pBar->RefreshEditor();
        return count;
    }
    // Read before the object is marked changed: recording its old state saves it, which
    // uses the hidden editor too.
    std::string bytes;
    if (ReadBack(pHidden->m_hWnd, TER_FORMAT_NATIVE, bytes))
        T::SetInternalTextTER(reinterpret_cast<const BYTE*>(bytes.data()),
                              static_cast<int>(bytes.size()));
    else
        T::SetDirty();
    return count;
}

template <class T>
int CInternalTextObjectResWrapT<T>::ReplaceTextA(CString find, CString replace, int matchCase,
                                                 int wholeWord)
{
    // A note that could not be loaded gives -1, which must not lower the total: -1 with 2 hits in
    // T makes 2, not 1.
    const int count = ReplaceInNote(find, replace, matchCase != 0, wholeWord != 0);
    return std::max(count, 0) + T::ReplaceTextA(find, replace, matchCase, wholeWord);
}

template <class T> int CInternalTextObjectResWrapT<T>::ReplaceAll(CFindReplaceDlg* pDialog)
{
    if (!pDialog)
        return 0;
    int count = 0;
    if (pDialog->IncludeTextNotes())
        count = std::max(0, ReplaceInNote(pDialog->GetFindString(), pDialog->GetReplaceString(),
                                          pDialog->m_fr.Flags & FR_MATCHCASE,
                                          pDialog->m_fr.Flags & FR_WHOLEWORD));
    return count + CObjectResWrapT<T>::ReplaceAll(pDialog);
}

// Searches in two phases: the note from m_nNotePosition on, one match per call, then the label
// through the base class. m_bNotesDone ends the first phase, and m_bLabelsStarted tells whether
// the label search must begin afresh. With "plan" at 10 and 30, two calls leave the position at 14
// and 34; the third finds no more in the note and moves on to the label.
template <class T>
bool CInternalTextObjectResWrapT<T>::FindNext(CFindReplaceDlg* pDialog, bool bRestart)
{
    if (!pDialog)
        return false;
    const bool bNotes = pDialog->IncludeTextNotes() != FALSE;
    if (bRestart) {
        m_nNotePosition = 0;
        m_bNotesDone = !bNotes;
        m_bLabelsStarted = 0;
    }
    CTextEditControlBar* pBar = CTextEditControlBar::GetInstance();
    if (pBar)
        pBar->SelectRange(0, 0, 0, 0, true);

    if (bNotes && !m_bNotesDone) {
        const CString find = pDialog->GetFindString();
        CTEditWnd* pHidden = HiddenEditor();
        // The position is -1 until a first restart sets it to 0.
        LONG position = std::max(m_nNotePosition, 0);
        int column = -1;
        if (LoadInto(pHidden)
            && pHidden->FindText(find, position, column, pDialog->m_fr.Flags & FR_WHOLEWORD,
                                 pDialog->m_fr.Flags & FR_MATCHCASE, false, false)) {
            m_nNotePosition = static_cast<int>(position);
            const int length = Utf16Length(find);
            auto* pDocument = dynamic_cast<CMindMapDoc*>(T::GetPOM());
            CStateTextEditor* pState = EditorState(pDocument);
            auto* pNode = dynamic_cast<CBaseNode*>(T::GetOwner());
            if (pState && pBar && pNode) {
                // The cast names which inherited Clear is meant, the one that empties the
                // selection.
                static_cast<CSelectSet*>(pDocument)->Clear(false);
                pDocument->ToggleSelect(pNode, true);
                pState->ShowTextObject(this);
                pBar->MarkOccurrences(kFoundBegin);
                pBar->MarkOccurrences(kFoundEnd);
                pBar->SetCaret(m_nNotePosition, -1, false);
                // The markers record where the match lies, so ReplaceCurrent can see later whether
                // edits have moved it.
                pBar->InsertMarker(-1, -1, kFoundBegin);
                pBar->SetCaret(m_nNotePosition + length, -1, false);
                pBar->InsertMarker(-1, -1, kFoundEnd);
                pBar->SetCaret(m_nNotePosition, -1, false);
                // Selected last: placing the caret would drop the selection.
                pBar->SelectRange(m_nNotePosition, -1, m_nNotePosition + length, -1, true);
            }
            // Past the match also when nothing could show it, or the search would find the
            // same place for ever.
            m_nNotePosition += length;
            return true;
        }
        m_bNotesDone = 1;
        m_bLabelsStarted = 1;
        return CObjectResWrapT<T>::FindNext(pDialog, true);
    }
    // Reached when notes were switched off in the dialog without a restart; nothing more is found
    // until the search is restarted.
    if (!bNotes && !m_bNotesDone)
        return false;
    const bool bFromStart = !m_bLabelsStarted;
    m_bLabelsStarted = 1;
    return CObjectResWrapT<T>::FindNext(pDialog, bFromStart);
}

// Replaces the match that FindNext left and relies on m_nNotePosition being its end. True is also
// returned when the match has moved or changed and nothing was replaced, so it does not prove a
// replacement.
template <class T> bool CInternalTextObjectResWrapT<T>::ReplaceCurrent(CFindReplaceDlg* pDialog)
{
    if (!pDialog)
        return false;
    if (!pDialog->IncludeTextNotes() || m_bLabelsStarted)
        return CObjectResWrapT<T>::ReplaceCurrent(pDialog);
    auto* pDocument = dynamic_cast<CMindMapDoc*>(T::GetPOM());
    auto* pNode = dynamic_cast<CBaseNode*>(T::GetOwner());
    CStateTextEditor* pState = EditorState(pDocument);
    if (pState && pNode && !pDocument->IsSelected(pNode)) {
        static_cast<CSelectSet*>(pDocument)->Clear(false);
        pDocument->ToggleSelect(pNode, false);
        pState->ShowTextObject(this);
    }
    CTextEditControlBar* pBar = CTextEditControlBar::GetInstance();
    if (!pBar || pBar->GetTextObject() != this)
        return true;

    const CString find = pDialog->GetFindString();
    const int length = Utf16Length(find);
    const LONG begin = MarkerOffset(pBar, kFoundBegin);
    const LONG end = MarkerOffset(pBar, kFoundEnd);
    // For "plan" found at 10 the position is 14, so the markers must stand at 10 and 14. If they
    // do not, the text was edited, and the next search starts from where the begin marker is now.
    if (end != m_nNotePosition || begin != m_nNotePosition - length) {
        if (begin >= 0)
            m_nNotePosition = static_cast<int>(begin);
        pBar->MarkOccurrences(kFoundBegin);
        pBar->MarkOccurrences(kFoundEnd);
        return true;
    }
    std::u16string found = pBar->GetEditor().GetTextAtW(begin, length, u"\n");
    std::u16string wanted = Utf16(find);
    const bool bMatchCase = (pDialog->m_fr.Flags & FR_MATCHCASE) != 0;
    // Folds one UTF-16 unit at a time, which leaves the length of both strings unchanged for the
    // comparison.
    auto lower = [](std::u16string text) {
        for (char16_t& c : text)
            c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
        return text;
    };
    pBar->MarkOccurrences(kFoundBegin);
    pBar->MarkOccurrences(kFoundEnd);
    if (bMatchCase ? found != wanted : lower(found) != lower(wanted)) {
        // The user changed the match since it was found: the next search finds it again.
        m_nNotePosition -= length;
        return true;
    }
    // ReplaceRange takes lines and columns, so both ends are converted before the text changes.
    LONG firstLine = 0;
    int firstColumn = 0;
    LONG lastLine = 0;
    int lastColumn = 0;
    LineColumnOf(pBar, begin, firstLine, firstColumn);
    LineColumnOf(pBar, m_nNotePosition, lastLine, lastColumn);
    const CString replacement = CTextEditControlBar::CutAtReturn(pDialog->GetReplaceString());
    const bool bReplaced =
        pBar->ReplaceRange(firstLine, firstColumn, lastLine, lastColumn, replacement, false);
    if (bReplaced) {
        // Moves the position to the end of the new text, so the next search does not look inside
        // it: "plan" at 10 replaced by "project" gives 14 + 7 - 4 = 17. The length is taken up to
        // the first return, like the text that was inserted.
        m_nNotePosition += Utf16Length(pDialog->GetReplaceString().SpanExcluding("\r")) - length;
        pBar->SaveText();
    }
    return bReplaced;
}

template <class T> bool CInternalTextObjectResWrapT<T>::CheckSpelling(CMindMapDoc* pDocument)
{
    CTEditWnd* pHidden = HiddenEditor();
    CStateTextEditor* pState = EditorState(pDocument);
    // The note is checked with the editor state's front end; without a view there is none.
    if (pDocument && pState && LoadInto(pHidden)) {
        // The hidden editor is shared, so the engine it had is remembered here and put back after
        // the check.
        CTvSe* pPrevious = pHidden->GetSpellEngine();
        pHidden->SetSpellEngine(pState);
        bool bClean = true;
        pHidden->BeginWaitCursor();
        bClean = pHidden->CheckSpelling(false, false, false, true);
        pHidden->EndWaitCursor();
        pHidden->SetSpellEngine(pPrevious);
        if (!bClean) {
            static_cast<CSelectSet*>(pDocument)->Clear(false);
            pState->ShowTextObject(this);
            // The note is opened for the user when the first pass reported something. A result of
            // 2 ends the whole check, and the label is not looked at.
            if (pState->CheckEditorSpelling(0, 0, true, 0) == 2) {
                static_cast<CSelectSet*>(pDocument)->Clear(false);
                return false;
            }
        }
        static_cast<CSelectSet*>(pDocument)->Clear(false);
    }
    return CObjectResWrapT<T>::CheckSpelling(pDocument);
}

template <class T> void CInternalTextObjectResWrapT<T>::MarkChecked()
{
    CTextEditControlBar* pBar = CTextEditControlBar::GetInstance();
    if (!pBar || pBar->GetTextObject() != this)
        return;
    pBar->BeginWaitCursor();
    pBar->GetEditor().CheckSpelling(true, false, true, true);
    pBar->EndWaitCursor();
}

// The member bodies are in this source file, so a further T needs its own instantiation here or it
// will not link.
template class CInternalTextObjectResWrapT<CInternalTextObjectRes>;
