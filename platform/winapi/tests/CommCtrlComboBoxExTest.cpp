/*
 * Drives the extended combo box through its window messages and checks its answers, the
 * notifications its parent receives and the pixels it paints. A fixture creates the boxes, inserts
 * and reads items, and owns the image list that tests attach to them. The control wraps an inner
 * combo box and, for the editable kind, an edit; tests fetch those child windows to send them
 * input and compare their state with the outer box. The parent's replies are set through m_answer,
 * and messages are pumped before looking at focus, painting or recorded notices.
 */
#include "CommCtrlTest.h"

#include <filesystem>

using commctrltest::CommCtrlTest;

namespace {

// Plain colours let the tests compare a single pixel exactly and tell which image was drawn there.
constexpr COLORREF kComboRed = RGB(255, 0, 0);
constexpr COLORREF kComboBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

/// Solid 16-pixel images, one per colour.
HIMAGELIST MakeImages(std::initializer_list<COLORREF> colours)
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 4, 1);
    HDC screen = GetDC(nullptr);
    for (COLORREF c : colours) {
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT rc = {0, 0, 16, 16};
        HBRUSH brush = CreateSolidBrush(c);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        // The bitmap must leave the device context before ImageList_Add reads it and before it is
        // deleted; a selected bitmap can't be used for either.
        SelectObject(dc, old);
        DeleteDC(dc);
        // The list copies the pixels, so the bitmap can be deleted straight after.
        ImageList_Add(list, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    ReleaseDC(nullptr, screen);
    return list;
}

class ComboBoxExTest : public CommCtrlTest
{
protected:
    // The image list belongs to the fixture, not to the boxes using it, so it is destroyed here,
    // after the base's teardown. Tests that make no images leave it null.
    void TearDown() override
    {
        CommCtrlTest::TearDown();
        if (m_images)
            ImageList_Destroy(m_images);
    }

    // The height of 120 is for the dropped list; the closed box is only as high as its field. The
    // id 7 is what the tests expect in the parent's WM_COMMAND messages.
    HWND Make(DWORD kind)
    {
        HWND box = Create(WC_COMBOBOXEXA, kind | WS_VSCROLL, 10, 10, 160, 120, 7);
        EXPECT_NE(box, nullptr);
        return box;
    }

    // Position -1 appends. The result is the new item's index, or -1 when it was refused. The same
    // image serves for both the normal and the selected state, so selecting an item does not
    // change its picture.
    static LRESULT Insert(HWND box, INT_PTR at, const char* text, int image = 0, int indent = 0,
                          LPARAM data = 0)
    {
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
        item.iItem = at;
        item.pszText = const_cast<LPSTR>(text);
        item.iImage = image;
        item.iSelectedImage = image;
        item.iIndent = indent;
        item.lParam = data;
        return SendMessageA(box, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }

    // Returns "(none)" when the box refuses the index, so a missing item can't be mistaken for one
    // with empty text. Texts longer than 63 characters would be cut.
    static std::string Text(HWND box, int index)
    {
        char buffer[64] = "";
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT;
        item.iItem = index;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        if (!SendMessageA(box, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
            return "(none)";
        return buffer;
    }

    HIMAGELIST m_images = nullptr;
};

TEST_F(ComboBoxExTest, KeepsItemsInOrderAndTellsTheParent)
{
    HWND box = Make(CBS_DROPDOWNLIST);
    // beta goes in at 0, then alpha at 0 pushes it to 1. Index 2 equals the count, so gamma is
    // still allowed there, while 9 lies past the end and is refused.
    EXPECT_EQ(Insert(box, -1, "beta", 1, 0, 20), 0);
    EXPECT_EQ(Insert(box, 0, "alpha", 0, 1, 10), 0);
    EXPECT_EQ(Insert(box, 2, "gamma", 2, 2, 30), 2);
    EXPECT_EQ(Insert(box, 9, "past the end"), -1);
    // Plain combo box strings are refused: items come in through CBEM_INSERTITEM, which carries
    // the image, indent and data.
    EXPECT_EQ(SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("plain")), CB_ERR);
    EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 3);
    // Three, not five: the two refused attempts send no notice.
    EXPECT_EQ(CountOf(CBEN_INSERTITEM), 3);
    // The first notice belongs to beta, inserted first with the data 20, although alpha now stands
    // before it.
    EXPECT_EQ(Find(CBEN_INSERTITEM)->As<NMCOMBOBOXEXA>().ceItem.lParam, 20);

    // The inner combo box holds the same texts in the same order.
    HWND combo = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETCOMBOCONTROL, 0, 0));
    ASSERT_TRUE(IsWindow(combo));
    EXPECT_EQ(GetParent(combo), box);
    EXPECT_EQ(SendMessageA(box, CBEM_GETEDITCONTROL, 0, 0), 0); // a drop-down list has none
    const char* texts[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < 3; ++i) {
        char buffer[32] = "";
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        EXPECT_STREQ(buffer, texts[i]);
        EXPECT_EQ(Text(box, i), texts[i]);
        // The data follows its item when others are inserted before it: alpha 10, beta 20, gamma
        // 30.
        EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), (i + 1) * 10);
    }

    COMBOBOXEXITEMA item{};
    // Without CBEIF_TEXT in the mask no text buffer is needed.
    item.mask = CBEIF_IMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    item.iItem = 2;
    ASSERT_TRUE(SendMessageA(box, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.iImage, 2);
    EXPECT_EQ(item.iIndent, 2);
    EXPECT_EQ(item.lParam, 30);

    // A new text reaches the inner combo box and keeps the selection where it was.
    SendMessageA(box, CB_SETCURSEL, 1, 0);
    item.mask = CBEIF_TEXT;
    item.iItem = 1;
    item.pszText = const_cast<LPSTR>("bravo");
    EXPECT_TRUE(SendMessageA(box, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(Text(box, 1), "bravo");
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1);
    // The search starts before the first item and ignores case; finding index 1 proves that the
    // inner list holds the new text.
    EXPECT_EQ(SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("BRAVO")),
              1);
    // Only three items exist, so index 5 must fail and change nothing.
    item.iItem = 5;
    EXPECT_FALSE(SendMessageA(box, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));

    // The answer is the number of items left, 2. The bad index on the next line gets CB_ERR and
    // sends no delete notice.
    EXPECT_EQ(SendMessageA(box, CBEM_DELETEITEM, 0, 0), 2);
    EXPECT_EQ(SendMessageA(box, CBEM_DELETEITEM, 7, 0), CB_ERR);
    EXPECT_EQ(Find(CBEN_DELETEITEM)->As<NMCOMBOBOXEXA>().ceItem.lParam, 10);
    EXPECT_EQ(Text(box, 0), "bravo");
    // bravo moved up to index 0 and kept the data beta was inserted with: replacing the text alone
    // leaves the data as it was.
    EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, 0, 0), 20);

    // Emptying and destroying say goodbye to every item.
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 0);
    // One from the single delete and two from the reset. Destroying the box with one item left
    // adds the fourth.
    EXPECT_EQ(CountOf(CBEN_DELETEITEM), 3);
    Insert(box, -1, "last");
    DestroyWindow(box);
    EXPECT_EQ(CountOf(CBEN_DELETEITEM), 4);
}

