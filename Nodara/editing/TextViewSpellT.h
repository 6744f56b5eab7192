#pragma once

#include "document/IFindReplaceBase.h"
#include "states/StateSpellCheck.h"

#include <NdBase/DrawInfo.h>

#include <gdiplus.h>

#include <utility>

class CFontInfo;
class CStorage;
#include <vector>

/// A text view of the map (T: the model's node text or floating comment view) that underlines
/// its misspelt words with a red wave, can be checked and corrected by the map's spelling check
/// and searched by the find dialog. It stores exactly what T stores, under T's type name.
///
/// The words are checked and measured lazily: only when the view is drawn (or asked for the word
/// under a point) after its text, font, alignment, size or zoom changed, so loading or drawing a
/// large map costs nothing more while spelling is off or nothing changed.
template <class T>
class CTextViewSpellT : public T, public IFindReplaceBase, public CStateSpellCheck
{
public:
    CTextViewSpellT() = default;
    ~CTextViewSpellT() override;

    using CStateSpellCheck::Draw;
    using T::ReplaceTextA;

    /// Cut to "BranchTextLimit" characters; a changed text is checked again.
    void SetText(CString text) override;
    /// Always asks for a late update, where a changed size is noticed.
    void Update(DirtyType type) override;
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
    void SetFontInfo(CFontInfo* pFont) override;
    void SetStringAlignment(int nAlignment) override;
    bool Load(CStorage* pStorage) override;
    /// The time line switches the marks off on its title.
    virtual void SetShowSpellingMarks(bool bShow) { m_bShowMarks = bShow; }

    /// Clearing the control (the in-place editor closed) takes the state out of the view's hooks.
    void SetBgChkCtrl(HWND hWnd) override;
    /// In the attached editor, else in the view's own text.
    void ReplaceTextA(int start, int end, const CString& text) override;
    /// Without an editor the point is in map units and hits the marks.
    CString GetHotWordPositions(CPoint point, int* start, int* end) override;
    /// Checks the view's text in the editor when it is open, else in the Spelling dialog.
    int CheckTextCtrl(CWnd* pParent, long* position, bool returnOnChangeAll,
                      bool reportCompletion) override;
    /// The state is part of the view: a hook manager only lets go of it.
    void DeleteHook() override;

    /// A misspelt text selects the view and is checked; false when the user stopped.
    bool CheckSpelling(CMindMapDoc* pDocument) override;
    void MarkChecked() override;

    bool FindNext(CFindReplaceDlg* pDialog, bool bRestart) override;
    int ReplaceAll(CFindReplaceDlg* pDialog) override;
    bool ReplaceCurrent(CFindReplaceDlg* pDialog) override;

    /// Checks the whole text again (when check-as-you-type is on) and measures the marks.
    void RecheckSpelling();
    /// Measures a rectangle (map units) per misspelt range.
    void UpdateSpellingMarks();

    const std::vector<Gdiplus::RectF>& GetMarkRects() const { return m_marks; }
    const std::vector<std::pair<int, int>>& GetMisspeltRanges() const { return m_ranges; }
    int GetFoundStart() const { return m_nFindPos; }
    int GetFoundLength() const { return m_nMatchLength; }

protected:
    CMindMapDoc* SpellingDocument() const override;
    /// Whether the find dialog's "Look in" boxes let this kind of text be searched or changed.
    bool Searched(CFindReplaceDlg* pDialog) const;
    bool Replaced(CFindReplaceDlg* pDialog) const;
    /// Brings ranges and rectangles up to date when they are due.
    void RefreshMarks(float fPageScale);

    std::vector<Gdiplus::RectF> m_marks;
    std::vector<std::pair<int, int>> m_ranges; // (start, length) in the text's characters
    float m_fMeasuredScale = -1.0f;
    Gdiplus::RectF m_lastBounds;
    int m_nFindPos = 0;
    int m_nMatchLength = 0;
    bool m_bShowMarks = true;
};

// The members are made once, in TextViewSpellT.cpp, for the node text and comment views.
