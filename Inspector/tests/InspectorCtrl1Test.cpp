/*
 * Runs a two-column property list inside a real parent window and checks its layout, its editing
 * and its drawing. Tests insert row objects, then activate them by key, click or a direct
 * ItemActivated call; where a row opens an editor, a ModalScript prepared beforehand answers it.
 * An accepted change reaches the parent as WM_PROPERTYCHANGE, and Panel stores a copy in the list
 * the tests compare. Some kinds of row also update their own object, while others leave that to
 * the owner, and the tests pin down which. The panel has to outlive the control.
 */
#include "InspectorCtrl1.h"

#include "ModalScript.h"
#include "resource.h"

#include <commctrl.h>
#include <comutil.h>
#include <msxml2.h>
#include <objbase.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using inspector::test::ModalScript;

// A copy of one reported change, comparable as a whole so that a test can check a list of them in
// a single expectation.
struct Request
{
    CString name;
    CString propertyId;
    CString value;
    CString reserved;
    bool operator==(const Request& other) const
    {
        return name == other.name && propertyId == other.propertyId && value == other.value
               && reserved == other.reserved;
    }
};

// Lets gtest print the fields when a comparison fails. It is found by argument-dependent lookup,
// so it must stay in the same namespace as Request.
std::ostream& operator<<(std::ostream& out, const Request& r)
{
    return out << "{" << r.name.GetString() << ", " << r.propertyId.GetString() << ", "
               << r.value.GetString() << ", " << r.reserved.GetString() << "}";
}

// The properties panel as the control sees it: it records what is reported.
class Panel : public CWnd
{
public:
    std::vector<Request> requests;
    LPARAM sender = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CInspectorCtrl1::WM_PROPERTYCHANGE) {
            const auto* r = reinterpret_cast<CPropertyChangeRequest*>(wParam);
            // The strings are copied while the message is being handled, so the later checks do
            // not depend on how long the sender keeps its structure.
            requests.push_back({r->name, r->propertyId, r->value, r->reserved});
            sender = lParam;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The row is allocated with new because it is handed to the control through InsetObjectItem; the
// tests do not delete it after that.
DefEdit* MakeEdit(const char* name, const char* value)
{
    auto* edit = new DefEdit;
    edit->name = name;
    edit->value = value;
    return edit;
}

DefCheck* MakeCheck(const char* name, bool checked)
{
    auto* check = new DefCheck;
    check->name = name;
    check->checked = checked;
    return check;
}

// The top byte of a colour is its opacity and the lowest byte is blue: 0xFF0000FF is drawn as
// solid blue, and the default set here is opaque black.
DefColor* MakeColor(const char* name, DWORD color)
{
    auto* row = new DefColor;
    row->name = name;
    row->color = color;
    row->defaultColor = 0xFF000000;
    row->allowTransparency = true;
    return row;
}

class InspectorCtrl1Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_panel.CreateEx(0, AfxRegisterWndClass(0), "panel", WS_POPUP | WS_VISIBLE, 0,
                                     0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The control is a child of the panel and goes first. Destroying the panel first would
        // take away the control's window while its C++ object still exists.
        m_ctrl.reset();
        m_panel.DestroyWindow();
    }
    // With both widths left at -1 the columns share the control equally, 150 and 150 for the
    // default 300. The widths are passed on before the window is created, so they already apply to
    // its first layout.
    void Create(int width = 300, int first = -1, int second = -1)
    {
        m_ctrl = std::make_unique<CInspectorCtrl1>();
        m_ctrl->SetColumnWidths(first, second);
        ASSERT_TRUE(m_ctrl->Create(&m_panel, CRect(0, 0, width, 200), &m_panel, 100));
        m_ctrl->ShowWindow(SW_SHOW);
        platform::PumpMessages();
    }
    void Widths(int first, int second) const
    {
        EXPECT_EQ(m_ctrl->GetColumnWidth(0), first);
        EXPECT_EQ(m_ctrl->GetColumnWidth(1), second);
    }
    // Plays a whole press, move and release at y = 5. A negative target travels as its low 16
    // bits, -100 as 0xFF9C, and the control has to read it back as a signed number.
    void Drag(int from, int to) const
    {
        m_ctrl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 5));
        m_ctrl->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to & 0xFFFF, 5));
        m_ctrl->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to & 0xFFFF, 5));
    }
    // Hands the key straight to PreTranslateMessage, where a message loop would offer it first,
    // and expects the control to consume it.
    void Key(UINT vk) const
    {
        MSG msg{};
        msg.hwnd = m_ctrl->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        EXPECT_TRUE(m_ctrl->PreTranslateMessage(&msg));
    }

    // Declared before m_ctrl, so it is also destroyed after it.
    Panel m_panel;
    std::unique_ptr<CInspectorCtrl1> m_ctrl;
};