TEST_F(ComboBoxExTest, InnerNotificationsComeFromTheExtendedBox)
{
    HWND box = Make(CBS_DROPDOWNLIST);
    Insert(box, -1, "one");
    Insert(box, -1, "two");
    HWND combo = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETCOMBOCONTROL, 0, 0));
    // With nothing selected, Down selects the first item, index 0. The key goes to the inner combo
    // box, whose notifications the outer box must pass on as its own.
    SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
    Pump();
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 0);
    bool seen = false;
    for (const auto& c : m_commands) {
        EXPECT_EQ(c.from, box);
        EXPECT_EQ(c.id, 7);
        // Other notifications may arrive as well, so the loop checks the sender of each and only
        // requires that a selection change is among them.
        seen |= c.code == CBN_SELCHANGE;
    }
    EXPECT_TRUE(seen);
}

TEST_F(ComboBoxExTest, EditEndsOnceWithItsReason)
{
    // Each case types a text over the selected "alpha" and ends the edit with a key.
    struct Case
    {
        const char* name;
        const char* typed;
        WPARAM key;
        // The parent's answer to the end notice: zero accepts the edit, nonzero refuses it.
        LRESULT answer;
        int why;
        // The item whose text matches what was typed, or CB_ERR if there is none. It is reported
        // even when the edit is then thrown away: Escape still names item 1.
        int match;
        int selAfter;
        // Can differ from the selected item's text: "delta" matches nothing, so it stays in the
        // edit while item 0 remains selected.
        const char* textAfter;
    };
    const Case cases[] = {
        {"accepted return picks the item", "beta", VK_RETURN, 0, CBENF_RETURN, 1, 1, "beta"},
        {"case does not matter", "BETA", VK_RETURN, 0, CBENF_RETURN, 1, 1, "beta"},
        {"rejected return restores", "beta", VK_RETURN, 1, CBENF_RETURN, 1, 0, "alpha"},
        {"escape restores", "beta", VK_ESCAPE, 0, CBENF_ESCAPE, 1, 0, "alpha"},
        {"unknown text stays", "delta", VK_RETURN, 0, CBENF_RETURN, CB_ERR, 0, "delta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND box = Make(CBS_DROPDOWN);
        Insert(box, -1, "alpha");
        Insert(box, -1, "beta");
        // Selecting alpha before the edit begins gives the cancelled and refused cases something
        // to restore.
        SendMessageA(box, CB_SETCURSEL, 0, 0);
        HWND edit = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETEDITCONTROL, 0, 0));
        ASSERT_TRUE(IsWindow(edit));
        // Drops the notices of the setup, so the counts below belong to the edit alone.
        m_notes.clear();
        m_commands.clear();
        m_answer = [&](NMHDR* hdr) { return hdr->code == CBEN_ENDEDITA ? c.answer : 0; };

        SetFocus(edit);
        Pump();
        // Taking the focus begins the edit; nothing has been typed yet, so it counts as unchanged.
        EXPECT_EQ(CountOf(CBEN_BEGINEDIT), 1);
        EXPECT_FALSE(SendMessageA(box, CBEM_HASEDITCHANGED, 0, 0));
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
        EXPECT_TRUE(SendMessageA(box, CBEM_HASEDITCHANGED, 0, 0));
        SendMessageA(edit, WM_KEYDOWN, c.key, 0);
        Pump();

        ASSERT_EQ(CountOf(CBEN_ENDEDITA), 1);
        const auto end = Find(CBEN_ENDEDITA)->As<NMCBEENDEDITA>();
        EXPECT_EQ(end.iWhy, c.why);
        EXPECT_TRUE(end.fChanged);
        EXPECT_EQ(end.iNewSelection, c.match);
        EXPECT_EQ(Find(CBEN_ENDEDITA)->text, c.typed);
        EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), c.selAfter);
        char text[32] = "";
        GetWindowTextA(box, text, sizeof text);
        EXPECT_STREQ(text, c.textAfter);
        // Ending the edit clears the changed mark in accepted, refused and cancelled cases alike.
        EXPECT_FALSE(SendMessageA(box, CBEM_HASEDITCHANGED, 0, 0));

        // Losing the focus after the edit ended says nothing more.
        SetFocus(m_parent);
        Pump();
        EXPECT_EQ(CountOf(CBEN_ENDEDITA), 1);
        // Removed before the box goes, since the lambda refers to this round's case and destroying
        // the box may send further notices.
        m_answer = nullptr;
        DestroyWindow(box);
    }
}

