// "ComboBoxEx32": a "COMBOBOX" child, owner-drawn with strings (so that its edit shows the picked
// text), whose items this window keeps with their images, indents and data, and draws.
//
// The child's CBN_ notifications reach the parent as this window's own; an edit that ends (Enter,
// Escape, loss of focus, dropping the list) sends CBEN_ENDEDIT once after its CBEN_BEGINEDIT.
// Dragging the image beside the edit sends CBEN_DRAGBEGIN, so the parent can drag the item out.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::internal {
namespace {

constexpr int kIndentStep = 10; // pixels per indent step
constexpr int kImageGap = 4;    // between an image and its text
constexpr int kFieldBorder = 2; // the child's sunken edge

// One row as the program gave it. A negative m_image draws nothing, an overlay of 0 adds none, and
// a field may instead hold a callback value, which Resolve turns into something drawable at the
// time of drawing.
struct ExItem
{
    std::string m_text;
    bool m_textCallback = false;
    int m_image = -1;
    int m_selectedImage = -1;
    int m_overlay = 0;
    int m_indent = 0;
    LPARAM m_lParam = 0;
};

// The state that the window's own procedure shares with the two procedures hooked into its
// children, ChildComboProc and EditProc. Those find it through OwnerState.
struct ComboExState : ControlState
{
    HWND m_notify = nullptr;
    HWND m_combo = nullptr;
    HWND m_edit = nullptr;
    // The children's procedures from before the hooks. ChildComboProc and EditProc pass messages
    // on to them, and Unhook puts them back.
    WNDPROC m_comboProc = nullptr;
    WNDPROC m_editProc = nullptr;
    HFONT m_font = nullptr;
    HIMAGELIST m_images = nullptr; // the caller's
    DWORD m_exStyle = 0;
    // Entry i belongs to row i of the child's list. The child reports rows by index alone, so an
    // insertion or deletion on one side must be made on the other too, or images and data move to
    // the wrong rows.
    std::vector<ExItem> m_items;
    // Set by a CBN_EDITCHANGE that arrives while m_quiet is 0, and cleared once EndEdit has
    // reported it. CBEM_HASEDITCHANGED reads it.
    bool m_editChanged = false;
    // True from CBEN_BEGINEDIT until EndEdit starts. It is what pairs the two notifications.
    bool m_editing = false;
    int m_quiet = 0;          // > 0 while this window writes the edit itself
    bool m_dragArmed = false; // the left button went down on the edit's image
    POINT m_dragFrom{};
};

// Set on the child and on its edit; the value is the handle of the extended combo box.
constexpr const char* kOwnerProp = "NodaraComboExOwner";

// Both results are null once Unhook has removed the property, and the hooked procedures then fall
// back to DefWindowProcA.
ComboExState* OwnerState(HWND child, HWND* owner)
{
    *owner = static_cast<HWND>(GetPropA(child, kOwnerProp));
    return *owner ? StateOf<ComboExState>(*owner) : nullptr;
}

// Takes a signed index, so the -1 that CB_GETCURSEL gives for no selection fails here like one
// past the end.
bool Valid(const ComboExState& s, INT_PTR i)
{
    return i >= 0 && i < static_cast<INT_PTR>(s.m_items.size());
}

int CurSel(const ComboExState& s)
{
    return static_cast<int>(SendMessageA(s.m_combo, CB_GETCURSEL, 0, 0));
}

// Zero by zero without an image list, so the height and centring sums need no case of their own.
SIZE ImageSize(const ComboExState& s)
{
    int cx = 0, cy = 0;
    if (!s.m_images || !ImageList_GetIconSize(s.m_images, &cx, &cy))
        cx = cy = 0;
    return SIZE{cx, cy};
}

/// An item as it shows, with the parts given as callbacks asked of the parent.
ExItem Resolve(HWND hWnd, ComboExState& s, int index)
{
    // A copy, because the parent's answer to the notification below may insert or delete items and
    // so move or destroy the stored one.
    ExItem item = s.m_items[static_cast<size_t>(index)];
    NMCOMBOBOXEXA n{};
    if (item.m_textCallback)
        n.ceItem.mask |= CBEIF_TEXT;
    if (item.m_image == I_IMAGECALLBACK)
        n.ceItem.mask |= CBEIF_IMAGE;
    if (item.m_selectedImage == I_IMAGECALLBACK)
        n.ceItem.mask |= CBEIF_SELECTEDIMAGE;
    if (item.m_overlay == I_IMAGECALLBACK)
        n.ceItem.mask |= CBEIF_OVERLAY;
    if (item.m_indent == I_INDENTCALLBACK)
        n.ceItem.mask |= CBEIF_INDENT;
    // Items without callbacks cost no message to the parent.
    if (!n.ceItem.mask)
        return item;
    char buffer[CBEMAXSTRLEN] = "";
    n.ceItem.iItem = index;
    n.ceItem.pszText = buffer;
    n.ceItem.cchTextMax = CBEMAXSTRLEN;
    n.ceItem.lParam = item.m_lParam;
    SendNotify(hWnd, s.m_notify, CBEN_GETDISPINFOA, &n.hdr);
    // The parent's handler can destroy this window or delete the item. The copy then goes back as
    // it was, callback values included, so callers test IsWindow before they go on.
    if (!IsWindow(hWnd) || !Valid(s, index))
        return item;
    const COMBOBOXEXITEMA& got = n.ceItem;
    ExItem shown = item;
    // The mask is read again from the reply: a field counts as answered when its bit is still set.
    if (got.mask & CBEIF_TEXT) {
        // The parent may point at its own text instead of filling the buffer.
        const char* text = got.pszText && got.pszText != LPSTR_TEXTCALLBACKA ? got.pszText : "";
        // The length is bounded either way: to the buffer less its terminator, or to 4096
        // characters behind a pointer of the parent's. Copying here also matters because the
        // buffer ends with this call.
        shown.m_text.assign(text, strnlen(text, text == buffer ? CBEMAXSTRLEN - 1 : 4096));
    }
    if (got.mask & CBEIF_IMAGE)
        shown.m_image = got.iImage;
    if (got.mask & CBEIF_SELECTEDIMAGE)
        shown.m_selectedImage = got.iSelectedImage;
    if (got.mask & CBEIF_OVERLAY)
        shown.m_overlay = got.iOverlay;
    if (got.mask & CBEIF_INDENT)
        shown.m_indent = got.iIndent;
    // The parent wants its answer kept, so later draws need not ask. It is stored before the
    // replacements below, so an image, overlay or indent that is still a callback stays one in the
    // item and is asked for again next time.
    if (got.mask & CBEIF_DI_SETITEM) {
        ExItem& kept = s.m_items[static_cast<size_t>(index)];
        kept = shown;
        kept.m_textCallback = false;
    }
    // What is still a callback after asking shows as nothing.
    if (shown.m_image == I_IMAGECALLBACK)
        shown.m_image = -1;
    if (shown.m_selectedImage == I_IMAGECALLBACK)
        shown.m_selectedImage = -1;
    if (shown.m_overlay == I_IMAGECALLBACK)
        shown.m_overlay = 0;
    if (shown.m_indent == I_INDENTCALLBACK)
        shown.m_indent = 0;
    return shown;
}

// Touches just the fields named in the mask. A new item thus keeps its defaults for the rest, and
// SetItem leaves the other fields as they were.
void ApplyFields(ExItem& item, const COMBOBOXEXITEMA& ci)
{
    if (ci.mask & CBEIF_TEXT) {
        item.m_textCallback = ci.pszText == LPSTR_TEXTCALLBACKA;
        // Callback text and a null pointer both store an empty string; m_textCallback tells the
        // two apart.
        item.m_text = item.m_textCallback || !ci.pszText ? std::string() : std::string(ci.pszText);
    }
    if (ci.mask & CBEIF_IMAGE)
        item.m_image = ci.iImage;
    if (ci.mask & CBEIF_SELECTEDIMAGE)
        item.m_selectedImage = ci.iSelectedImage;
    if (ci.mask & CBEIF_OVERLAY)
        item.m_overlay = ci.iOverlay;
    if (ci.mask & CBEIF_INDENT)
        item.m_indent = ci.iIndent;
    if (ci.mask & CBEIF_LPARAM)
        item.m_lParam = ci.lParam;
}

/// The child's string for an item: the text, so that its edit and searches see it.
void SetChildString(ComboExState& s, int index)
{
    // A combo box has no message to change a string in place, so the row is deleted and inserted
    // again. Deleting the selected row drops the selection, which is why it is read first and set
    // again afterwards. CB_SETCURSEL sends no CBN_SELCHANGE, so the parent does not take this for
    // a choice by the user.
    const int sel = CurSel(s);
    SendMessageA(s.m_combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageA(s.m_combo, CB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(s.m_items[static_cast<size_t>(index)].m_text.c_str()));
    if (sel == index)
        SendMessageA(s.m_combo, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
}

// Returns the index the item got, or -1 for a null pointer, an index out of range or a refusal by
// the child. An iItem of -1 appends: with three items stored it becomes 3, and both the
// notification and the result say 3.
LRESULT InsertItem(HWND hWnd, ComboExState& s, const COMBOBOXEXITEMA* ci)
{
    if (!ci)
        return -1;
    INT_PTR index = ci->iItem;
    if (index == -1)
        index = static_cast<INT_PTR>(s.m_items.size());
    if (index < 0 || index > static_cast<INT_PTR>(s.m_items.size()))
        return -1;
    ExItem item;
    ApplyFields(item, *ci);
    const int at = static_cast<int>(index);
    // Stored ahead of the child's row, so that if the child asks for a draw while it inserts,
    // DrawItem finds the item at that index.
    s.m_items.insert(s.m_items.begin() + at, item);
    if (SendMessageA(s.m_combo, CB_INSERTSTRING, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(item.m_text.c_str()))
        < 0) {
        // CB_ERR and CB_ERRSPACE are both negative. Taking the item out again keeps the two lists
        // the same length.
        s.m_items.erase(s.m_items.begin() + at);
        return -1;
    }
    NMCOMBOBOXEXA n{};
    // The parent gets back the caller's own structure, with the final index in place of a possible
    // -1.
    n.ceItem = *ci;
    n.ceItem.iItem = at;
    SendNotify(hWnd, s.m_notify, CBEN_INSERTITEM, &n.hdr);
    return at;
}

// Returns how many items are left, or CB_ERR for a bad index.
LRESULT DeleteItem(HWND hWnd, ComboExState& s, INT_PTR index)
{
    if (!Valid(s, index))
        return CB_ERR;
    // Copied before the erase, since the notification hands m_lParam back to the parent, which may
    // have to free what it points to. Both lists have already lost the row when the parent hears
    // of it.
    const ExItem gone = s.m_items[static_cast<size_t>(index)];
    s.m_items.erase(s.m_items.begin() + index);
    SendMessageA(s.m_combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    NMCOMBOBOXEXA n{};
    n.ceItem.mask = CBEIF_LPARAM;
    n.ceItem.iItem = index;
    n.ceItem.lParam = gone.m_lParam;
    SendNotify(hWnd, s.m_notify, CBEN_DELETEITEM, &n.hdr);
    return static_cast<LRESULT>(s.m_items.size());
}

void DeleteAll(HWND hWnd, ComboExState& s)
{
    // Going from the end leaves the indexes of the remaining items alone. The window is tested on
    // each turn because the parent may destroy it while it handles CBEN_DELETEITEM.
    while (!s.m_items.empty() && IsWindow(hWnd))
        DeleteItem(hWnd, s, static_cast<INT_PTR>(s.m_items.size()) - 1);
}

// Reads what is stored without asking the parent for callback values. With an edit, index -1 takes
// the text from the edit and the other fields from the selected item.
LRESULT GetItem(HWND hWnd, ComboExState& s, COMBOBOXEXITEMA* ci)
{
    if (!ci)
        return FALSE;
    INT_PTR index = ci->iItem;
    if (index == -1 && s.m_edit) {
        // The item in the edit field is what the edit holds.
        if (ci->mask & CBEIF_TEXT && ci->pszText && ci->cchTextMax > 0)
            GetWindowTextA(s.m_edit, ci->pszText, ci->cchTextMax);
        index = CurSel(s);
        // Typed text need not belong to a selected item. The call still succeeds then, and the
        // fields other than the text stay as the caller left them.
        if (!Valid(s, index))
            return TRUE;
    } else if (index == -1) {
        index = CurSel(s);
    }
    if (!Valid(s, index))
        return FALSE;
    const ExItem& it = s.m_items[static_cast<size_t>(index)];
    if (ci->mask & CBEIF_TEXT && ci->iItem != -1) {
        // A callback text is reported by replacing the caller's pointer and leaving its buffer
        // alone. Other text is cut to fit: a cchTextMax of 4 yields three characters and the
        // terminator.
        if (it.m_textCallback)
            ci->pszText = LPSTR_TEXTCALLBACKA;
        else if (ci->pszText && ci->cchTextMax > 0)
            lstrcpynA(ci->pszText, it.m_text.c_str(), ci->cchTextMax);
    }
    if (ci->mask & CBEIF_IMAGE)
        ci->iImage = it.m_image;
    if (ci->mask & CBEIF_SELECTEDIMAGE)
        ci->iSelectedImage = it.m_selectedImage;
    if (ci->mask & CBEIF_OVERLAY)
        ci->iOverlay = it.m_overlay;
    if (ci->mask & CBEIF_INDENT)
        ci->iIndent = it.m_indent;
    if (ci->mask & CBEIF_LPARAM)
        ci->lParam = it.m_lParam;
    (void)hWnd;
    return TRUE;
}

// Index -1 writes to the edit and changes no item; other indexes change the stored item and, if
// its text differs, the child's row.
LRESULT SetItem(HWND hWnd, ComboExState& s, const COMBOBOXEXITEMA* ci)
{
    if (!ci)
        return FALSE;
    if (ci->iItem == -1) {
        // The edit field's own text; the items keep theirs.
        if (s.m_edit && ci->mask & CBEIF_TEXT && ci->pszText != LPSTR_TEXTCALLBACKA) {
            // Setting the text can raise CBN_EDITCHANGE. While m_quiet is above 0 OnCommand still
            // forwards it but does not record it as an edit by the user.
            ++s.m_quiet;
            SetWindowTextA(s.m_edit, ci->pszText ? ci->pszText : "");
            --s.m_quiet;
        }
        InvalidateRect(s.m_combo, nullptr, FALSE);
        return TRUE;
    }
    if (!Valid(s, ci->iItem))
        return FALSE;
    const int index = static_cast<int>(ci->iItem);
    ExItem& it = s.m_items[static_cast<size_t>(index)];
    // Kept for comparison, so a change of image or data alone does not delete and insert the
    // child's row.
    const std::string oldText = it.m_text;
    ApplyFields(it, *ci);
    if (it.m_text != oldText)
        SetChildString(s, index);
    InvalidateRect(s.m_combo, nullptr, FALSE);
    // The dropped list is a window of its own, which invalidating the combo box does not repaint.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(s.m_combo, &info) && info.hwndList)
        InvalidateRect(info.hwndList, nullptr, FALSE);
    (void)hWnd;
    return TRUE;
}

/// Space the field keeps left of its text for the selected item's image.
int FieldImageSpace(const ComboExState& s)
{
    // CBES_EX_NOEDITIMAGE by itself hides the image but keeps its space; CBES_EX_NOEDITIMAGEINDENT
    // gives the space up too. Images 16 pixels wide take 16 + 4 = 20.
    if (!s.m_images || (s.m_exStyle & CBES_EX_NOEDITIMAGEINDENT))
        return 0;
    return ImageSize(s).cx + kImageGap;
}

/// The child lays its edit out beside the drop button; the image goes left of it.
void PlaceEdit(ComboExState& s)
{
    if (!s.m_edit || !s.m_combo)
        return;
    RECT er{};
    GetWindowRect(s.m_edit, &er);
    MapWindowPoints(nullptr, s.m_combo, reinterpret_cast<POINT*>(&er), 2);
    // Only the left edge moves, and the right one stays against the drop button. With 16-pixel
    // images left is 2 + 20 = 22, so an edit that spanned 2 to 100 becomes 78 wide.
    const int left = kFieldBorder + FieldImageSpace(s);
    // PlaceEdit runs after many of the child's messages, so an edit already in place is left
    // without a move or repaint.
    if (er.left == left)
        return;
    MoveWindow(s.m_edit, left, er.top, std::max<int>(0, er.right - left), er.bottom - er.top, TRUE);
}

int ItemHeight(const ComboExState& s)
{
    return std::max<int>(LineHeight(s.m_font), ImageSize(s).cy);
}

/// The child's items and field are as high as a line of text or an image, whichever is more;
/// a drop-down is as high as its child.
void UpdateHeights(HWND hWnd, ComboExState& s)
{
    // WM_MEASUREITEM answers with the same limit of 255, so both ways of giving the height agree.
    const int height = std::min(ItemHeight(s), 255);
    // Index -1 sets the height of the selection field. Index 0 sets the rows, which share one
    // height in a CBS_OWNERDRAWFIXED list.
    SendMessageA(s.m_combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    SendMessageA(s.m_combo, CB_SETITEMHEIGHT, 0, height);
    if ((StyleOf(hWnd) & 3) != CBS_SIMPLE) {
        RECT cr{}, wr{};
        GetWindowRect(s.m_combo, &cr);
        GetWindowRect(hWnd, &wr);
        // A real difference alone leads to a resize, because SetWindowPos sends WM_SIZE, and its
        // handler moves the child again.
        if (cr.bottom - cr.top != wr.bottom - wr.top)
            SetWindowPos(hWnd, nullptr, 0, 0, wr.right - wr.left, cr.bottom - cr.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceEdit(s);
    InvalidateRect(s.m_combo, nullptr, TRUE);
}

void DrawImage(const ComboExState& s, const ExItem& it, bool selected, HDC hdc, int x,
               const RECT& rc)
{
    // Without a selected image of its own a selected item keeps its normal one.
    const int image = selected && it.m_selectedImage >= 0 ? it.m_selectedImage : it.m_image;
    if (!s.m_images || image < 0)
        return;
    const SIZE size = ImageSize(s);
    UINT flags = ILD_TRANSPARENT;
    if (it.m_overlay > 0)
        flags |= INDEXTOOVERLAYMASK(static_cast<UINT>(it.m_overlay));
    // Centred between top and bottom: a 16-pixel image in a 20-pixel row starts 2 pixels down.
    ImageList_Draw(s.m_images, image, hdc, x, rc.top + (rc.bottom - rc.top - size.cy) / 2, flags);
}

// Draws a row of the list or, with ODS_COMBOBOXEDIT, the selection field. Both share the layout,
// but the field ignores the indent and follows the edit-image styles.
void DrawItem(HWND hWnd, ComboExState& s, const DRAWITEMSTRUCT& dis)
{
    HDC hdc = dis.hDC;
    const RECT rc = dis.rcItem;
    const bool field = (dis.itemState & ODS_COMBOBOXEDIT) != 0;
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    const bool enabled = !(dis.itemState & ODS_DISABLED);
    // The whole row is filled first, since the highlight further down covers the text alone and a
    // row without a valid item gets nothing else.
    FillRect(hdc, &rc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    // An empty field comes with an itemID of -1, which the cast turns into a negative index that
    // Valid refuses.
    const int index = static_cast<int>(dis.itemID);
    if (!Valid(s, index))
        return;
    const ExItem it = Resolve(hWnd, s, index);
    // Resolve may have run the parent's code, so the window, and s with it, can be gone.
    if (!IsWindow(hWnd))
        return;

    int x = rc.left + kFieldBorder;
    // A negative indent counts as 0. With indent 1 and 16-pixel images the text part of a list row
    // begins at 2 + 10 + 16 + 4 = 32 pixels from its left edge.
    if (!field)
        x += std::max(0, it.m_indent) * kIndentStep;
    if (s.m_images) {
        // In the field the normal image is drawn even when the item is selected, as PaintEditImage
        // does beside an edit.
        if (!field || !(s.m_exStyle & (CBES_EX_NOEDITIMAGE | CBES_EX_NOEDITIMAGEINDENT)))
            DrawImage(s, it, selected && !field, hdc, x, rc);
        // Tests one style fewer than the drawing above: with CBES_EX_NOEDITIMAGE alone the text
        // stays where it would stand next to an image.
        if (!field || !(s.m_exStyle & CBES_EX_NOEDITIMAGEINDENT))
            x += ImageSize(s).cx + kImageGap;
    }

    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(s.m_font));
    // Only the text is highlighted, as the image stands beside it.
    RECT tr = {x, rc.top, std::min<LONG>(rc.right, x + TextWidth(s.m_font, it.m_text) + 4),
               rc.bottom};
    if (selected) {
        FillRect(hdc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    // The text starts 2 pixels inside the highlight, which is 4 wider than the text. It may run to
    // the edge of the row, so an ellipsis appears where the row ends.
    RECT text = tr;
    text.left += 2;
    text.right = rc.right;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (s.m_exStyle & CBES_EX_TEXTENDELLIPSIS)
        format |= DT_END_ELLIPSIS;
    DrawTextA(hdc, it.m_text.c_str(), static_cast<int>(it.m_text.size()), &text, format);
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
    if (dis.itemState & ODS_FOCUS)
        DrawFocusRect(hdc, &tr);
}

/// Where PaintEditImage draws the selected item's image, in the child's client coordinates;
/// empty when the field shows none.
RECT EditImageRect(HWND hWnd, ComboExState& s)
{
    // These conditions and the position below have to match PaintEditImage, or presses are tested
    // against a place where no image stands.
    if (!s.m_edit || !s.m_images
        || (s.m_exStyle & (CBES_EX_NOEDITIMAGE | CBES_EX_NOEDITIMAGEINDENT)))
        return {};
    const int sel = CurSel(s);
    if (!Valid(s, sel))
        return {};
    // May call the parent, so the caller checks that its window still exists before it uses the
    // result.
    const ExItem it = Resolve(hWnd, s, sel);
    const int image = it.m_image;
    if (image < 0)
        return {};
    RECT rc{};
    GetClientRect(s.m_combo, &rc);
    Inflate(&rc, -kFieldBorder, -kFieldBorder);
    const SIZE size = ImageSize(s);
    const int top = rc.top + (rc.bottom - rc.top - size.cy) / 2;
    // With a client area 24 high and 16-pixel images, the area inside the border runs from 2 to
    // 22, top is 2 + (20 - 16) / 2 = 4, and the result is 3, 4, 19, 20.
    return {rc.left + 1, top, rc.left + 1 + size.cx, top + size.cy};
}

/// Watches a press on the edit's image; past the drag distance it becomes CBEN_DRAGBEGIN.
/// Returns true when the message was taken.
bool TrackImageDrag(HWND owner, HWND hCombo, ComboExState& s, UINT msg, WPARAM wParam,
                    LPARAM lParam)
{
    // The words are read as signed, because under capture the pointer can be left of or above the
    // child: 0xFFFB means -5.
    const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (msg) {
    case WM_LBUTTONDOWN: {
        const RECT image = EditImageRect(owner, s);
        if (IsWindow(owner) && Contains(image, pt)) {
            s.m_dragArmed = true;
            s.m_dragFrom = pt;
            // With the capture, moves outside the child still arrive and can complete the drag
            // distance.
            SetCapture(hCombo);
        }
        return false; // the press still focuses the edit
    }
    case WM_MOUSEMOVE:
        if (!s.m_dragArmed)
            return false;
        // The button came up without a WM_LBUTTONUP reaching this window, so the press no longer
        // counts.
        if (!(wParam & MK_LBUTTON)) {
            s.m_dragArmed = false;
            if (GetCapture() == hCombo)
                ReleaseCapture();
            return false;
        }
        // Passing the limit along one axis is enough. With a drag width of 4, a move of 4 pixels
        // sideways still waits and 5 starts the drag.
        if (std::abs(pt.x - s.m_dragFrom.x) <= GetSystemMetrics(SM_CXDRAG)
            && std::abs(pt.y - s.m_dragFrom.y) <= GetSystemMetrics(SM_CYDRAG))
            return true;
        {
            // Disarmed before the parent is told, so that moves which arrive during its drag loop
            // do not start a second drag.
            s.m_dragArmed = false;
            // The parent runs its own drag loop and may want the capture.
            if (GetCapture() == hCombo)
                ReleaseCapture();
            NMCBEDRAGBEGINA n{};
            n.iItemid = -1; // the item in the edit, which may be typed text
            GetWindowTextA(s.m_edit, n.szText, CBEMAXSTRLEN);
            SendNotify(owner, s.m_notify, CBEN_DRAGBEGINA, &n.hdr);
        }
        return true;
    case WM_LBUTTONUP:
        if (!s.m_dragArmed)
            return false;
        s.m_dragArmed = false;
        if (GetCapture() == hCombo)
            ReleaseCapture();
        return true;
    case WM_CAPTURECHANGED:
        // Another window took the capture, or it was released above; either way the press is over.
        s.m_dragArmed = false;
        return false;
    default:
        return false;
    }
}

/// The drop-down's edit covers the field but for the image, which this draws.
void PaintEditImage(HWND hWnd, ComboExState& s, HDC given)
{
    if (!s.m_edit || !s.m_images
        || (s.m_exStyle & (CBES_EX_NOEDITIMAGE | CBES_EX_NOEDITIMAGEINDENT)))
        return;
    const int sel = CurSel(s);
    if (!Valid(s, sel))
        return;
    const ExItem it = Resolve(hWnd, s, sel);
    if (!IsWindow(hWnd))
        return;
    RECT rc{};
    GetClientRect(s.m_combo, &rc);
    Inflate(&rc, -kFieldBorder, -kFieldBorder);
    // WM_PAINT may carry a device context in wParam. Without one the image goes straight onto the
    // window, since the child's own painting has ended by now.
    HDC hdc = given ? given : GetDC(s.m_combo);
    DrawImage(s, it, false, hdc, rc.left + 1, rc);
    if (!given)
        ReleaseDC(s.m_combo, hdc);
}

// Reports the end of an edit and then acts on the reply. Does nothing unless a CBEN_BEGINEDIT is
// still open, so callers need not check.
void EndEdit(HWND hWnd, ComboExState& s, int why)
{
    if (!s.m_editing || !s.m_edit)
        return;
    // Cleared before the notification: if the parent opens a window in its handler, the edit loses
    // focus and comes back here, and must not report a second end.
    s.m_editing = false;
    NMCBEENDEDITA n{};
    n.fChanged = s.m_editChanged;
    GetWindowTextA(s.m_edit, n.szText, CBEMAXSTRLEN);
    n.iNewSelection = CB_ERR;
    const bool exact = (s.m_exStyle & CBES_EX_CASESENSITIVE) != 0;
    // The first item with the same text wins, so of two equal items the lower index is reported.
    // Typing "apple" finds "Apple" unless CBES_EX_CASESENSITIVE is set. CB_ERR stays when nothing
    // matches.
    for (size_t i = 0; i < s.m_items.size(); ++i) {
        const std::string& t = s.m_items[i].m_text;
        if (exact ? t == n.szText : lstrcmpiA(t.c_str(), n.szText) == 0) {
            n.iNewSelection = static_cast<int>(i);
            break;
        }
    }
    n.iWhy = why;
    // A nonzero reply refuses the edit.
    const bool rejected = SendNotify(hWnd, s.m_notify, CBEN_ENDEDITA, &n.hdr) != 0;
    if (!IsWindow(hWnd))
        return;
    s.m_editChanged = false;
    // Read after the notification, since the parent may have changed the selection in its handler.
    const int sel = CurSel(s);
    if (rejected || why == CBENF_ESCAPE) {
        // The edit shows the selection again.
        ++s.m_quiet;
        // With nothing selected the edit becomes empty. Raising m_quiet keeps this write from
        // counting as a change by the user.
        SetWindowTextA(s.m_edit,
                       Valid(s, sel) ? s.m_items[static_cast<size_t>(sel)].m_text.c_str() : "");
        --s.m_quiet;
        return;
    }
    // Enter on changed text picks the matching item. Losing focus or dropping the list reports the
    // match but leaves the selection alone.
    if (why == CBENF_RETURN && n.fChanged && n.iNewSelection != CB_ERR && n.iNewSelection != sel) {
        SendMessageA(s.m_combo, CB_SETCURSEL, static_cast<WPARAM>(n.iNewSelection), 0);
        // CB_SETCURSEL does not notify, so the parent is told here as if the user had picked the
        // item from the list.
        SendMessageA(s.m_notify, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hWnd), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hWnd));
    }
}

// Hooked into the child's edit to find where an edit begins and ends. The messages still reach the
// edit's own procedure, except when the window has gone in the meantime.
LRESULT CALLBACK EditProc(HWND hEdit, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND owner = nullptr;
    ComboExState* s = OwnerState(hEdit, &owner);
    if (!s)
        return DefWindowProcA(hEdit, msg, wParam, lParam);
    StateGuard<ComboExState> guard(s);
    // Copied because Unhook clears m_editProc, and that can happen while a notification below is
    // running.
    const WNDPROC previous = s->m_editProc;
    switch (msg) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // Enter leaves the focus in the edit with m_editing false. Another Enter or Escape
            // therefore opens an edit first, so that its CBEN_ENDEDIT has a beginning.
            if (!s->m_editing) {
                s->m_editing = true;
                NMHDR hdr{};
                SendNotify(owner, s->m_notify, CBEN_BEGINEDIT, &hdr);
            }
            if (!s->m_destroyed)
                EndEdit(owner, *s, wParam == VK_RETURN ? CBENF_RETURN : CBENF_ESCAPE);
            if (!IsWindow(hEdit))
                return 0;
        }
        break;
    case WM_SETFOCUS: {
        // The edit takes the focus before the parent hears of it, so the parent's handler finds it
        // in its final state.
        const LRESULT r = CallWindowProcA(previous, hEdit, msg, wParam, lParam);
        if (!s->m_destroyed && !s->m_editing) {
            s->m_editing = true;
            NMHDR hdr{};
            SendNotify(owner, s->m_notify, CBEN_BEGINEDIT, &hdr);
        }
        return r;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = CallWindowProcA(previous, hEdit, msg, wParam, lParam);
        if (!s->m_destroyed)
            EndEdit(owner, *s, CBENF_KILLFOCUS);
        return r;
    }
    default:
        break;
    }
    return CallWindowProcA(previous, hEdit, msg, wParam, lParam);
}

// Hooked into the child combo box. The image drag sees a message first, then the child's own
// procedure, and what depends on the child's result comes last.
LRESULT CALLBACK ChildComboProc(HWND hCombo, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND owner = nullptr;
    ComboExState* s = OwnerState(hCombo, &owner);
    if (!s)
        return DefWindowProcA(hCombo, msg, wParam, lParam);
    StateGuard<ComboExState> guard(s);
    if (TrackImageDrag(owner, hCombo, *s, msg, wParam, lParam))
        return 0;
    // The drag tracking may have called the parent, which can have destroyed these windows.
    if (s->m_destroyed || !IsWindow(hCombo))
        return 0;
    const LRESULT r = CallWindowProcA(s->m_comboProc, hCombo, msg, wParam, lParam);
    if (s->m_destroyed || !IsWindow(hCombo))
        return r;
    switch (msg) {
    case WM_PAINT:
        // Drawn after the child's own painting, which would otherwise cover the image.
        PaintEditImage(owner, *s, reinterpret_cast<HDC>(wParam));
        break;
    case WM_SIZE:
    case WM_SETFONT:
    case CB_SETITEMHEIGHT:
        // The child may lay its edit out again on these messages, over the space for the image, so
        // the edit is moved back afterwards.
        PlaceEdit(*s);
        break;
    default:
        break;
    }
    return r;
}

void Create(HWND hWnd, ComboExState& s, const CREATESTRUCTA& cs)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    // The items keep their order: an extended combo box never sorts.
    const DWORD comboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_OWNERDRAWFIXED
                             | CBS_HASSTRINGS
                             | (style
                                & (3 | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT | CBS_DISABLENOSCROLL
                                   | CBS_UPPERCASE | CBS_LOWERCASE));
    // The child gets this window's control id. Messages it sends while it is being created find
    // m_combo still null and go to DefWindowProcA, so the row height is set by UpdateHeights at
    // the end.
    s.m_combo = CreateWindowExA(0, "COMBOBOX", nullptr, comboStyle, 0, 0, cs.cx, cs.cy, hWnd,
                                cs.hMenu, cs.hInstance, nullptr);
    if (!s.m_combo)
        return;
    // The property comes before the hook, since ChildComboProc cannot find its state without it.
    SetPropA(s.m_combo, kOwnerProp, hWnd);
    s.m_comboProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(s.m_combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ChildComboProc)));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // A CBS_DROPDOWNLIST has no edit. m_edit stays null there, and the functions that work on the
    // edit test for that.
    if ((style & 3) != CBS_DROPDOWNLIST && GetComboBoxInfo(s.m_combo, &info))
        s.m_edit = info.hwndItem;
    if (s.m_edit) {
        SetPropA(s.m_edit, kOwnerProp, hWnd);
        s.m_editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(s.m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
    }
    UpdateHeights(hWnd, s);
}

// Runs while the children still exist, so the rest of their messages go to their own procedures
// and no longer touch this state. The procedure is restored before the property goes, and clearing
// both pointers makes a second call do nothing.
void Unhook(ComboExState& s)
{
    if (s.m_edit && IsWindow(s.m_edit) && s.m_editProc) {
        SetWindowLongPtrA(s.m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.m_editProc));
        RemovePropA(s.m_edit, kOwnerProp);
    }
    if (s.m_combo && IsWindow(s.m_combo) && s.m_comboProc) {
        SetWindowLongPtrA(s.m_combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.m_comboProc));
        RemovePropA(s.m_combo, kOwnerProp);
    }
    s.m_editProc = nullptr;
    s.m_comboProc = nullptr;
}

LRESULT OnCommand(HWND hWnd, ComboExState& s, WPARAM wParam, LPARAM lParam)
{
    if (reinterpret_cast<HWND>(lParam) != s.m_combo)
        return 0;
    const int code = HIWORD(wParam);
    if (code == CBN_EDITCHANGE && !s.m_quiet)
        s.m_editChanged = true;
    // Runs before the notification is forwarded, so the parent gets CBEN_ENDEDIT ahead of
    // CBN_DROPDOWN.
    if (code == CBN_DROPDOWN)
        EndEdit(hWnd, s, CBENF_DROPDOWN);
    if (code == CBN_SELCHANGE || code == CBN_CLOSEUP)
        InvalidateRect(s.m_combo, nullptr, FALSE); // the field's image follows the selection
    if (!IsWindow(hWnd))
        return 0;
    // Sent on under this window's id and handle, so the parent does not have to know about the
    // child.
    return SendMessageA(s.m_notify, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hWnd), code),
                        reinterpret_cast<LPARAM>(hWnd));
}