TEST_F(InspectorCtrl1Test, ColumnsShareTheWidthAndKeepADraggedLabelColumn)
{
    Create();
    Widths(150, 150);
    Drag(150, 80);
    Widths(80, 220);
    EXPECT_EQ(m_ctrl->GetColumn1Width(), 80);
    // The extra 100 pixels go to the value column; the label column keeps the 80 it was dragged
    // to.
    m_ctrl->MoveWindow(0, 0, 400, 200);
    Widths(80, 320);
}

TEST_F(InspectorCtrl1Test, ANarrowControlShrinksTheLabelColumn)
{
    // The second width asked for is 50, but the value column takes what is left beside the label
    // column: 300 − 200 = 100.
    Create(300, 200, 50);
    Widths(200, 100);
    // The value column keeps its 100 pixels and the label column gives way: 150 − 100 = 50. At a
    // width of 20 the same sum would be negative, hence the lower limit of one pixel.
    m_ctrl->MoveWindow(0, 0, 150, 200); // less than the label column + 2
    Widths(50, 100);
    m_ctrl->MoveWindow(0, 0, 20, 200); // never below one pixel
    EXPECT_EQ(m_ctrl->GetColumnWidth(0), 1);
}

TEST_F(InspectorCtrl1Test, DividerDragStopsOnePixelFromEitherEdge)
{
    Create();
    Drag(150, -100);
    Widths(1, 299);
    // The drag must start at x = 1, where the previous one left the divider; a press at 150 would
    // no longer be on it.
    Drag(1, 1000);
    Widths(299, 1);
}

TEST_F(InspectorCtrl1Test, AClickBesideTheDividerDoesNotSelect)
{
    Create();
    m_ctrl->InsetObjectItem(MakeEdit("Name", "Topic"));
    // Press and release two pixels right of the divider at 150, without moving. The press counts
    // as taking hold of the divider, so the row is not selected.
    Drag(152, 152);
    EXPECT_EQ(m_ctrl->GetSelectedCount(), 0u);
}

TEST_F(InspectorCtrl1Test, RowsAreFoundByLabelAndReplacedInPlace)
{
    Create();
    // The name "1234" is shown as the text "Line width", whereas "Colour" is shown as it stands.
    // FindItem compares with the shown label and ignores case.
    m_ctrl->InsetObjectItem(MakeEdit("1234", "2"));
    m_ctrl->InsetObjectItem(MakeEdit("Colour", "red"));
    EXPECT_EQ(m_ctrl->GetItemText(0, 0), "Line width");
    EXPECT_EQ(m_ctrl->FindItem("LINE WIDTH"), 0);
    EXPECT_EQ(m_ctrl->FindItem("Colour"), 1);
    EXPECT_EQ(m_ctrl->FindItem("Size"), -1);

    // Its name equals the label already shown in row 0, so it takes that row's place: the count
    // stays at two and the item data points to the new object.
    DefEdit* second = MakeEdit("Line width", "3");
    m_ctrl->InsetObjectItem(second);
    EXPECT_EQ(m_ctrl->GetItemCount(), 2);
    EXPECT_EQ(reinterpret_cast<DefObject*>(m_ctrl->GetItemData(0)), second);

    // Removes the object but not the row. Code that reads the item data must therefore expect a
    // null pointer in an existing row.
    m_ctrl->DeleteItemObject(1);
    EXPECT_EQ(m_ctrl->GetItemData(1), 0u);
    EXPECT_EQ(m_ctrl->GetItemCount(), 2);
}

TEST_F(InspectorCtrl1Test, CheckRowsFlipOnSpaceAndReport)
{
    Create();
    m_ctrl->InsetObjectItem(MakeEdit("Name", "Topic"));
    m_ctrl->InsetObjectItem(MakeCheck("Visible", false));
    Key(VK_RETURN); // no row was ever selected
    EXPECT_TRUE(m_panel.requests.empty());

    m_ctrl->SetItemSelected(1);
    Key(VK_SPACE);
    Key(VK_SPACE);
    // The second space reports "0" after the first reported "1", so the control flips the row
    // itself without waiting for the owner. The property id is empty because these rows carry no
    // XML attributes.
    const std::vector<Request> expected = {{"Visible", "", "1", ""}, {"Visible", "", "0", ""}};
    EXPECT_EQ(m_panel.requests, expected);
    // The message's lParam carries the address of the control that sent it.
    EXPECT_EQ(m_panel.sender, reinterpret_cast<LPARAM>(m_ctrl.get()));
}