TEST_F(ComboBoxExTest, LosingTheFocusEndsTheEdit)
{
    HWND box = Make(CBS_DROPDOWN);
    Insert(box, -1, "alpha");
    HWND edit = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETEDITCONTROL, 0, 0));
    SetFocus(edit);
    Pump();
    SetFocus(m_parent);
    Pump();
    ASSERT_EQ(CountOf(CBEN_ENDEDITA), 1);
    const auto end = Find(CBEN_ENDEDITA)->As<NMCBEENDEDITA>();
    EXPECT_EQ(end.iWhy, CBENF_KILLFOCUS);
    // Nothing was typed, so the edit ends with the focus as its reason and no change reported.
    EXPECT_FALSE(end.fChanged);
}

TEST_F(ComboBoxExTest, CallbackPartsAreAskedForAndMayBeKept)
{
    HWND box = Make(CBS_DROPDOWNLIST);
    m_images = MakeImages({kComboRed, kComboBlue});
    SendMessageA(box, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM;
    item.iItem = 0;
    // The box stores no text or image for these values; it asks the parent with CBEN_GETDISPINFO
    // when it needs them.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = 42;
    ASSERT_EQ(SendMessageA(box, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    bool keep = false;
    m_answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != CBEN_GETDISPINFOA)
            return 0;
        auto* n = reinterpret_cast<NMCOMBOBOXEXA*>(hdr);
        EXPECT_EQ(n->ceItem.lParam, 42);
        // Both parts are asked for in one notice. The item's data comes along, so the parent can
        // tell which item is meant.
        EXPECT_EQ(n->ceItem.mask & (CBEIF_TEXT | CBEIF_IMAGE), UINT{CBEIF_TEXT | CBEIF_IMAGE});
        // The text goes into the buffer the box supplies, cut to its size.
        lstrcpynA(n->ceItem.pszText, "asked", n->ceItem.cchTextMax);
        n->ceItem.iImage = 1;
        // With this bit set in the reply, the box stores the answers in the item and stops asking.
        if (keep)
            n->ceItem.mask |= CBEIF_DI_SETITEM;
        return 0;
    };
    SendMessageA(box, CB_SETCURSEL, 0, 0);
    HWND combo = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETCOMBOCONTROL, 0, 0));
    InvalidateRect(combo, nullptr, TRUE);
    Pump();
    // One paint may ask more than once, so only a minimum is certain.
    EXPECT_GE(CountOf(CBEN_GETDISPINFOA), 1);
    RECT rc{};
    GetClientRect(combo, &rc);
    EXPECT_EQ(platform::GetBackBufferPixel(combo, 10, rc.bottom / 2), kComboBlue);

    // The lambda captured keep by reference, so the next paint gets the storing answer.
    keep = true;
    InvalidateRect(combo, nullptr, TRUE);
    Pump();
    // Taken after the paint that stored the answers; a further paint must not raise it.
    const int asked = CountOf(CBEN_GETDISPINFOA);
    InvalidateRect(combo, nullptr, TRUE);
    Pump();
    EXPECT_EQ(CountOf(CBEN_GETDISPINFOA), asked); // kept: not asked again
    EXPECT_EQ(Text(box, 0), "asked");
}

