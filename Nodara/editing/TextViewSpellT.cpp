/*
 * Keeps the spelling marks of a map's text views, runs the spelling check on their text, and finds
 * and replaces text in them. A change of text only flags a new check, and a change of size, font,
 * alignment or zoom only flags new measuring. The next draw, or a request for the word under a
 * point, then does the work that is due. Misspelt ranges are byte offsets in the text, and the
 * measured rectangles follow them index by index. While an editor is attached, corrections and
 * word lookups go to it instead of to the stored text. The find position and match length carry
 * over from one search to the next replacement or search.
 */
#include "editing/TextViewSpellT.h"

#include "document/LookupHookT.h"
#include "document/MindMapDoc.h"
#include "document/ObjectResWrapT.h"
#include "editing/FindReplaceDlg.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateEditPopup.h"

#include <NdBase/DrawingEngine.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/TextView.h>
#include <Speller/ChkSpellingDlg.h>
#include <Speller/SCManager.h>
#include <Tools/TextSearch.h>

#include <afxwin.h>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

// FindNext sends this to the enabled view, with the match's start in the low word of lParam and
// its end in the high word.
constexpr UINT kEditSelectedText = 0x8000 + 651;

// Asked anew at each use and not cached, so switching the option takes effect at the next draw.
bool AsYouType()
{
    return CSCManager::GetInstance()->CheckSpellingAsYouType();
}

/// "BranchTextLimit" of "Options", read once.
int TextLimit()
{
    // The static is set at the first call, so a later change of the setting has no effect until
    // the program restarts. Without an application object the limit is 1024.
    static const int nLimit =
        AfxGetApp()
            ? static_cast<int>(AfxGetApp()->GetProfileInt("Options", "BranchTextLimit", 1024))
            : 1024;
    return nLimit;
}

/// The text cut to the limit, never inside a multi-byte character.
CString CutToLimit(const CString& text)
{
    const int nLimit = TextLimit();
    // A limit of zero or less means no limit.
    if (nLimit <= 0 || text.GetLength() <= nLimit)
        return text;
    // text[nCut] is the first byte to be dropped. While it is a UTF-8 continuation byte
    // (10xxxxxx), the cut would split a character, so it moves back. With a limit of 1024 and a
    // two-byte character at 1023 and 1024, the cut moves to 1023 and the whole character goes.
    int nCut = nLimit;
    while (nCut > 0 && (static_cast<unsigned char>(text[nCut]) & 0xC0) == 0x80)
        --nCut;
    return text.Left(nCut);
}

/// A zigzag of period 4 and height 2 pixels, made once for every view.
Gdiplus::Bitmap* WaveBitmap()
{
    // The bitmap lives as long as the process, so no destructor touches it after GDI+ has shut
    // down.
    static Gdiplus::Bitmap* pWave = [] {
        auto* pBitmap = new Gdiplus::Bitmap(4, 2, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(pBitmap);
            graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        }
        // The two strokes (0,0)-(1,1) and (3,0)-(2,1), set pixel by pixel: a one-pixel line
        // may leave out its end points.
        const Gdiplus::Color red(0xFFFF0000);
        for (const auto [x, y] : {std::pair{0, 0}, {1, 1}, {3, 0}, {2, 1}})
            pBitmap->SetPixel(x, y, red);
        return pBitmap;
    }();
    return pWave;
}

/// The number of wide characters that the first `nBytes` of the text make.
int WideOffset(const CString& text, int nBytes)
{
    // Converting the prefix itself counts characters correctly where several bytes make one. If
    // the first two of five bytes are one character and the rest are single, offset 5 becomes 4.
    // Offsets outside the text are clamped.
    return CStringW(text.Left(std::clamp(nBytes, 0, text.GetLength()))).GetLength();
}