TEST_F(InspectorCtrl1Test, TheRowsPropertyIdTravelsWithTheRequest)
{
    // The DOM document created below is a COM object, so COM has to be initialised on this thread
    // first.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IXMLDOMDocument* doc = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument40, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                               reinterpret_cast<void**>(&doc)),
              S_OK);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    doc->loadXML(_bstr_t("<CheckBox PropertyID=\"4711\" Value=\"1\"/>"), &loaded);
    ASSERT_EQ(loaded, VARIANT_TRUE);
    IXMLDOMElement* element = nullptr;
    doc->get_documentElement(&element);
    DefCheck* check = MakeCheck("Shadow", true);
    // The row receives its own reference to the attribute map, which is why the element and the
    // document can be released straight afterwards.
    element->get_attributes(&check->attributes);
    element->Release();
    doc->Release();

    Create();
    m_ctrl->InsetObjectItem(check);
    m_ctrl->ItemActivated(0);
    ASSERT_EQ(m_panel.requests.size(), 1u);
    // The id comes from the PropertyID attribute. The row started checked, so activating it
    // reports "0".
    EXPECT_EQ(m_panel.requests[0], (Request{"Shadow", "4711", "0", ""}));
    // This has to happen before CoUninitialize, since the row still holds a COM interface.
    // TearDown then finds the pointer already empty.
    m_ctrl.reset(); // releases the attribute set with the row
    CoUninitialize();
}

TEST_F(InspectorCtrl1Test, EditRowsReportOnlyAChangedText)
{
    Create();
    m_ctrl->InsetObjectItem(MakeEdit("Name", "Topic"));
    DefEdit* locked = MakeEdit("Notes", "fixed");
    locked->editable = false;
    m_ctrl->InsetObjectItem(locked);

    // The first text equals the row's value and is accepted with OK, yet sends nothing; the second
    // differs and accounts for the single request expected below.
    const char* typed[] = {"Topic", "Main topic"};
    for (const char* text : typed) {
        ModalScript script([&](HWND popup) {
            ::SetWindowText(::GetDlgItem(popup, IDC_INSPECTOR_EDIT), text);
            ::PostMessage(popup, WM_COMMAND, IDOK, 0);
        });
        m_ctrl->ItemActivated(0);
        EXPECT_TRUE(script.Ran());
    }
    ASSERT_EQ(m_panel.requests.size(), 1u);
    EXPECT_EQ(m_panel.requests[0], (Request{"Name", "", "Main topic", ""}));
    EXPECT_EQ(static_cast<DefEdit*>(reinterpret_cast<DefObject*>(m_ctrl->GetItemData(0)))->value,
              "Topic"); // the owner changes the row

    // Should the locked row open an editor after all, this script would close it, so the test
    // would fail at the check instead of hanging in a modal loop.
    ModalScript never([](HWND popup) { ::PostMessage(popup, WM_COMMAND, IDOK, 0); });
    m_ctrl->ItemActivated(1);
    EXPECT_FALSE(never.Ran());
}

TEST_F(InspectorCtrl1Test, ChoiceRowsShowTextsAndReportTheRawChoice)
{
    Create();
    auto* combo = new DefCombo;
    combo->name = "Fill";
    // The choices are raw values. The popup shows "58" as "Green", but the request must carry "58"
    // again.
    combo->value = "57";
    combo->choices.Add("57");
    combo->choices.Add("58");
    combo->choices.Add("None");
    m_ctrl->InsetObjectItem(combo);

    CString shown;
    ModalScript pick([&](HWND popup) {
        HWND list = ::GetDlgItem(popup, IDC_INSPECTOR_COMBOLIST);
        // LVM_GETITEMTEXTA copies the text of row 1 into this buffer, so the buffer and its size
        // have to be set in the item before the message is sent.
        char text[32] = {};
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        ::SendMessage(list, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item));
        shown = text;
        ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
        ::PostMessage(list, WM_CHAR, ' ', 0);
    });
    m_ctrl->ItemActivated(0);
    EXPECT_EQ(shown, "Green");
    ASSERT_EQ(m_panel.requests.size(), 1u);
    EXPECT_EQ(m_panel.requests[0], (Request{"Fill", "", "58", ""}));
    EXPECT_GT(combo->displayWidth, 0);

    // Cancelling must add nothing, so the count stays at the one request from the first popup.
    ModalScript cancel([&](HWND popup) { ::PostMessage(popup, WM_COMMAND, IDCANCEL, 0); });
    m_ctrl->ItemActivated(0);
    EXPECT_EQ(m_panel.requests.size(), 1u);
}

