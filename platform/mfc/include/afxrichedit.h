/*
 * Wraps the system rich-edit window class as a CWnd, turning typed calls into window messages and
 * casting the replies back. The wrapper adds no fields of its own: text, selection, formats and
 * undo history stay in the control, so a window must exist before the other calls mean anything.
 * Both creation methods load the library that registers the window class before they make the
 * window. Calls that return text size a temporary buffer first and copy out of it, and format
 * calls stamp the structure size so the control knows which version it was given. The run-time
 * class members are defined inline at the end, so several source files can include the header.
 */
#pragma once

#pragma GCC visibility push(default)

// CRichEditCtrl over the system rich-edit control ("RichEdit20A", in the rich-text library).
//
// Header only: every member sends the control its message, so the class library need not link
// the rich-text library; Create loads it. Text crosses as UTF-8, so a character may take up to
// three bytes: buffers given to GetSelText(LPSTR) and EM_GETTEXTRANGE need room for that.
#include "afxwin.h"

#include <richedit.h>
#include <richole.h>

#include <vector>

/// Loads the library that registers the rich-edit class; TRUE when the class is there.
inline BOOL AfxInitRichEdit2()
{
    // The static makes the load happen once, on the first call, and later calls return that first
    // result, even a failure. The module handle is not kept or freed, so the library and the
    // window class it registers stay loaded.
    static const BOOL loaded = LoadLibraryA("riched20.dll") != nullptr;
    return loaded;
}

inline BOOL AfxInitRichEdit()
{
    return AfxInitRichEdit2();
}