TEST_F(ComboBoxExTest, DrawsImagesBesideTextsAndIndentsTheList)
{
    HWND box = Make(CBS_DROPDOWNLIST);
    m_images = MakeImages({kComboRed, kComboBlue, kGreen});
    // The answer is the image list set before, here none.
    EXPECT_EQ(SendMessageA(box, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images)), 0);
    EXPECT_EQ(SendMessageA(box, CBEM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(m_images));
    Insert(box, -1, "Red", 0, 0);
    // Image 1 is blue and the indent is two steps; the pixel checks below rely on both.
    Insert(box, -1, "Blue, indented", 1, 2);
    Insert(box, -1, "Green", 2, 1);
    SendMessageA(box, CB_SETCURSEL, 1, 0);
    Pump();

    // The items are at least as high as the images; the box is as high as its field.
    EXPECT_GE(SendMessageA(box, CB_GETITEMHEIGHT, 0, 0), 16);
    RECT boxRect{}, comboRect{};
    GetWindowRect(box, &boxRect);
    HWND combo = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETCOMBOCONTROL, 0, 0));
    GetWindowRect(combo, &comboRect);
    EXPECT_EQ(boxRect.bottom - boxRect.top, comboRect.bottom - comboRect.top);
    // The box was created 120 high. Staying under 40 shows that this height went to the list and
    // not to the field.
    EXPECT_LT(boxRect.bottom - boxRect.top, 40);

    // The closed field shows the selected item's image, not indented.
    RECT rc{};
    GetClientRect(combo, &rc);
    EXPECT_EQ(platform::GetBackBufferPixel(combo, 10, rc.bottom / 2), kComboBlue);

    // Dropped from the first item, the list shows all three from the top.
    SendMessageA(box, CB_SETCURSEL, 0, 0);
    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    const int h = static_cast<int>(SendMessageA(box, CB_GETITEMHEIGHT, 0, 0));
    const int y = h + h / 2; // the second item, two steps in
    // An indent step is 10 pixels, so two steps move the blue image to 22..38 and x = 10 still
    // shows the list's background.
    EXPECT_EQ(platform::GetBackBufferPixel(info.hwndList, 10, y), GetSysColor(COLOR_WINDOW));
    // A margin of 2, two steps of 10 and half an image, 8, make x = 30, the middle of the blue
    // image. The green one has a single step, so its middle is at 20, and 2 * h + h / 2 is the
    // middle of the third row.
    EXPECT_EQ(platform::GetBackBufferPixel(info.hwndList, 2 + 20 + 8, y), kComboBlue);
    EXPECT_EQ(platform::GetBackBufferPixel(info.hwndList, 2 + 10 + 8, 2 * h + h / 2), kGreen);

    const std::filesystem::path dir = NODARA_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    platform::SaveWindowImage(m_parent, (dir / "comboboxex-field.png").string().c_str());
    // The list has to be dropped while its picture is taken, so it is closed only afterwards.
    platform::SaveWindowImage(info.hwndList, (dir / "comboboxex-list.png").string().c_str());
    SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ComboBoxExTest, EditMakesRoomForTheImageUnlessTold)
{
    HWND box = Make(CBS_DROPDOWN);
    m_images = MakeImages({kComboRed});
    SendMessageA(box, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    Insert(box, -1, "Red");
    SendMessageA(box, CB_SETCURSEL, 0, 0);
    Pump();
    HWND combo = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETCOMBOCONTROL, 0, 0));
    HWND edit = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETEDITCONTROL, 0, 0));
    auto editLeft = [&] {
        RECT er{};
        GetWindowRect(edit, &er);
        // A RECT is laid out as two points, so a count of 2 converts both corners. The position is
        // read afresh on each call, since the box moves the edit.
        MapWindowPoints(nullptr, combo, reinterpret_cast<POINT*>(&er), 2);
        return er.left;
    };
    // The image covers 3..19 in the field, so the edit has to start at about its right side.
    EXPECT_GE(editLeft(), 18);
    RECT rc{};
    GetClientRect(combo, &rc);
    EXPECT_EQ(platform::GetBackBufferPixel(combo, 8, rc.bottom / 2), kComboRed);
    char text[16] = "";
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "Red");

    // A zero mask in wParam applies the whole style value. The answer is the old style, still 0.
    EXPECT_EQ(SendMessageA(box, CBEM_SETEXTENDEDSTYLE, 0, CBES_EX_NOEDITIMAGEINDENT), 0);
    EXPECT_EQ(SendMessageA(box, CBEM_GETEXTENDEDSTYLE, 0, 0), CBES_EX_NOEDITIMAGEINDENT);
    // The style takes effect at once: no messages are pumped between setting it and this check.
    EXPECT_LT(editLeft(), 6);
    // A resize lays the edit out anew, still by the extended style.
    SetWindowPos(box, nullptr, 0, 0, 200, 30, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_LT(editLeft(), 6);
}