TEST_F(InspectorCtrl1Test, ColourRowsKeepAndReportTheChosenColour)
{
    Create();
    DefColor* row = MakeColor("Line", 0x80FF0000);
    m_ctrl->InsetObjectItem(row);
    ModalScript ok([](HWND popup) { ::PostMessage(popup, WM_COMMAND, IDOK, 0); });
    m_ctrl->ItemActivated(0);
    // OK without touching anything moves the top byte from 0x80 to 0x82, so it does not pass
    // through the chooser unchanged. Unlike an edit row, a colour row stores the result itself.
    EXPECT_EQ(row->color, 0x82FF0000u);
    ASSERT_EQ(m_panel.requests.size(), 1u);
    // The colour is sent as an unsigned decimal number: 0x82FF0000 is 2197749760. With the top bit
    // set, a signed conversion would give a negative value.
    EXPECT_EQ(m_panel.requests[0].value, "2197749760");
}

TEST_F(InspectorCtrl1Test, BrowseRowsEditTheTextOrOpenTheChooserBehindTheButton)
{
    // The process id keeps test runs that go on at the same time out of each other's files.
    const std::string dir = ::testing::TempDir() + "inspector-" + std::to_string(getpid());
    std::filesystem::create_directories(dir + "/pictures");
    std::ofstream(dir + "/map.txt") << "x";
    std::ofstream(dir + "/other.txt") << "x"; // the chosen file must exist
    Create();
    auto* folder = new DefBrowse;
    folder->name = "Folder";
    folder->path = (dir + "/pictures").c_str();
    m_ctrl->InsetObjectItem(folder);
    auto* file = new DefBrowse;
    file->name = "File";
    file->path = (dir + "/map.txt").c_str();
    // The row with a filter is expected to ask for a file, the one above without a filter for a
    // folder.
    file->filter = "Text (*.txt)|*.txt||";
    m_ctrl->InsetObjectItem(file);

    std::vector<platform::CommonDialogRequest> asked;
    // The hook stands in for the system dialogs: it records what was asked and supplies the
    // answer, so no dialog waits for a user.
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            asked.push_back(request);
            if (request.kind == platform::CommonDialog::Folder)
                answer.folder = dir;
            else
                answer.files = {dir + "/other.txt"};
            return true;
        });
    // ItemActivated receives just the row, so the place in the cell is given by the real mouse
    // pointer, which must be moved before each call. Ten pixels from the right edge is on the
    // button, sixty is on the text.
    const auto pointAt = [&](int row, int fromRight) {
        CRect cell;
        m_ctrl->GetSubItemRect(row, 1, LVIR_BOUNDS, cell);
        CPoint point(cell.right - fromRight, cell.CenterPoint().y);
        m_ctrl->ClientToScreen(&point);
        ::SetCursorPos(point.x, point.y);
    };
    pointAt(0, 10); // on the "..." button
    m_ctrl->ItemActivated(0);
    pointAt(1, 10);
    m_ctrl->ItemActivated(1);
    // The hook refers to locals of this test and must be removed before they go out of scope.
    platform::SetCommonDialogHook(nullptr);

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, platform::CommonDialog::Folder);
    EXPECT_EQ(asked[1].kind, platform::CommonDialog::Open);
    EXPECT_EQ(asked[1].fileName, "map.txt");
    ASSERT_EQ(m_panel.requests.size(), 2u);
    // The hook answered without a trailing slash; the control added it, both in the request and in
    // the row's own path.
    EXPECT_EQ(m_panel.requests[0].value, CString((dir + "/").c_str())); // a folder ends in "/"
    EXPECT_EQ(folder->path, CString((dir + "/").c_str()));
    EXPECT_EQ(m_panel.requests[1].value, CString((dir + "/other.txt").c_str()));
    EXPECT_EQ(file->path, CString((dir + "/map.txt").c_str())); // the owner changes the row

    // Left of the button the path is edited as text and sent as it is.
    pointAt(1, 60);
    ModalScript script([](HWND popup) {
        ::SetWindowText(::GetDlgItem(popup, IDC_INSPECTOR_EDIT), "/elsewhere/map.txt");
        ::PostMessage(popup, WM_COMMAND, IDOK, 0);
    });
    m_ctrl->ItemActivated(1);
    ASSERT_EQ(m_panel.requests.size(), 3u);
    EXPECT_EQ(m_panel.requests[2], (Request{"File", "", "/elsewhere/map.txt", ""}));
    std::filesystem::remove_all(dir);
}

