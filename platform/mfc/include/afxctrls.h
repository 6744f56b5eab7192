/*
 * Turns typed C++ calls on the basic controls into window messages: an inline method usually packs
 * its arguments into WPARAM and LPARAM, sends one message and casts the LRESULT back to the
 * caller's type. The wrappers declare no per-object data of their own, so text, selection, items
 * and ranges live in the control's window and a getter asks for them afresh. A wrapper therefore
 * needs a window first, made by Create or attached as DDX_Control does. Errors pass through
 * unchanged, so for list and combo boxes a negative result is usually LB_ERR or CB_ERR rather than
 * an index or count.
 */
#pragma once

#pragma GCC visibility push(default)

// MFC's wrappers of the basic controls. Each is a CWnd over a window of the layer's control
// class; owner-draw messages the parent reflects reach the virtuals through OnChildNotify.

#include "afxwnd.h"

class CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;

    // The default ID is -1 cut to 16 bits, the usual ID of a label nobody looks up. Pass a
    // distinct nID when the parent must find this control by ID.
    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID = 0xffff);

    // STM_SETICON carries the handle in WPARAM, while the STM_SETIMAGE calls below put the image
    // type there and the handle in LPARAM. The result is the icon shown before, or null.
    HICON SetIcon(HICON hIcon)
    {
        return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    // Returns the bitmap shown before, or null. The caller has to keep that handle if it still
    // needs to delete it, because the control no longer refers to it.
    HBITMAP SetBitmap(HBITMAP hBitmap)
    {
        return reinterpret_cast<HBITMAP>(
            SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
    }
    HCURSOR SetCursor(HCURSOR hCursor)
    {
        return reinterpret_cast<HCURSOR>(
            SendMessage(STM_SETIMAGE, IMAGE_CURSOR, reinterpret_cast<LPARAM>(hCursor)));
    }
    HCURSOR GetCursor()
    {
        return reinterpret_cast<HCURSOR>(SendMessage(STM_GETIMAGE, IMAGE_CURSOR));
    }

    /// Called for SS_OWNERDRAW; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;

    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID);

    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
    // A set of bits, not one value: the check state lies in the lowest two bits, with the pushed
    // and focus bits above it. A checked button that has the focus gives BST_CHECKED | BST_FOCUS,
    // 1 | 8 = 9, so mask before comparing, or use GetCheck.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes the pushed look, not the check mark, which SetCheck handles.
    void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
    /// The BS_ type and alignment bits of the style.
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle()) & 0xffff; }
    // nStyle replaces the type and alignment bits that GetButtonStyle reads. To change one of
    // them, start from GetButtonStyle and put the others back.
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE)
    {
        SendMessage(BM_SETSTYLE, nStyle, static_cast<LPARAM>(bRedraw));
    }
    HICON SetIcon(HICON hIcon)
    {
        return reinterpret_cast<HICON>(
            SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
    HBITMAP SetBitmap(HBITMAP hBitmap)
    {
        return reinterpret_cast<HBITMAP>(
            SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const
    {
        return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
    }
    // HCURSOR and HICON are the same handle type, so a cursor travels as IMAGE_ICON. Icon and
    // cursor thus share one slot: setting one replaces the other, and GetCursor also returns a
    // handle set through SetIcon.
    HCURSOR SetCursor(HCURSOR hCursor) { return SetIcon(hCursor); }
    HCURSOR GetCursor() { return GetIcon(); }

    /// Called for BS_OWNERDRAW; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL bModified = TRUE)
    {
        SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified));
    }
    void GetRect(LPRECT lpRect) const
    {
        SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
    }
    // Sets the formatting rectangle of a multiline edit, not the window's size; a null lpRect
    // restores the default rectangle. SetRectNP does the same without repainting.
    void SetRect(LPCRECT lpRect) { SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
    void SetRectNP(LPCRECT lpRect)
    {
        SendMessage(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(lpRect));
    }
    /// Start in the low word, end in the high word (positions above 0xFFFF are cut: use the
    /// two-argument form).
    DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
    // The control writes two 32-bit values through the pointers, so neither position is cut to a
    // word. This relies on int having the size of DWORD.
    void GetSel(int& nStartChar, int& nEndChar) const
    {
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&nStartChar),
                    reinterpret_cast<LPARAM>(&nEndChar));
    }
    // Takes the packed form that the one-value GetSel returns. Overloads differ by the first
    // argument: SetSel(2, 5) with ints selects from 2 to 5, but with a DWORD first argument it
    // lands here and the 5 becomes bNoScroll.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE)
    {
        // Going through short restores the sign, so a word of 0xFFFF becomes -1, which EM_SETSEL
        // treats specially. 0xFFFF0000 gives start 0 and end -1, the whole text. Positions above
        // 32767 need the int form, since here they would turn negative.
        SetSel(static_cast<int>(static_cast<short>(LOWORD(dwSelection))),
               static_cast<int>(static_cast<short>(HIWORD(dwSelection))), bNoScroll);
    }
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE)
    {
        // Start 0 with end -1 selects the whole text; start -1 removes the selection.
        SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
        // EM_SETSEL moves the selection without scrolling, so the caret is brought into view by a
        // second message.
        if (!bNoScroll)
            SendMessage(EM_SCROLLCARET);
    }
    /// Copies line nIndex into lpszBuffer, whose first WORD gives its size in bytes; the copy is
    /// not zero-terminated. Returns the number of bytes copied.
    int GetLine(int nIndex, LPTSTR lpszBuffer) const
    {
        // Sends the buffer as it stands, so the caller must already have stored the size in its
        // first WORD; otherwise leftover bytes are taken for the size. The three-argument form
        // does that step.
        return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(lpszBuffer)));
    }
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
    {
        // A buffer too small for the size WORD, or a null one, is refused before anything is
        // written to it. The 0 returned looks the same as that of an empty line.
        if (!lpszBuffer || nMaxLength < static_cast<int>(sizeof(WORD)))
            return 0;
        // The size has to fit a WORD, so it is capped rather than cut: 100000 becomes 65535, where
        // a plain cast would leave 34464.
        const WORD n = static_cast<WORD>(nMaxLength > 0xffff ? 0xffff : nMaxLength);
        // Copied bytewise because a character buffer need not be aligned for a WORD. The text then
        // overwrites these bytes. To terminate the result, keep room spare: for a char buffer of
        // 80, pass 79 and write a zero at the returned count.
        std::memcpy(lpszBuffer, &n, sizeof n);
        return GetLine(nIndex, lpszBuffer);
    }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    // Decides whether text read from a multiline edit contains the soft breaks of word wrap (two
    // carriage returns and a line feed). The display does not change.
    BOOL FmtLines(BOOL bAddEOL)
    {
        return static_cast<BOOL>(SendMessage(EM_FMTLINES, static_cast<WPARAM>(bAddEOL)));
    }
    // Limits what the user can type; text already present is not shortened. Zero asks for the
    // control's largest limit, not for an empty field.
    void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
    void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    int LineFromChar(int nIndex = -1) const
    {
        return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
    }
    // Index of the line's first character, with -1 standing for the line that holds the caret. A
    // line number past the end gives -1.
    int LineIndex(int nLine = -1) const
    {
        return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
    }
    // Despite its name, nLine is a character index: EM_LINELENGTH measures the line that contains
    // that character. For line n, call LineLength(LineIndex(n)). With -1 it counts the unselected
    // characters on the lines the selection touches.
    int LineLength(int nLine = -1) const
    {
        return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
    }
    // The message wants the horizontal amount in WPARAM and the vertical one in LPARAM, the
    // reverse of the parameter order here. Both are relative, and negative values scroll back.
    void LineScroll(int nLines, int nChars = 0)
    {
        SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
    }
    // Without a selection the text is inserted at the caret. Leave bCanUndo FALSE and the user
    // cannot undo the replacement.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo),
                    reinterpret_cast<LPARAM>(lpszNewText));
    }
    // The BYTE cast keeps a signed char from being sign-extended into WPARAM: character 0xE9 is
    // sent as 233, not as -23. Zero turns masking off and shows the text.
    void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<BYTE>(ch)); }
    TCHAR GetPasswordChar() const { return static_cast<TCHAR>(SendMessage(EM_GETPASSWORDCHAR)); }
    void SetTabStops() { SendMessage(EM_SETTABSTOPS); }
    // A count of 1 makes the single value a repeating distance, in dialog units. The message wants
    // a pointer, hence the reference; SendMessage returns before a temporary argument ends, so a
    // literal can be passed.
    BOOL SetTabStops(const int& cxEachStop)
    {
        return static_cast<BOOL>(
            SendMessage(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&cxEachStop)));
    }
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops)
    {
        return static_cast<BOOL>(SendMessage(EM_SETTABSTOPS, static_cast<WPARAM>(nTabStops),
                                             reinterpret_cast<LPARAM>(rgTabStops)));
    }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE)
    {
        return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
    }
    int GetFirstVisibleLine() const
    {
        return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE));
    }
    // Both margins are set in one message, left in the low word and right in the high word: 4 and
    // 6 go out as 0x00060004. GetMargins returns the same packing.
    void SetMargins(UINT nLeft, UINT nRight)
    {
        SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
    }
    DWORD GetMargins() const { return static_cast<DWORD>(SendMessage(EM_GETMARGINS)); }
    /// Client coordinates of the character; (-1, -1) past the end.
    CPoint PosFromChar(UINT nChar) const
    {
        // Each word is read as signed because a character scrolled out of view can lie at a
        // negative coordinate: 0xFFF0 means -16, not 65520.
        const DWORD r = static_cast<DWORD>(SendMessage(EM_POSFROMCHAR, nChar));
        return CPoint(static_cast<short>(LOWORD(r)), static_cast<short>(HIWORD(r)));
    }
    /// Character index in the low word, line in the high word.
    int CharFromPos(CPoint pt) const
    {
        return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)));
    }

    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
};