Gdiplus::RectF BoundsOf(CGDIRect rect)
{
    return Gdiplus::RectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Compares exactly, without a tolerance: even the smallest change of the bounds counts as a new
// size.
bool SameRect(const Gdiplus::RectF& a, const Gdiplus::RectF& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

} // namespace

template <class T> CTextViewSpellT<T>::~CTextViewSpellT()
{
    // A view deleted while its editor was open must not stay in the map view's hooks.
    if (CMsgHookManager* pManager = GetMsgHookManager())
        pManager->RemoveHook(this);
}

// Null when the view's model is not a map document; callers must test for it.
template <class T> CMindMapDoc* CTextViewSpellT<T>::SpellingDocument() const
{
    return dynamic_cast<CMindMapDoc*>(T::GetPOM());
}

// m_bChecked set means that a check is due, not that one was done. The comparison uses the text as
// stored after the cut, so characters added beyond the limit do not cause a new check.
template <class T> void CTextViewSpellT<T>::SetText(CString text)
{
    const CString old = T::GetText();
    T::SetText(CutToLimit(text));
    if (T::IsDirty() && T::GetText() != old)
        m_bChecked = true;
}

template <class T> void CTextViewSpellT<T>::Update(DirtyType type)
{
    T::Update(type | DIRTY_LATE_UPDATE);
}

template <class T> void CTextViewSpellT<T>::LateUpdate()
{
    // The check and the measuring wait for the next draw: most views of a large map are never
    // drawn before they change again.
    const Gdiplus::RectF bounds = BoundsOf(T::GetBoundingRect());
    if (!SameRect(bounds, m_lastBounds)) {
        m_lastBounds = bounds;
        // No positive page scale equals -1, so the next RefreshMarks measures again. The words
        // need no new check, because their ranges do not depend on the size.
        m_fMeasuredScale = -1.0f;
    }
    if constexpr (std::is_base_of_v<CNoteTextView, T>)
        T::LateUpdate();
}

// A due check includes the measuring; a mere change of scale only measures. Both callers return
// before this call while check-as-you-type is off, so a due check stays due until it is switched
// on.
template <class T> void CTextViewSpellT<T>::RefreshMarks(float fPageScale)
{
    if (m_bChecked) {
        m_bChecked = false;
        m_fMeasuredScale = fPageScale;
        RecheckSpelling();
    } else if (fPageScale != m_fMeasuredScale) {
        m_fMeasuredScale = fPageScale;
        UpdateSpellingMarks();
    }
}

template <class T> void CTextViewSpellT<T>::RecheckSpelling()
{
    if (!AsYouType())
        return;
    m_ranges.clear();
    CString text = T::GetText();
    long nPosition = 0;
    // After each call nPosition is taken as the start of the word that was found, and the search
    // goes on behind that word. A misspelt word of 5 bytes at 7 gives the range (7, 5) and the
    // next call starts at 12.
    while (nPosition < text.GetLength()) {
        CString word;
        CString replacement;
        const int nResult = CheckString(text, nPosition, word, replacement);
        if ((nResult & 0xFFFF) == 64 || word.IsEmpty())
            break; // the end, or an engine that does not move on
        // Any of the low six bits marks the word as misspelt.
        if (nResult & 0x3F)
            m_ranges.emplace_back(static_cast<int>(nPosition), word.GetLength());
        nPosition += word.GetLength();
    }
    UpdateSpellingMarks();
}

template <class T> void CTextViewSpellT<T>::UpdateSpellingMarks()
{
    // Cleared before the early returns, so no rectangles of an earlier text remain when there is
    // nothing to mark or no means to measure.
    m_marks.clear();
    if (m_ranges.empty() || !AsYouType())
        return;
    auto* pEngine = dynamic_cast<CDrawingEngine*>(T::GetGraphicEngine());
    Gdiplus::Graphics* pGraphics = pEngine ? pEngine->GetMemoryGraphics() : nullptr;
    if (!pGraphics && pEngine)
        pGraphics = pEngine->GetStdGraphics();
    CFontInfo* pFontInfo = T::GetFontInfo();
    if (!pGraphics || !pFontInfo || !pFontInfo->GetFont())
        return;
    const Gdiplus::RectF layout = BoundsOf(T::GetBoundingRect());
    const CString text = T::GetText();
    const CStringW wide(text);
    // Each range adds exactly one rectangle. When measuring fails an empty one is added, because
    // GetHotWordPositions pairs marks and ranges by index.
    for (const auto& [nStart, nLength] : m_ranges) {
        const int nFirst = WideOffset(text, nStart);
        const Gdiplus::CharacterRange range(nFirst, WideOffset(text, nStart + nLength) - nFirst);
        // GDI+ accepts at most 32 measurable ranges per string format, so the words are measured
        // one at a time, however many there are.
        T::m_pStringFormat->SetMeasurableCharacterRanges(1, &range);
        Gdiplus::Region region;
        Gdiplus::RectF bounds;
        if (pGraphics->MeasureCharacterRanges(wide.GetString(), wide.GetLength(),
                                              pFontInfo->GetFont(), layout,
                                              T::m_pStringFormat.get(), 1, &region)
                == Gdiplus::Ok
            && region.GetBounds(&bounds, pGraphics) == Gdiplus::Ok)
            m_marks.push_back(bounds);
        else
            m_marks.emplace_back();
    }
    // The format belongs to the base view, so the last word's range must not stay in it.
    T::m_pStringFormat->SetMeasurableCharacterRanges(0, nullptr);
}

template <class T> void CTextViewSpellT<T>::Draw(const DrawInfo& info)
{
    // The text comes first, so that the wave lies on top of it.
    T::Draw(info);
    Gdiplus::Graphics* pGraphics = info.pGraphics;
    // Layer 0 matches every view; any other layer must be the view's own. Render modes other than
    // the screen get no marks.
    if (!pGraphics || (info.nLayer != 0 && info.nLayer != T::GetDrawingLayer())
        || info.nRenderMode != RENDER_SCREEN || (info.nFlags & DRAW_NO_SPELLING_MARKS)
        || !m_bShowMarks || !AsYouType())
        return;
    // Off-screen views are neither checked nor measured.
    if (!pGraphics->IsVisible(BoundsOf(T::GetBoundingRect())))
        return;
    const float fScale = pGraphics->GetPageScale();
    RefreshMarks(fScale);
    if (m_marks.empty() || fScale <= 0)
        return;
    // The inverse scale keeps the wave the same size in pixels at every zoom. At page scale 2 the
    // brush is halved and fHeight is 1 unit, which is again 2 pixels.
    Gdiplus::TextureBrush brush(WaveBitmap(), Gdiplus::WrapModeTile);
    brush.ScaleTransform(1 / fScale, 1 / fScale);
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    const float fHeight = 2 / fScale;
    for (const Gdiplus::RectF& mark : m_marks)
        pGraphics->FillRectangle(&brush, mark.X, mark.Y + mark.Height, mark.Width, fHeight);
    // The caller's Graphics goes on being used after this view, so the smoothing changed for the
    // wave is set back.
    pGraphics->SetSmoothingMode(info.eSmoothingMode);
}

template <class T> void CTextViewSpellT<T>::SetFontInfo(CFontInfo* pFont)
{
    T::SetFontInfo(pFont);
    // A new font moves the words but does not change their spelling, so only the measuring becomes
    // due.
    if (T::IsDirty())
        m_fMeasuredScale = -1.0f;
}

template <class T> void CTextViewSpellT<T>::SetStringAlignment(int nAlignment)
{
    T::SetStringAlignment(nAlignment);
    if (T::IsDirty())
        m_fMeasuredScale = -1.0f;
}

template <class T> bool CTextViewSpellT<T>::Load(CStorage* pStorage)
{
    // Set before the load, so the check and the measuring are due whatever the load returns.
    m_bChecked = true;
    m_fMeasuredScale = -1.0f;
    return T::Load(pStorage);
}

template <class T> void CTextViewSpellT<T>::SetBgChkCtrl(HWND hWnd)
{
    CStateSpellCheck::SetBgChkCtrl(hWnd);
    if (!hWnd)
        if (CMsgHookManager* pManager = GetMsgHookManager())
            pManager->RemoveHook(this);
}

template <class T> void CTextViewSpellT<T>::DeleteHook()
{
    SetMsgHookManager(nullptr);
}

template <class T> void CTextViewSpellT<T>::ReplaceTextA(int start, int end, const CString& text)
{
    if (GetBgChkHWND()) {
        CStateSpellCheck::ReplaceTextA(start, end, text);
        return;
    }
    CString whole = T::GetText();
    // The end is clamped against the clamped start, so a reversed range deletes nothing and only
    // inserts. In a text of 10, the range 8 to 20 deletes the last 2 characters.
    start = std::clamp(start, 0, whole.GetLength());
    end = std::clamp(end, start, whole.GetLength());
    T::SetDirty();
    whole.Delete(start, end - start);
    whole.Insert(start, text);
    // Goes through this class's SetText, so the result is cut to the limit and a changed text is
    // flagged for checking.
    SetText(whole);
}

template <class T>
CString CTextViewSpellT<T>::GetHotWordPositions(CPoint point, int* start, int* end)
{
    if (GetBgChkHWND())
        return CStateSpellCheck::GetHotWordPositions(point, start, end);
    // Ranges kept from an earlier text or from before spelling was switched off say nothing.
    if (!AsYouType())
        return CString();
    // There is no Graphics to ask for its scale here, so the engine's zoom in percent is
    // converted: 150 gives 1.5.
    if (m_bChecked || m_fMeasuredScale < 0) {
        auto* pEngine = dynamic_cast<CDrawingEngine*>(T::GetGraphicEngine());
        RefreshMarks(pEngine ? pEngine->GetZoomFactor() * 0.01f : 1.0f);
    }
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    // The right and bottom edges do not belong to a mark. The empty rectangle of a failed
    // measurement has no width and is never hit. Without a hit, start and end are left unwritten.
    for (size_t i = 0; i < m_marks.size() && i < m_ranges.size(); ++i) {
        const Gdiplus::RectF& mark = m_marks[i];
        if (x >= mark.X && x < mark.X + mark.Width && y >= mark.Y && y < mark.Y + mark.Height) {
            const auto [nStart, nLength] = m_ranges[i];
            if (start)
                *start = nStart;
            if (end)
                *end = nStart + nLength;
            return T::GetText().Mid(nStart, nLength);
        }
    }
    return CString();
}

template <class T>
int CTextViewSpellT<T>::CheckTextCtrl(CWnd* pParent, long* position, bool returnOnChangeAll,
                                      bool reportCompletion)
{
    CMindMapDoc* pDocument = SpellingDocument();
    auto* pMapView = pDocument ? dynamic_cast<CMindMapView*>(pDocument->GetMapView()) : nullptr;
    CStateEditPopup* pEditing = LookupHookT<CStateEditPopup>(pMapView);
    const bool bWasEditing = pEditing && pEditing->IsEditing();
    if (bWasEditing)
        pEditing->PauseEditor(true);

    // Kept to the end of the check: the comparison with it decides whether there is a change to
    // commit.
    const CString original = T::GetText();
    CString text = original;
    // The result when there is neither an editor nor a document. CheckSpelling takes 2 as the
    // user's stop.
    int nResult = 2;
    if (HWND hEditor = GetBgChkHWND()) {
        nResult = CStateSpellCheck::CheckTextCtrl(pParent, position, true, reportCompletion);
        const int nLength = ::GetWindowTextLengthA(hEditor) + 100;
        CString typed;
        ::GetWindowTextA(hEditor, typed.GetBuffer(nLength), nLength);
        typed.ReleaseBuffer();
        // An edit control ends lines with CR LF, while the text is compared with LF. Without this,
        // every text of several lines would count as changed.
        typed.Replace("\r\n", "\n");
        text = typed;
    } else if (pDocument) {
        CChkSpellingDlg dialog(this, pParent);
        dialog.ReturnIfChangeAll(true);
        int nCursor = position ? static_cast<int>(*position) : 0;
        nResult = dialog.CheckString(text, nullptr, &nCursor);
        if (position)
            *position = nCursor;
        SetChangeAllString(dialog.GetChangeAllString());
        SetChangeAllNewString(dialog.GetChangeAllNewString());
        text = dialog.GetInputString();
    }
    // The dialog may have changed the text already, through this front end.
    if (text != original) {
        // A correction that already reached the view is not set twice, but it is still committed,
        // because the outer test compares with the text from before the check.
        if (text != T::GetText())
            SetText(text);
        CommitChange(pDocument ? pDocument->GetAppString(IDS_STATE_NAME_CHANGED) + " " + text
                               : CString());
    }
    // Result 3 asks for a replacement everywhere. The pair of strings is applied first, then the
    // check calls itself with the same position pointer and so goes on where it stopped. That call
    // takes a fresh original text and pauses the editor for itself.
    if (nResult == 3) {
        if (bWasEditing) {
            pEditing->PauseEditor(false);
            pMapView->SendMessage(WM_COMMAND, CStateManager::ID_EDIT_TEXT);
        }
        CStateSpellCheck::ReplaceAll(GetChangeAllString(), GetChangeAllNewString());
        if (bWasEditing)
            pMapView->SendMessage(WM_COMMAND, ID_STATE_EDIT_TEXT);
        nResult = CheckTextCtrl(pParent, position, returnOnChangeAll, reportCompletion);
        return nResult; // the check that went on resumed the editor itself
    }
    if (bWasEditing)
        pEditing->PauseEditor(false);
    return nResult;
}

template <class T> bool CTextViewSpellT<T>::CheckSpelling(CMindMapDoc* pDocument)
{
    CString text = T::GetText();
    // True lets the caller go on, so a missing document or a text without errors does not count as
    // a stop.
    if (!pDocument || !IsErrorText(text))
        return true;
    static_cast<CSelectSet*>(pDocument)->Clear(false);
    pDocument->ToggleSelect(this, true);
    RevealObject(this);
    if (auto* pMapView = dynamic_cast<CMindMapView*>(pDocument->GetMapView()))
        pMapView->ScrollObjectIntoView(this);
    long nPosition = 0;
    return CheckTextCtrl(pDocument->GetFirstEnabledView(), &nPosition, true, false) != 2;
}

template <class T> void CTextViewSpellT<T>::MarkChecked()
{
    // Records no result: it makes both the check and the measuring due again, and the update leads
    // to the draw that does them.
    m_bChecked = true;
    m_fMeasuredScale = -1.0f;
    Update(DIRTY_SPELLING);
}

template <class T> bool CTextViewSpellT<T>::Searched(CFindReplaceDlg* pDialog) const
{
    if (!pDialog)
        return false;
    if constexpr (std::is_base_of_v<CNoteTextView, T>)
        return pDialog->IncludeFloatingComments();
    else
        return pDialog->IncludeBranchText();
}

template <class T> bool CTextViewSpellT<T>::Replaced(CFindReplaceDlg* pDialog) const
{
    if (!pDialog)
        return false;
    // Changing a comment needs both boxes, while searching it needs only one. ReplaceCurrent can
    // therefore refuse a match that FindNext has found.
    if constexpr (std::is_base_of_v<CNoteTextView, T>)
        return pDialog->IncludeFloatingComments() && pDialog->IncludeBranchText();
    else
        return pDialog->IncludeBranchText();
}

template <class T> bool CTextViewSpellT<T>::FindNext(CFindReplaceDlg* pDialog, bool bRestart)
{
    if (!Searched(pDialog))
        return false;
    // Steps over the last match, so that it is not found again: after a match at 4 of length 3 the
    // search starts at 7. A restart discards both values.
    m_nFindPos += m_nMatchLength;
    if (bRestart)
        m_nFindPos = m_nMatchLength = 0;
    int nPosition = m_nFindPos;
    int nLength = 0;
    const CString text = T::GetText();
    // The kept position may lie behind the end of a text that has become shorter since, so it is
    // tested before the search. The search moves nPosition to the match and sets nLength.
    if (nPosition > text.GetLength()
        || !::FindTextA(nPosition, nLength, text, pDialog->GetFindString(),
                        pDialog->m_fr.Flags & FR_MATCHCASE, pDialog->m_fr.Flags & FR_WHOLEWORD))
        return false;
    m_nFindPos = nPosition;
    m_nMatchLength = nLength;
    CMindMapDoc* pDocument = SpellingDocument();
    // The match is already recorded, so it counts as found even when there is no document to show
    // it in.
    if (!pDocument)
        return true;
    static_cast<CSelectSet*>(pDocument)->Clear(false);
    pDocument->ToggleSelect(this, true);
    if (auto* pMapView = dynamic_cast<CMindMapView*>(pDocument->GetMapView())) {
        pMapView->InvalidateDirtyRegion();
        pMapView->ScrollObjectIntoView(this);
    }
    CWnd* pWindow = pDocument->GetFirstEnabledView();
    if (!pWindow || !pWindow->GetSafeHwnd())
        return true;
    // The map is painted before the editor opens over it.
    MSG msg;
    // The bound is needed because PeekMessage does not remove WM_PAINT while the window still has
    // an invalid area, so the loop might otherwise never end.
    for (int n = 0; n < 1000 && ::PeekMessageA(&msg, pWindow->GetSafeHwnd(), 0, 0, PM_REMOVE);
         ++n) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // SendMessage returns only after the view has handled the message, so SetSelection comes after
    // the view's response.
    pWindow->SendMessage(kEditSelectedText, 1, MAKELPARAM(m_nFindPos, m_nFindPos + m_nMatchLength));
    SetSelection(m_nFindPos, m_nFindPos + m_nMatchLength);
    return true;
}

template <class T> int CTextViewSpellT<T>::ReplaceAll(CFindReplaceDlg* pDialog)
{
    if (!Replaced(pDialog))
        return 0;
    // The qualified call picks the base view's overload that takes strings and flags, not this
    // class's replacement by offsets.
    return T::ReplaceTextA(pDialog->GetFindString(), pDialog->GetReplaceString(),
                           pDialog->m_fr.Flags & FR_MATCHCASE, pDialog->m_fr.Flags & FR_WHOLEWORD);
}

template <class T> bool CTextViewSpellT<T>::ReplaceCurrent(CFindReplaceDlg* pDialog)
{
    if (!Replaced(pDialog))
        return false;
    // Offsets alone do not prove a match, because the text can be edited between the search and
    // the replacement.
    if (!HoldsMatch(T::GetText(), m_nFindPos, m_nMatchLength, pDialog->GetFindString(),
                    pDialog->m_fr.Flags & FR_MATCHCASE)) {
        // The text changed since it was found: the next search looks at this place again.
        m_nMatchLength = 0;
        return false;
    }
    const CString replacement = pDialog->GetReplaceString();
    ReplaceTextA(m_nFindPos, m_nFindPos + m_nMatchLength, replacement);
    // The next search starts after the replacement, whatever its length: stepping over the old
    // match's length would skip text after a shorter replacement.
    m_nFindPos += replacement.GetLength();
    // FindNext adds this length to the position, so it must be zero here. A match at 10 of length
    // 8, replaced by 3 characters, makes the next search start at 13.
    m_nMatchLength = 0;
    return true;
}

// The member definitions are visible only in this source file, so using the template with another
// base view needs a further line here, or linking fails.
template class CTextViewSpellT<CTextView>;
template class CTextViewSpellT<CNoteTextView>;
