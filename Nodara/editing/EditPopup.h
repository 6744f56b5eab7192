#pragma once

#include <afxrichedit.h>
#include <gdiplus.h>
#include <guiddef.h>

#include <memory>

class CMindMapDoc;
class CTextView;
class CTvSe;

/// The rich-edit control in which a node's text is typed on the map. It sizes itself to the
/// text and reports how the edit ended (Enter, Escape, F3 or a click elsewhere) to its owner.
class CEditPopup : public CRichEditCtrl
{
public:
    static constexpr UINT ID_EDITOR = 8193;

    CEditPopup();
    ~CEditPopup() override;

    BOOL BeginEdit(CWnd* pFrame, int x, int y, CMindMapDoc* pDocument, CTextView* pView);
    void SetNotifyTarget(CWnd* pWnd, UINT nMessage)
    {
        m_pNotifyWnd = pWnd;
        m_nNotifyMessage = nMessage;
    }
    void EndEdit();
    void Pause(bool bPause);
    /// Looked up afresh each time: null once the view was deleted.
    CTextView* GetTextView() const;
    /// Follows the size the control asks for; the rectangle is in the frame's client area.
    void OnRequestResize(const RECT& requested);
    bool IsEditing() const { return m_bEditing; }
    bool IsPaused() const { return m_bPaused; }
    /// The edited text's check-as-you-type front end, or null; forgotten when the edit ends.
    void SetSpellEngine(CTvSe* pSpellEngine) { m_pSpellEngine = pSpellEngine; }
    CTvSe* GetSpellEngine() const { return m_pSpellEngine; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Report(WPARAM nCode, LPARAM lParam = 0);
    /// Scrolls the map view so that the caret (or the whole editor) can be seen.
    void KeepCaretInView(bool bCaretOnly);

    CWnd* m_pNotifyWnd = nullptr;
    UINT m_nNotifyMessage = 0;
    int m_nMinWidth = 10;
    int m_nMinHeight = 10;
    /// A copy of the text's font: the fallback sizing runs exactly when the view (and so its
    /// own font) is gone.
    std::unique_ptr<Gdiplus::Font> m_pFont;
    /// Measures the text when the text view is gone; made when an edit begins.
    std::unique_ptr<Gdiplus::Bitmap> m_pMeasureBitmap;
    std::unique_ptr<Gdiplus::Graphics> m_pMeasure;
    HFONT m_hFont = nullptr;
    double m_dZoom = 1.0;
    bool m_bEditing = false;
    bool m_bPaused = false;
    CMindMapDoc* m_pDocument = nullptr;
    CTvSe* m_pSpellEngine = nullptr; // not owned
    GUID m_textViewId;
};