// Only a drag that starts on the edit's image and goes past the drag distance is a drag.
TEST_F(ComboBoxExTest, DraggingTheEditImageBeginsADrag)
{
    // A press at 8 lands on the image and one at 40 on the text. The remaining cases take away the
    // image or the edit itself.
    struct Case
    {
        const char* name;
        DWORD kind;
        DWORD exStyle;
        int pressX;  // in the child combo box; the image is at 3..19
        int moveBy;  // how far the mouse then goes with the button down
        int notices; // CBEN_DRAGBEGIN sent
    };
    const Case cases[] = {
        {"past the drag distance", CBS_DROPDOWN, 0, 8, 12, 1},
        {"within the drag distance", CBS_DROPDOWN, 0, 8, 2, 0},
        {"on the text", CBS_DROPDOWN, 0, 40, 12, 0},
        {"no image in the edit", CBS_DROPDOWN, CBES_EX_NOEDITIMAGE, 8, 12, 0},
        {"no edit", CBS_DROPDOWNLIST, 0, 8, 12, 0},
    };
    m_images = MakeImages({kComboRed});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND box = Make(c.kind);
        SendMessageA(box, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
        SendMessageA(box, CBEM_SETEXTENDEDSTYLE, 0, c.exStyle);
        Insert(box, -1, "Red");
        SendMessageA(box, CB_SETCURSEL, 0, 0);
        Pump();
        HWND combo = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETCOMBOCONTROL, 0, 0));
        RECT rc{};
        GetClientRect(combo, &rc);
        const int y = rc.bottom / 2;
        // Leaves only the notices caused by the mouse to be counted.
        m_notes.clear();
        using platform::TestButton;
        using platform::TestMouse;
        platform::SendTestMouse(combo, TestMouse::Press, TestButton::Left, c.pressX, y);
        for (int step = 1; step <= 3; ++step) // moves go on after the notice: still one
            platform::SendTestMouse(combo, TestMouse::Move, TestButton::Left,
                                    c.pressX + c.moveBy * step / 3, y + c.moveBy * step / 3);
        platform::SendTestMouse(combo, TestMouse::Release, TestButton::Left, c.pressX + c.moveBy,
                                y + c.moveBy);
        Pump();
        EXPECT_EQ(CountOf(CBEN_DRAGBEGINA), c.notices);
        if (const auto* n = Find(CBEN_DRAGBEGINA)) {
            // -1 stands for the item shown in the edit, not for one in the list.
            EXPECT_EQ(n->As<NMCBEDRAGBEGINA>().iItemid, -1);
            EXPECT_EQ(n->text, "Red");
            EXPECT_EQ(n->from, box);
        }
        EXPECT_NE(GetCapture(), combo); // a drop-down list may hold it, the field does not
        DestroyWindow(box);
        Pump();
    }
}