class CRichEditCtrl : public CWnd
{
    // This only declares the run-time class members. Their definitions at the end of the header
    // must stay inline, or each source file including it would define them again.
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        // This has to come before the window is made, because the library registers
        // RICHEDIT_CLASSA as it loads.
        AfxInitRichEdit2();
        return CWnd::Create(RICHEDIT_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                          UINT nID)
    {
        AfxInitRichEdit2();
        return CWnd::CreateEx(dwExStyle, RICHEDIT_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
    }

    // Undo and modification
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    BOOL CanRedo() const { return static_cast<BOOL>(SendMessage(EM_CANREDO)); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    BOOL Redo() { return static_cast<BOOL>(SendMessage(EM_REDO)); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    // Returns the limit the control actually took, which may differ from the one asked for; 0
    // turns undo off.
    UINT SetUndoLimit(UINT nLimit)
    {
        return static_cast<UINT>(SendMessage(EM_SETUNDOLIMIT, nLimit));
    }
    // Closes the current undo group, so that text typed next is undone separately from text typed
    // before.
    void StopGroupTyping() { SendMessage(EM_STOPGROUPTYPING); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }

    // Lines and positions
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    int GetFirstVisibleLine() const
    {
        return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE));
    }
    // Character position where the line starts. The default -1 means the line holding the caret,
    // and a line past the end gives -1.
    int LineIndex(int nLine = -1) const
    {
        return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
    }
    int LineLength(int nLine = -1) const
    {
        return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
    }
    long LineFromChar(long nIndex) const
    {
        return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, nIndex));
    }
    void LineScroll(int nLines, int nChars = 0)
    {
        // The message takes the horizontal amount first, so the two arguments change places here.
        SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
    }
    /// Copies line nIndex into lpszBuffer, whose first WORD gives its size in bytes.
    int GetLine(int nIndex, LPTSTR lpszBuffer) const
    {
        return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(lpszBuffer)));
    }
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
    {
        // The buffer must at least hold the WORD written into it below; a length of 1 would be
        // overrun.
        if (!lpszBuffer || nMaxLength < static_cast<int>(sizeof(WORD)))
            return 0;
        // The size has to fit in 16 bits, so 100000 is passed as 65535 rather than wrapping round
        // to 34464.
        const WORD n = static_cast<WORD>(nMaxLength > 0xffff ? 0xffff : nMaxLength);
        std::memcpy(lpszBuffer, &n, sizeof n);
        // Use the returned count as the length of the text: EM_GETLINE does not promise a
        // terminating null.
        return GetLine(nIndex, lpszBuffer);
    }
    /// Client coordinates of the character's top-left corner.
    CPoint GetCharPos(long lChar) const
    {
        // Rich-edit controls fill in a POINTL passed by address, while a plain edit control packs
        // both coordinates into the return value.
        POINTL pt{0, 0};
        SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), lChar);
        return CPoint(static_cast<int>(pt.x), static_cast<int>(pt.y));
    }
    int CharFromPos(CPoint pt) const
    {
        POINTL p{pt.x, pt.y};
        return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)));
    }
    void GetRect(LPRECT lpRect) const
    {
        SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
    }
    // A null rectangle puts the formatting area back to its default.
    void SetRect(LPCRECT lpRect) { SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }

    // Text
    long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
    // Lets the caller choose the unit: GTL_NUMCHARS counts characters, as GetTextRange needs for
    // its positions, and GTL_NUMBYTES counts bytes.
    long GetTextLengthEx(DWORD dwFlags = GTL_DEFAULT, UINT uCodePage = static_cast<UINT>(-1)) const
    {
        GETTEXTLENGTHEX g{dwFlags, uCodePage};
        return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&g)));
    }
    // Passing 0 selects the control's default limit; it does not remove the limit.
    void LimitText(long nChars = 0) { SendMessage(EM_EXLIMITTEXT, 0, nChars); }
    long GetLimitText() const { return static_cast<long>(SendMessage(EM_GETLIMITTEXT)); }
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo),
                    reinterpret_cast<LPARAM>(lpszNewText));
    }
    /// [nFirst, nLast) of the text, paragraph ends as '\r'; returns its length in bytes.
    int GetTextRange(int nFirst, int nLast, CString& refString) const
    {
        // A negative nLast means up to the end: with 10 characters and nFirst 4, count is 6.
        const int count =
            nLast < 0 ? static_cast<int>(GetTextLengthEx(GTL_NUMCHARS)) - nFirst : nLast - nFirst;
        // Three bytes per character plus the terminator, so 6 characters get 19 bytes. A reversed
        // range counts as 0 and still gets one byte. The vector starts zeroed, so the string is
        // empty if nothing is written.
        std::vector<char> buffer(static_cast<size_t>(count > 0 ? count : 0) * 3 + 1);
        TEXTRANGEA tr{{nFirst, nLast}, buffer.data()};
        const int n =
            static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)));
        refString = buffer.data();
        return n;
    }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE)
    {
        return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly));
    }
    // The message answers 0 for success, so the result is inverted to make TRUE mean success.
    BOOL SetAutoURLDetect(BOOL bEnable = TRUE) { return !SendMessage(EM_AUTOURLDETECT, bEnable); }

    // Selection
    void GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    void GetSel(long& nStartChar, long& nEndChar) const
    {
        CHARRANGE cr{0, 0};
        GetSel(cr);
        nStartChar = cr.cpMin;
        nEndChar = cr.cpMax;
    }
    void SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    // The range is half open, and 0 with -1 selects everything.
    void SetSel(long nStartChar, long nEndChar)
    {
        CHARRANGE cr{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
        SetSel(cr);
    }
    /// lpBuf needs three bytes per selected character and one more.
    long GetSelText(LPSTR lpBuf) const
    {
        return static_cast<long>(SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(lpBuf)));
    }
    CString GetSelText() const
    {
        CHARRANGE cr{0, 0};
        GetSel(cr);
        // An empty selection still leaves one zero byte, which gives an empty string; 4 selected
        // characters get 13 bytes.
        std::vector<char> buffer(static_cast<size_t>(cr.cpMax - cr.cpMin) * 3 + 1);
        GetSelText(buffer.data());
        return CString(buffer.data());
    }
    WORD GetSelectionType() const { return static_cast<WORD>(SendMessage(EM_SELECTIONTYPE)); }
    void HideSelection(BOOL bHide, BOOL bPerm)
    {
        SendMessage(EM_HIDESELECTION, static_cast<WPARAM>(bHide), bPerm);
    }

    // Formats
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const { return GetCharFormat(cf, SCF_DEFAULT); }
    DWORD GetDefaultCharFormat(CHARFORMAT2& cf) const { return GetCharFormat(cf, SCF_DEFAULT); }
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const { return GetCharFormat(cf, SCF_SELECTION); }
    DWORD GetSelectionCharFormat(CHARFORMAT2& cf) const { return GetCharFormat(cf, SCF_SELECTION); }
    BOOL SetDefaultCharFormat(CHARFORMAT& cf) { return SetCharFormat(cf, SCF_DEFAULT); }
    BOOL SetDefaultCharFormat(CHARFORMAT2& cf) { return SetCharFormat(cf, SCF_DEFAULT); }
    BOOL SetSelectionCharFormat(CHARFORMAT& cf) { return SetCharFormat(cf, SCF_SELECTION); }
    BOOL SetSelectionCharFormat(CHARFORMAT2& cf) { return SetCharFormat(cf, SCF_SELECTION); }
    // SCF_WORD is only valid together with SCF_SELECTION. With no text selected, the format goes
    // to the word around the insertion point.
    BOOL SetWordCharFormat(CHARFORMAT& cf) { return SetCharFormat(cf, SCF_SELECTION | SCF_WORD); }
    BOOL SetWordCharFormat(CHARFORMAT2& cf) { return SetCharFormat(cf, SCF_SELECTION | SCF_WORD); }
    DWORD GetParaFormat(PARAFORMAT& pf) const
    {
        // The size tells the control which version of the structure it may fill, so each overload
        // must use the size of its own type.
        pf.cbSize = sizeof(PARAFORMAT);
        return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
    }
    DWORD GetParaFormat(PARAFORMAT2& pf) const
    {
        pf.cbSize = sizeof(PARAFORMAT2);
        return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
    }
    BOOL SetParaFormat(PARAFORMAT& pf)
    {
        // The size is set here, but dwMask is the caller's job: only the members it names are
        // applied.
        pf.cbSize = sizeof(PARAFORMAT);
        return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
    }
    BOOL SetParaFormat(PARAFORMAT2& pf)
    {
        pf.cbSize = sizeof(PARAFORMAT2);
        return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
    }
    // When bSysColor is nonzero, cr is ignored and the system window colour is used. Returns the
    // previous colour.
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr)
    {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, bSysColor, cr));
    }

    // Events, options, layout
    long GetEventMask() const { return static_cast<long>(SendMessage(EM_GETEVENTMASK)); }
    // Replaces the whole mask and returns the old one. To add one event, combine its flag with
    // GetEventMask() first.
    DWORD SetEventMask(DWORD dwEventMask)
    {
        return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, dwEventMask));
    }
    void SetOptions(WORD wOp, DWORD dwFlags) { SendMessage(EM_SETOPTIONS, wOp, dwFlags); }
    UINT GetOptions() const { return static_cast<UINT>(SendMessage(EM_GETOPTIONS)); }
    /// A line width of 0 wraps at the window's width, 1 does not wrap; others are twips.
    BOOL SetTargetDevice(HDC hDC, long lLineWidth)
    {
        return static_cast<BOOL>(
            SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(hDC), lLineWidth));
    }
    BOOL SetTargetDevice(CDC& dc, long lLineWidth)
    {
        return SetTargetDevice(dc.GetSafeHdc(), lLineWidth);
    }
    void RequestResize() { SendMessage(EM_REQUESTRESIZE); }

    /// The control's OLE interface, AddRef'd: the caller releases it.
    IRichEditOle* GetIRichEditOle() const
    {
        // Stays null if the control does not supply the interface, so callers should test the
        // result.
        IRichEditOle* ole = nullptr;
        SendMessage(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
        return ole;
    }

    // Clipboard
    BOOL CanPaste(UINT nFormat = 0) const
    {
        // Format 0 asks whether any format now on the clipboard can be pasted.
        return static_cast<BOOL>(SendMessage(EM_CANPASTE, nFormat));
    }
    void PasteSpecial(UINT nClipFormat, DWORD dvAspect = 0, HMETAFILE hMF = nullptr)
    {
        SendMessage(EM_PASTESPECIAL, nClipFormat, 0);
    }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }

    // Search, printing, streams
    long FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const
    {
        return static_cast<long>(
            SendMessage(EM_FINDTEXTEX, dwFlags, reinterpret_cast<LPARAM>(pFindText)));
    }
    DWORD FindWordBreak(UINT nCode, DWORD nStart) const
    {
        return static_cast<DWORD>(SendMessage(EM_FINDWORDBREAK, nCode, nStart));
    }
    /// Draws (bDisplay) or only measures; returns the first character that did not fit. A null
    /// pfr frees what the control keeps between calls.
    long FormatRange(FORMATRANGE* pfr, BOOL bDisplay = TRUE)
    {
        // To print page by page, put the returned position into chrg.cpMin and call again until
        // the end of the text is reached.
        return static_cast<long>(
            SendMessage(EM_FORMATRANGE, bDisplay, reinterpret_cast<LPARAM>(pfr)));
    }
    // Shows what an earlier FormatRange call laid out, so it belongs after one made with bDisplay
    // FALSE.
    BOOL DisplayBand(LPRECT pDisplayRect)
    {
        return static_cast<BOOL>(
            SendMessage(EM_DISPLAYBAND, 0, reinterpret_cast<LPARAM>(pDisplayRect)));
    }
    // The control pulls data through the callback in es until the callback reports no more. Check
    // es.dwError afterwards, as the return value is only a character count. With SFF_SELECTION in
    // nFormat, the selection is replaced instead of the whole text.
    long StreamIn(int nFormat, EDITSTREAM& es)
    {
        return static_cast<long>(
            SendMessage(EM_STREAMIN, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
    }
    long StreamOut(int nFormat, EDITSTREAM& es)
    {
        return static_cast<long>(
            SendMessage(EM_STREAMOUT, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
    }

private:
    // Taking the size from the template type lets one body serve both CHARFORMAT and CHARFORMAT2.
    // Passing the larger structure through a reference to the smaller one would lose the extra
    // members.
    template <class Format> DWORD GetCharFormat(Format& cf, WPARAM which) const
    {
        cf.cbSize = sizeof(Format);
        return static_cast<DWORD>(
            SendMessage(EM_GETCHARFORMAT, which, reinterpret_cast<LPARAM>(&cf)));
    }
    template <class Format> BOOL SetCharFormat(Format& cf, WPARAM which)
    {
        cf.cbSize = sizeof(Format);
        return static_cast<BOOL>(
            SendMessage(EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&cf)));
    }
};

// The run-time class, defined here because the class library does not link the control.
inline const CRuntimeClass CRichEditCtrl::classCRichEditCtrl = {
    "CRichEditCtrl", static_cast<int>(sizeof(CRichEditCtrl)), 0xFFFF, nullptr, &CWnd::classCWnd};
inline CRuntimeClass* PASCAL CRichEditCtrl::GetThisClass()
{
    // The object is const while the framework's signature returns a plain pointer; callers must
    // not write through it.
    return const_cast<CRuntimeClass*>(&CRichEditCtrl::classCRichEditCtrl);
}
inline CRuntimeClass* CRichEditCtrl::GetRuntimeClass() const
{
    return CRichEditCtrl::GetThisClass();
}

#pragma GCC visibility pop