class CListBox : public CWnd
{
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetHorizontalExtent() const
    {
        return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT));
    }
    void SetHorizontalExtent(int cxExtent)
    {
        SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int nIndex)
    {
        return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
    }
    LCID GetLocale() const { return static_cast<LCID>(SendMessage(LB_GETLOCALE)); }
    LCID SetLocale(LCID nNewLocale)
    {
        return static_cast<LCID>(SendMessage(LB_SETLOCALE, nNewLocale));
    }
    // Reserves memory ahead of a large fill; it adds no items. nBytes is the total for the strings
    // of the nItems items, not the size of one.
    int InitStorage(int nItems, UINT nBytes)
    {
        return static_cast<int>(SendMessage(LB_INITSTORAGE, static_cast<WPARAM>(nItems), nBytes));
    }
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const
    {
        // The low word is the nearest item and the high word is nonzero when the point is outside
        // the client area. 0x00010003 therefore yields item 3 with bOutside 1, so check bOutside
        // before treating the index as a hit.
        const DWORD r =
            static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
        bOutside = static_cast<BOOL>(HIWORD(r));
        return LOWORD(r);
    }

    // Single selection
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // For single-selection lists. Passing -1 clears the selection, and the reply is then LB_ERR
    // although nothing failed.
    int SetCurSel(int nSelect)
    {
        return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect)));
    }

    // Multiple selection
    int GetSel(int nIndex) const
    {
        return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex)));
    }
    // Here the flag goes in WPARAM and the index in LPARAM, unlike the other index messages. An
    // index of -1 applies bSelect to the whole list. For multiple-selection lists; SetCurSel
    // serves the others.
    int SetSel(int nIndex, BOOL bSelect = TRUE)
    {
        return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
    }
    int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
    // rgIndex must have room for nMaxItems ints; size it from GetSelCount. The result is the
    // number written, or LB_ERR for a single-selection list.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const
    {
        return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems),
                                            reinterpret_cast<LPARAM>(rgIndex)));
    }
    void SetAnchorIndex(int nIndex) { SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex)); }
    int GetAnchorIndex() const { return static_cast<int>(SendMessage(LB_GETANCHORINDEX)); }
    // Both ends are packed into one LPARAM, so an index above 65535 does not fit; use SetSel item
    // by item there.
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
    {
        return static_cast<int>(SendMessage(LB_SELITEMRANGE, static_cast<WPARAM>(bSelect),
                                            MAKELPARAM(nFirstItem, nLastItem)));
    }
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE)
    {
        return static_cast<int>(
            SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll));
    }
    int GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }

    // Items
    DWORD_PTR GetItemData(int nIndex) const
    {
        return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
    }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex),
                                            static_cast<LPARAM>(dwItemData)));
    }
    // The list keeps the pointer value but does not own what it points to. A bad index yields
    // LB_ERR cast to a pointer, all bits set, so a null check does not catch it.
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData)
    {
        return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
    }
    int GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(lpRect)));
    }
    // No size is passed, so the buffer must hold GetTextLen(nIndex) characters plus the
    // terminator.
    int GetText(int nIndex, LPTSTR lpszBuffer) const
    {
        return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(lpszBuffer)));
    }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const
    {
        return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)));
    }
    void SetColumnWidth(int cxWidth)
    {
        SendMessage(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(cxWidth));
    }
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops)
    {
        return static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, static_cast<WPARAM>(nTabStops),
                                             reinterpret_cast<LPARAM>(rgTabStops)));
    }
    void SetTabStops() { SendMessage(LB_SETTABSTOPS); }
    BOOL SetTabStops(const int& cxEachStop)
    {
        return static_cast<BOOL>(
            SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&cxEachStop)));
    }
    // The height travels in the low word with the high word zero. nIndex matters for
    // LBS_OWNERDRAWVARIABLE lists; otherwise pass 0 and the height applies to the whole list.
    int SetItemHeight(int nIndex, UINT cyItemHeight)
    {
        return static_cast<int>(
            SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0)));
    }
    int GetItemHeight(int nIndex) const
    {
        return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
    }
    // Matches the whole string without regard to case, while FindString accepts a prefix. The
    // search starts after nIndexStart and wraps round to the top; -1 searches from the first item.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
    {
        return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                            reinterpret_cast<LPARAM>(lpszFind)));
    }

    // Editing
    int AddString(LPCTSTR lpszItem)
    {
        // Use the returned index: with LBS_SORT the item lands at its sorted place, not at the
        // end. An owner-draw list without LBS_HASSTRINGS stores the pointer itself as item data,
        // so what it points to must outlive the item.
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
    }
    // Returns the number of items left. Later items move down by one, so delete several from the
    // highest index to the lowest.
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
    // An index of -1 appends. The item stays at the given place even under LBS_SORT, so mixing
    // this with AddString can leave the list out of order.
    int InsertString(int nIndex, LPCTSTR lpszItem)
    {
        return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(lpszItem)));
    }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int FindString(int nStartAfter, LPCTSTR lpszItem) const
    {
        return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter),
                                            reinterpret_cast<LPARAM>(lpszItem)));
    }
    int SelectString(int nStartAfter, LPCTSTR lpszItem)
    {
        return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter),
                                            reinterpret_cast<LPARAM>(lpszItem)));
    }

    // Owner draw, for LBS_OWNERDRAW*: the defaults draw nothing, measure nothing, and compare
    // equal.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // Return a negative, zero or positive value as item 1 sorts before, with or after item 2. It
    // is consulted for sorted owner-draw lists without strings, so such a list needs an override
    // to get a real order.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    // The place to free memory hung on an item through SetItemDataPtr, as the list drops just the
    // pointer.
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    /// WM_VKEYTOITEM and WM_CHARTOITEM of LBS_WANTKEYBOARDINPUT, with the caret's index: the
    /// item to act on, -1 for the default action, -2 when the key needs nothing more.
    virtual int VKeyToItem(UINT nKey, UINT nIndex);
    virtual int CharToItem(UINT nKey, UINT nIndex);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Speaks CB_ messages to the combo window, which passes them on to its list or edit part. Item