LRESULT Handle(HWND hWnd, ComboExState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        Create(hWnd, s, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        // A -1 makes the creation of the window fail, so a window without its child does not stay.
        return s.m_combo ? 0 : -1;
    }
    if (!s.m_combo)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    switch (msg) {
    case WM_DESTROY:
        // Items go first, while the child can still take CB_DELETESTRING, and the parent gets a
        // CBEN_DELETEITEM for each to free its data.
        DeleteAll(hWnd, s);
        Unhook(s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE: {
        // A drop-down child takes the height of its dropped list and keeps its field's own.
        RECT dropped{};
        SendMessageA(s.m_combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        const int height =
            (StyleOf(hWnd) & 3) == CBS_SIMPLE ? HIWORD(lParam) : dropped.bottom - dropped.top;
        MoveWindow(s.m_combo, 0, 0, LOWORD(lParam), height, TRUE);
        return 0;
    }
    case WM_SETFONT:
        SendMessageA(s.m_combo, WM_SETFONT, wParam, lParam);
        UpdateHeights(hWnd, s);
        return 0;
    case WM_ENABLE:
        EnableWindow(s.m_combo, static_cast<BOOL>(wParam));
        return 0;
    case WM_SETFOCUS:
        SetFocus(s.m_combo);
        return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return SendMessageA(s.m_combo, msg, wParam, lParam);
    case WM_COMMAND:
        return OnCommand(hWnd, s, wParam, lParam);
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // The height for rows and field alike, as the child is owner-drawn with fixed heights.
        if (mis)
            mis->itemHeight = static_cast<UINT>(std::min(ItemHeight(s), 255));
        return TRUE;
    }
    case WM_DRAWITEM:
        if (const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
            DrawItem(hWnd, s, *dis);
        return TRUE;
    case WM_DELETEITEM:
        // The child's rows hold strings alone; the program's data lives in m_items and is reported
        // by DeleteItem.
        return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // The parent colours the inner controls as it would the extended combo box itself.
        return SendMessageA(s.m_notify, msg, wParam, reinterpret_cast<LPARAM>(hWnd));
    case CBEM_INSERTITEMA:
        return InsertItem(hWnd, s, reinterpret_cast<const COMBOBOXEXITEMA*>(lParam));
    case CBEM_SETITEMA:
        return SetItem(hWnd, s, reinterpret_cast<const COMBOBOXEXITEMA*>(lParam));
    case CBEM_GETITEMA:
        return GetItem(hWnd, s, reinterpret_cast<COMBOBOXEXITEMA*>(lParam));
    case CBEM_DELETEITEM:
        return DeleteItem(hWnd, s, static_cast<INT_PTR>(wParam));
    case CB_RESETCONTENT:
        // Not passed straight to the child, because m_items must empty with it and the parent must
        // hear of the items.
        DeleteAll(hWnd, s);
        return CB_OKAY;
    case CBEM_SETIMAGELIST: {
        // The caller owns both lists: the old one is returned and not destroyed. A null list takes
        // the images away, and the heights follow the text again.
        HIMAGELIST old = s.m_images;
        s.m_images = reinterpret_cast<HIMAGELIST>(lParam);
        UpdateHeights(hWnd, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case CBEM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s.m_images);
    case CBEM_GETCOMBOCONTROL:
        return reinterpret_cast<LRESULT>(s.m_combo);
    case CBEM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s.m_edit);
    case CBEM_SETEXSTYLE:
    case CBEM_SETEXTENDEDSTYLE: {
        const DWORD old = s.m_exStyle;
        // A wParam of 0 means that all bits are set from lParam. Otherwise the bits outside the
        // mask stay: an old style of 5 with mask 4 and lParam 0 gives 1.
        const DWORD mask =
            msg == CBEM_SETEXTENDEDSTYLE && wParam ? static_cast<DWORD>(wParam) : ~DWORD{0};
        s.m_exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // The styles decide how much room the image gets beside the edit.
        PlaceEdit(s);
        InvalidateRect(s.m_combo, nullptr, TRUE);
        return old;
    }
    case CBEM_GETEXSTYLE:
        return s.m_exStyle;
    case CBEM_HASEDITCHANGED:
        return s.m_editChanged;
    case CB_GETITEMDATA:
        // Answered from m_items, as the child's own item data is not used.
        return Valid(s, static_cast<INT_PTR>(wParam)) ? s.m_items[wParam].m_lParam : CB_ERR;
    case CB_SETITEMDATA:
        if (!Valid(s, static_cast<INT_PTR>(wParam)))
            return CB_ERR;
        s.m_items[wParam].m_lParam = lParam;
        return TRUE;
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DIR:
        return CB_ERR; // items come with CBEM_INSERTITEM, which keeps them and the child in step
    default:
        // The rest of the combo box messages, such as those for the selection and the dropped
        // state, go to the child. Messages that add or remove rows need a case above, or the two
        // lists drift apart.
        if (msg >= CB_GETEDITSEL && msg <= CB_GETCOMBOBOXINFO)
            return SendMessageA(s.m_combo, msg, wParam, lParam);
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void Paint(HWND hWnd, ComboExState&, HDC hdc)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    // Shows where the child does not cover the window.
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
}

void OnCreate(HWND hWnd, ComboExState&, const CREATESTRUCTA*)
{
    // The scroll bar a script gives belongs to the drop-down list, not to the field.
    const LONG style = GetWindowLongA(hWnd, GWL_STYLE);
    // Create gives the child WS_VSCROLL of its own.
    SetWindowLongA(hWnd, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
}

LRESULT CALLBACK ComboExProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const ControlClass<ComboExState> kClass{Handle, Paint, OnCreate, nullptr};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterComboBoxExClass()
{
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ComboExProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_COMBOBOXEXA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