TEST_F(InspectorCtrl1Test, ALabelOpensItsEditorOnADoubleClickAndAValueOnOne)
{
    Create();
    m_ctrl->InsetObjectItem(MakeEdit("Name", "Topic"));
    platform::PumpMessages();
    CRect row;
    m_ctrl->GetItemRect(0, &row, LVIR_BOUNDS);
    const int y = row.CenterPoint().y;
    int opened = 0;
    // Counts the editors opened and cancels each one, so the clicks can be told apart by the count
    // and no request is sent.
    const auto closeAndCount = [&](HWND popup) {
        ++opened;
        ::PostMessage(popup, WM_COMMAND, IDCANCEL, 0);
    };
    {
        ModalScript script(closeAndCount);
        // With the divider at 150, x = 40 lies in the label column and x = 220 in the value
        // column.
        platform::SendTestClick(m_ctrl->m_hWnd, platform::TestButton::Left, 40, y);
        platform::PumpMessages();
    }
    EXPECT_EQ(opened, 0); // one click on the label only selects
    {
        ModalScript script(closeAndCount);
        platform::SendTestClick(m_ctrl->m_hWnd, platform::TestButton::Left, 220, y);
        platform::PumpMessages();
    }
    EXPECT_EQ(opened, 1); // one click on the value opens it
    {
        ModalScript script(closeAndCount);
        // Two clicks at the same point in quick succession make the double click. The counter runs
        // on from the previous block, so one more editor gives 2.
        platform::SendTestClick(m_ctrl->m_hWnd, platform::TestButton::Left, 40, y);
        platform::SendTestClick(m_ctrl->m_hWnd, platform::TestButton::Left, 40, y);
        platform::PumpMessages();
    }
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(m_panel.requests.empty());
}