TEST(ComboBoxExDialog, MadeFromAResourceScript)
{
    // These numbers must match the dialog resource built into the test program, or no dialog or
    // control is found.
    constexpr int IDD_COMBOEX = 2003;
    constexpr int IDC_COMBOEX_DROPDOWN = 2301;
    constexpr int IDC_COMBOEX_DROPLIST = 2302;
    // A modeless dialog returns at once, so the test can inspect it and must destroy it itself.
    // The procedure answers TRUE only to WM_INITDIALOG and leaves the rest to the default
    // handling.
    HWND dialog = CreateDialogParamA(
        nullptr, MAKEINTRESOURCEA(IDD_COMBOEX), nullptr,
        [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; }, 0);
    ASSERT_NE(dialog, nullptr);
    for (int id : {IDC_COMBOEX_DROPDOWN, IDC_COMBOEX_DROPLIST}) {
        HWND box = GetDlgItem(dialog, id);
        ASSERT_NE(box, nullptr) << id;
        char cls[32] = "";
        GetClassNameA(box, cls, sizeof cls);
        EXPECT_STREQ(cls, WC_COMBOBOXEXA);
        // The script's scroll bar is the list's: the field has none of its own.
        EXPECT_FALSE(GetWindowLongA(box, GWL_STYLE) & WS_VSCROLL);
        const bool editable = id == IDC_COMBOEX_DROPDOWN;
        // Only the drop-down kind has an edit; the drop-down list answers with zero.
        EXPECT_EQ(SendMessageA(box, CBEM_GETEDITCONTROL, 0, 0) != 0, editable);
    }
    DestroyWindow(dialog);
    // Handles messages still queued after the dialog is gone, so that later tests do not meet
    // them.
    platform::PumpMessages();
}

} // namespace