// calls mirror those of CListBox, with CB_ERR in place of LB_ERR; the clipboard and EditSel calls
// concern the edit part.
class CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // Also puts the item's text in the edit part. Passing -1 clears both the selection and that
    // text, and returns CB_ERR without a failure.
    int SetCurSel(int nSelect)
    {
        return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
    }
    LCID GetLocale() const { return static_cast<LCID>(SendMessage(CB_GETLOCALE)); }
    LCID SetLocale(LCID nNewLocale)
    {
        return static_cast<LCID>(SendMessage(CB_SETLOCALE, nNewLocale));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(CB_GETTOPINDEX)); }
    int SetTopIndex(int nIndex)
    {
        return static_cast<int>(SendMessage(CB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
    }
    int InitStorage(int nItems, UINT nBytes)
    {
        return static_cast<int>(SendMessage(CB_INITSTORAGE, static_cast<WPARAM>(nItems), nBytes));
    }
    void SetHorizontalExtent(UINT nExtent) { SendMessage(CB_SETHORIZONTALEXTENT, nExtent); }
    UINT GetHorizontalExtent() const
    {
        return static_cast<UINT>(SendMessage(CB_GETHORIZONTALEXTENT));
    }
    // Sets a minimum: the dropped list is not made narrower than the combo itself, so the returned
    // width can exceed nWidth.
    int SetDroppedWidth(UINT nWidth)
    {
        return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth));
    }
    int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
    // The caller must set pcbi->cbSize beforehand; unlike the SCROLLINFO calls of CScrollBar,
    // nothing here fills it in.
    BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const
    {
        return static_cast<BOOL>(
            SendMessage(CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(pcbi)));
    }

    // Edit part
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    BOOL LimitText(int nMaxChars)
    {
        return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
    }
    // Positions are packed as words, so 0 and -1 become 0xFFFF0000, which selects the whole text.
    // A combo without an edit part answers CB_ERR, which is nonzero as a BOOL, so compare with
    // CB_ERR rather than testing for truth.
    BOOL SetEditSel(int nStartChar, int nEndChar)
    {
        return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
    }

    // Items
    DWORD_PTR GetItemData(int nIndex) const
    {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
    }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex),
                                            static_cast<LPARAM>(dwItemData)));
    }
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData)
    {
        return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
    }
    // As with CListBox::GetText, the buffer must hold GetLBTextLen(nIndex) characters plus the
    // terminator.
    int GetLBText(int nIndex, LPTSTR lpszText) const
    {
        return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(lpszText)));
    }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const
    {
        return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
    }
    // An index of -1 sets the height of the selection field; 0 and above refer to list items.
    int SetItemHeight(int nIndex, UINT cyItemHeight)
    {
        return static_cast<int>(
            SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0)));
    }
    int GetItemHeight(int nIndex) const
    {
        return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
    }
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                            reinterpret_cast<LPARAM>(lpszFind)));
    }
    // Returns CB_OKAY, which is 0, on success, so do not test the result as a BOOL.
    int SetExtendedUI(BOOL bExtended = TRUE)
    {
        return static_cast<int>(SendMessage(CB_SETEXTENDEDUI, static_cast<WPARAM>(bExtended)));
    }
    BOOL GetExtendedUI() const { return static_cast<BOOL>(SendMessage(CB_GETEXTENDEDUI)); }
    // The rectangle is in screen coordinates; convert it before using it with the parent's client
    // area.
    void GetDroppedControlRect(LPRECT lprect) const
    {
        SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
    }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }

    void ShowDropDown(BOOL bShowIt = TRUE)
    {
        SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
    }
    int AddString(LPCTSTR lpszString)
    {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
    }
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
    int InsertString(int nIndex, LPCTSTR lpszString)
    {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(lpszString)));
    }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int FindString(int nStartAfter, LPCTSTR lpszString) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter),
                                            reinterpret_cast<LPARAM>(lpszString)));
    }
    // Finds an item by prefix like FindString, then selects it and copies its text into the edit
    // part. Without a match it returns CB_ERR and leaves both as they were.
    int SelectString(int nStartAfter, LPCTSTR lpszString)
    {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter),
                                            reinterpret_cast<LPARAM>(lpszString)));
    }

    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // For a CBS_OWNERDRAWVARIABLE combo, an itemID of -1 asks for the height of the selection
    // field; other values name a list item.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A scroll bar that is a window of its own. It reports the user's actions to its parent through