TEST_F(InspectorCtrl1Test, TooltipsByKind)
{
    Create();
    // These rows live on the stack because they are not inserted; GetToolTipText just reads them.
    DefFont font;
    // Style 3 stands for bold and italic together. The second font has size 0, which leaves its
    // tooltip empty.
    font.font.SetFontInfo("Arial", 12, 3);
    DefFont noSize;
    noSize.font.SetFontInfo("Arial", 0, 1);
    DefCombo combo;
    combo.value = "58";
    DefBrowse browse;
    browse.path = "/maps/plan.ndp";
    DefColor clear;
    // A top byte of 0 gives "Transparent"; 0x01, though barely visible, gives no text. The limit
    // is exactly zero.
    clear.color = 0x00FF0000;
    DefColor faint;
    faint.color = 0x01FF0000;
    DefCheck check;
    DefEdit edit;
    edit.value = "Topic";
    const std::pair<DefObject*, const char*> cases[] = {
        {&font, "Arial 12 Bold Italic"},
        {&noSize, ""},
        {&combo, "Green"},
        {&browse, "/maps/plan.ndp"},
        {&clear, "Transparent"},
        {&faint, ""},
        {&check, ""},
        {&edit, "Topic"},
        {nullptr, ""},
    };
    for (const auto& [object, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(m_ctrl->GetToolTipText(object), text);
    }
}

TEST_F(InspectorCtrl1Test, ShrunkPathsEndInTheFileName)
{
    Create();
    CClientDC dc(m_ctrl.get());
    // Texts are measured in the control's own font; with another one the limits below would not
    // match what the control draws.
    dc.SelectObject(m_ctrl->GetFont());
    const CString path = "/data/projects/map.txt";
    const int full = dc.GetTextExtent(path).cx;
    // One pixel more than the path needs leaves it whole. At the other end, a limit of 1 still
    // keeps the two dots and the last character.
    EXPECT_EQ(m_ctrl->GetShrinkedText(&dc, path, full + 1), path);
    EXPECT_EQ(m_ctrl->GetShrinkedText(&dc, path, 1), "..t");
    bool sawFolderForm = false;
    for (int limit = 1; limit <= full; ++limit) {
        SCOPED_TRACE(limit);
        const CString shown = m_ctrl->GetShrinkedText(&dc, path, limit);
        // A shortened text is still at least as wide as the limit, so shortening stops early
        // rather than late; the alternative is the untouched path.
        EXPECT_TRUE(dc.GetTextExtent(shown).cx >= limit || shown == path);
        EXPECT_TRUE(shown.Right(4) == ".txt" || shown.Left(2) == "..");
        // A position above 0 means that some leading part of the path is kept before "../map.txt".
        // The flag proves that this form occurs at some limit, which the checks inside the loop
        // alone would not.
        if (shown.Find("../map.txt") > 0)
            sawFolderForm = true;
    }
    EXPECT_TRUE(sawFolderForm);
}

TEST_F(InspectorCtrl1Test, CellsAreFoundUnderThePointer)
{
    Create();
    m_ctrl->InsetObjectItem(MakeEdit("Name", "Topic"));
    CRect row;
    m_ctrl->GetItemRect(0, &row, LVIR_BOUNDS);
    CRect cell;
    int column = -1;
    // The return value is the row; x = 200 falls in the value column, whose cell starts at the
    // divider, 150. Below the last row the result is -1.
    EXPECT_EQ(m_ctrl->CellRectFromPoint(CPoint(200, row.top + 2), &cell, &column), 0);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(cell.left, 150);
    EXPECT_EQ(m_ctrl->CellRectFromPoint(CPoint(10, row.bottom + 40), &cell, &column), -1);
}

TEST_F(InspectorCtrl1Test, RowsAreDrawnByKind)
{
    Create();
    m_ctrl->InsetObjectItem(MakeEdit("Name", "Main topic"));
    m_ctrl->InsetObjectItem(MakeCheck("Visible", true));
    // One fully transparent and one opaque colour, so that both ways of drawing a colour row
    // appear in the saved image.
    m_ctrl->InsetObjectItem(MakeColor("Clear", 0x00000000));
    m_ctrl->InsetObjectItem(MakeColor("Fill", 0xFF0000FF));
    auto* combo = new DefCombo;
    combo->name = "Shape";
    combo->value = "57";
    combo->choices.Add("57");
    combo->choices.Add("58");
    m_ctrl->InsetObjectItem(combo);
    auto* browse = new DefBrowse;
    browse->name = "Picture";
    browse->path = "/home/user/pictures/holiday/beach.png";
    m_ctrl->InsetObjectItem(browse);
    auto* font = new DefFont;
    font->name = "Font";
    font->font.SetFontInfo("Arial", 10, 1);
    m_ctrl->InsetObjectItem(font);
    m_ctrl->SetItemSelected(0);
    // The pixels are read from the back buffer, so the control must have drawn the rows and the
    // selection first.
    m_ctrl->RedrawWindow();
    platform::PumpMessages();
    platform::SaveWindowImage(m_ctrl->m_hWnd, "InspectorCtrl1.png");

    const HWND hwnd = m_ctrl->m_hWnd;
    CRect r0, r1, r3;
    m_ctrl->GetItemRect(0, &r0, LVIR_BOUNDS);
    m_ctrl->GetItemRect(1, &r1, LVIR_BOUNDS);
    m_ctrl->GetItemRect(3, &r3, LVIR_BOUNDS);
    // The selected row is one solid colour; the divider runs at the label column's edge.
    EXPECT_EQ(platform::GetBackBufferPixel(hwnd, 100, r0.top + 3), RGB(0x87, 0x87, 0x87));
    EXPECT_EQ(platform::GetBackBufferPixel(hwnd, 150, r1.top + 5), RGB(0x87, 0x87, 0x87));
    // Odd rows run from 0xe3e3e3 at the left towards 0xbcbcbc at the right.
    const COLORREF oddLeft = platform::GetBackBufferPixel(hwnd, 1, r1.top + 1);
    // The point lies one pixel inside the row, where the gradient has already begun, hence the
    // tolerance of 2.
    EXPECT_NEAR(GetRValue(oddLeft), 0xe3, 2);
    // The swatch of the blue row, with its black frame.
    EXPECT_EQ(platform::GetBackBufferPixel(hwnd, 150 + 5 + 15, r3.top + 6), RGB(0, 0, 255));
    EXPECT_EQ(platform::GetBackBufferPixel(hwnd, 150 + 5, r3.top + 6), RGB(0, 0, 0));
    // Below the last row: the background colour.
    EXPECT_EQ(platform::GetBackBufferPixel(hwnd, 60, 190), RGB(0xba, 0xba, 0xba));
}

} // namespace