// WM_HSCROLL or WM_VSCROLL, and the thumb stays at its old position until the handler calls
// SetScrollPos or SetScrollInfo.
class CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Sent as SBM_ messages, so a subclassed bar sees them.
    int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE)
    {
        return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
    }
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const
    {
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos),
                    reinterpret_cast<LPARAM>(lpMaxPos));
    }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        // The two limits fill both message parameters, leaving no room for a redraw flag, so the
        // choice of message carries it.
        SendMessage(bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos),
                    nMaxPos);
    }
    void ShowScrollBar(BOOL bShow = TRUE) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
    // The flags name the arrows to disable; ESB_ENABLE_BOTH is 0 and so enables both.
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH)
    {
        return static_cast<BOOL>(SendMessage(SBM_ENABLE_ARROWS, nArrowFlags));
    }
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE)
    {
        if (!lpScrollInfo)
            return FALSE;
        // Writes to the caller's structure. cbSize is filled in here, but fMask stays the caller's
        // job: fields it does not name are ignored.
        lpScrollInfo->cbSize = sizeof(SCROLLINFO);
        // The reply is the thumb position, for which 0 is valid, so it is not used as a success
        // flag. The TRUE below means that the message was sent.
        SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(bRedraw),
                    reinterpret_cast<LPARAM>(lpScrollInfo));
        return TRUE;
    }
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL)
    {
        if (!lpScrollInfo)
            return FALSE;
        lpScrollInfo->cbSize = sizeof(SCROLLINFO);
        // Overwrites the caller's fMask. With SIF_PAGE, for example, nPage is filled in and the
        // range and position fields keep their earlier contents.
        lpScrollInfo->fMask = nMask;
        return static_cast<BOOL>(
            SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
    }
    /// The highest position the thumb can reach: nMax - max(nPage - 1, 0).
    int GetScrollLimit();
};

#pragma GCC visibility pop
