// The states that carry the panels' requests into the map: property changes on the whole
// selection, icons on the selected topics and their marks, and the topic menu's icon list.

#include "MapViewFixture.h"
#include "editing/IconPageDlg.h"
#include "layouts/IconView.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/StateBrainStormMode.h"
#include "states/StateEditNodes.h"
#include "states/StateIcons.h"
#include "states/StatePropertyHandler.h"

#include <Inspector/PropertyChangeRequest.h>
#include <NdBase/BranchView.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/TextView.h>
#include <Pixelpack/Pixelpackager.h>
#include <Tools/BitmapEx.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace mapviewtest {
namespace {

/// The command's state as a toolbar button would show it.
class CFormatCmdUI : public CCmdUI
{
public:
    // Both overrides just record the call and touch no control, so a test can read what the update
    // handler decided.
    void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn != FALSE; }
    void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
    bool m_bEnabled = false;
    // Stays -1 when the handler never calls SetCheck, which tells that case apart from an explicit
    // 0 for unchecked.
    int m_nCheck = -1;
};

// Fixture with three branches under the main topic and three named icons in the bitmap cache. Its
// helpers send the same messages and commands that the panels and menus use, and read the result
// back from the topics' own views.
class PanelStatesTest : public MapViewTest
{
protected:
    PanelStatesTest()
    {
        BuildMap(3);
        OpenView();
        // The cache is a singleton and outlives the fixture. A name that is already there keeps
        // its bitmap, so pointers taken from it earlier stay good and no second bitmap is made.
        CPixelpackager* pCache = CPixelpackager::GetInstance();
        for (const char* pszName : {"flag.png", "star.png", "old.png"})
            if (!pCache->GetBitmap(CString(pszName)))
                pCache->m_bitmaps[pszName] = new BitmapEx(16, 16);
    }

    // Replaces the whole selection. An empty list leaves nothing selected.
    void SelectOnly(std::initializer_list<CBaseNode*> nodes)
    {
        m_pDocument->CSelectSet::Clear(false);
        for (CBaseNode* pNode : nodes)
            m_pDocument->ToggleSelect(pNode, false);
    }
    // Finds the state by its class name. The result is null if the view has no such hook, and the
    // tests use it without asking.
    CStateIcons* Icons() const
    {
        return dynamic_cast<CStateIcons*>(m_pView->LookupHook("CStateIcons"));
    }
    // The node must be a CContainerNode, since the result of that cast is used at once. A
    // container without an icon view gives null.
    CIconView* IconsOf(CBaseNode* pNode) const
    {
        return dynamic_cast<CIconView*>(
            dynamic_cast<CContainerNode*>(pNode)->GetObjectA("CIconView"));
    }
    // Lists the names in the order the icons are stored, which is also the order of the menu's
    // command ids. A topic without an icon view gives an empty list, just like one without icons.
    std::vector<std::string> Names(CBaseNode* pNode) const
    {
        std::vector<std::string> names;
        if (CIconView* pIcons = IconsOf(pNode))
            for (const CIconView::Icon& icon : pIcons->GetIcons())
                names.push_back(icon.name.GetString());
        return names;
    }
    // Sends the update query through the view's command routing. If nothing handles the id the
    // expectation fails, and the returned object still holds its starting values, disabled and -1.
    CFormatCmdUI Update(UINT nID)
    {
        CFormatCmdUI ui;
        ui.m_nID = nID;
        EXPECT_TRUE(m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << nID;
        return ui;
    }
    // Gives the font style as a number in text form, or "-" when the topic has no text view or no
    // font info, so the missing case cannot pass for style 0.
    std::string Style(CBaseNode* pNode) const
    {
        auto* pText =
            dynamic_cast<CTextView*>(dynamic_cast<CContainerNode*>(pNode)->GetObjectA("CTextView"));
        return pText && pText->GetFontInfo() ? std::to_string(pText->GetFontInfo()->GetFontStyle())
                                             : "-";
    }
    // The name travels as a bare pointer inside the message, so the string has to live until Send
    // returns. The second parameter is 1 to add and 0 to remove.
    void IconRequest(const char* pszName, bool bAdd)
    {
        Send(CStateIcons::WM_ICON_REQUEST, reinterpret_cast<WPARAM>(pszName), bAdd ? 1 : 0);
    }
};

TEST_F(PanelStatesTest, APropertyChangeReachesEverySelectedTopicInOneNamedStep)
{
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSecond = Child(Main(), 1);
    SelectOnly({pFirst, pSecond});
    // Counted after selecting, so that the difference below belongs to the property change alone.
    const std::size_t nSteps = UndoNames().size();
    CPropertyChangeRequest request;
    request.name = "149"; // the name property; no key of its own
    request.value = "Renamed";
    EXPECT_EQ(Send(CStatePropertyHandler::WM_PROPERTY_CHANGE, reinterpret_cast<WPARAM>(&request)),
              1);
    EXPECT_EQ(TextOf(pFirst), "Renamed");
    EXPECT_EQ(TextOf(pSecond), "Renamed");
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    // The expected text comes from the same function that names the step, so the test holds
    // whether or not a label is found for the property. The " changed" check below pins the fixed
    // part of the wording.
    const CString expected =
        CStatePropertyHandler::ChangeName(*m_pDocument, "149"); // label, else the id
    EXPECT_EQ(UndoNames().front(), expected.GetString());
    EXPECT_NE(UndoNames().front().find(" changed"), std::string::npos);
    // Nothing changed: no step.
    Send(CStatePropertyHandler::WM_PROPERTY_CHANGE, reinterpret_cast<WPARAM>(&request));
    // The same request again finds both topics already called "Renamed", so the count stays at one
    // step more than at the start.
    EXPECT_EQ(UndoNames().size(), nSteps + 1);
}

TEST_F(PanelStatesTest, UndoOfABranchColourBringsBackTheTopicsLineToo)
{
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSecond = Child(Main(), 1);
    SelectOnly({pFirst, pSecond});
    // Reads property 158 from the topic's base view and from its branch view. Comparing the two as
    // a pair makes the test fail if undo restores just one of them.
    auto colours = [](CBaseNode* pNode) {
        auto* pTopic = dynamic_cast<CNode*>(pNode);
        return std::make_pair(std::string(pTopic->GetBaseView()->GetProperty("158").GetString()),
                              std::string(pTopic->GetBranchView()->GetProperty("158").GetString()));
    };
    // Serves for both topics in the end, which relies on fresh branches starting with equal
    // colours.
    const auto before = colours(pFirst);
    CPropertyChangeRequest request;
    request.name = "158";
    // In hexadecimal this is 0xFFFF0000: alpha 255, red 255, green 0 and blue 0.
    request.value = "4294901760"; // opaque red
    Send(CStatePropertyHandler::WM_PROPERTY_CHANGE, reinterpret_cast<WPARAM>(&request));
    // Without this check a request that did nothing would let the undo comparison below pass.
    EXPECT_NE(colours(pFirst), before);
    m_pDocument->Undo(1);
    EXPECT_EQ(colours(pFirst), before);
    EXPECT_EQ(colours(pSecond), before);
}

TEST_F(PanelStatesTest, BoldAndItalicFollowAndChangeTheSelection)
{
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSecond = Child(Main(), 1);
    SelectOnly({pFirst, pSecond});
    // The command states come from the properties collected for the selection, so these are
    // collected again before the buttons are asked about a changed selection or font.
    m_pDocument->UpdateSelectionProperties(1);
    CFormatCmdUI italic = Update(ID_FORMAT_ITALIC);
    EXPECT_TRUE(italic.m_bEnabled);
    EXPECT_EQ(italic.m_nCheck, 0);

    const std::size_t nSteps = UndoNames().size();
    Command(ID_FORMAT_ITALIC);
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    // One command changes both topics, so they must end with the same style. The check for 1 below
    // then shows that this style is italic.
    EXPECT_EQ(Style(pFirst), Style(pSecond));
    m_pDocument->UpdateSelectionProperties(1);
    EXPECT_EQ(Update(ID_FORMAT_ITALIC).m_nCheck, 1);

    // Ctrl+B on the first alone: the pair then reports italic but not bold.
    SelectOnly({pFirst});
    CPropertyChangeRequest plain;
    plain.name = "159";
    plain.value = "0";
    // The request goes to the topics one after the other and leaves their italic alone, as the
    // style read after Ctrl+B shows.
    Send(CStatePropertyHandler::WM_PROPERTY_CHANGE, reinterpret_cast<WPARAM>(&plain));
    SelectOnly({pSecond});
    Send(CStatePropertyHandler::WM_PROPERTY_CHANGE, reinterpret_cast<WPARAM>(&plain));
    SelectOnly({pFirst});
    KeyWith(VK_CONTROL, 'B');
    // GDI+ counts bold as 1 and italic as 2, so 3 is the italic from before plus the new bold.
    EXPECT_EQ(Style(pFirst), "3");
    SelectOnly({pFirst, pSecond});
    m_pDocument->UpdateSelectionProperties(1);
    // The first topic now has style 3 and the second is italic without bold. A button shows
    // checked when the whole selection has the style, so bold reads 0 and italic 1.
    EXPECT_EQ(Update(ID_FORMAT_BOLD).m_nCheck, 0);
    EXPECT_EQ(Update(ID_FORMAT_ITALIC).m_nCheck, 1);
}

TEST_F(PanelStatesTest, ASelectionWithoutTextDisablesTheTextCommands)
{
    SelectOnly({});
    m_pDocument->CSelectSet::Clear(false);
    // With nothing selected the properties are those of the map, and both the button and the size
    // box must turn themselves off.
    m_pDocument->UpdateSelectionProperties(1); // the map itself has no font
    EXPECT_FALSE(Update(ID_FORMAT_BOLD).m_bEnabled);
    EXPECT_FALSE(Update(ID_FONT_SIZE_COMBO).m_bEnabled);
}

TEST_F(PanelStatesTest, IconRowsGrowAndShrinkWithTheirIcons)
{
    CIconView view;
    Gdiplus::Bitmap* pBitmap = CIconView::FindCachedIcon("flag.png");
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_TRUE(view.AddIcon("flag.png", pBitmap));
    // A topic carries a name once: the second "flag.png" is refused and the row does not grow.
    EXPECT_FALSE(view.AddIcon("flag.png", pBitmap));
    EXPECT_TRUE(view.AddIcon("Flag.png", pBitmap)); // names differ by case
    EXPECT_TRUE(view.AddIcon("star.png", pBitmap));
    // Three icons of 16 pixels with a gap of 2 between neighbours: 3 * 16 + 2 * 2 = 52.
    EXPECT_EQ(view.GetWidth(), 52);
    EXPECT_FALSE(view.RemoveIcon("none.png"));
    // The valid positions are 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(view.RemoveIconAt(3));
    // Position 1 holds "Flag.png", so both lower-case names are left for the removals by name
    // below.
    EXPECT_TRUE(view.RemoveIconAt(1));
    // Two icons and one gap: 2 * 16 + 2 = 34. The gap goes away together with its icon.
    EXPECT_EQ(view.GetWidth(), 34);
    EXPECT_TRUE(view.RemoveIcon("flag.png"));
    EXPECT_TRUE(view.RemoveIcon("star.png"));
    EXPECT_EQ(view.GetWidth(), 0);
}

TEST_F(PanelStatesTest, IconsGoOnAndOffTheSelectedTopicsAndTheSharedOnesAreMarked)
{
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSecond = Child(Main(), 1);
    // A topic has its icon view before it has any icon, so an empty name list below means no icons
    // and not a missing view.
    ASSERT_NE(IconsOf(pFirst), nullptr);
    SelectOnly({pFirst, pSecond});
    // Flag goes to both topics and star to the first alone, which gives the marks one shared and
    // one unshared name to tell apart.
    IconRequest("flag.png", true);
    SelectOnly({pFirst});
    IconRequest("star.png", true);
    EXPECT_EQ(Names(pFirst), (std::vector<std::string>{"flag.png", "star.png"}));
    EXPECT_EQ(Names(pSecond), (std::vector<std::string>{"flag.png"}));
    EXPECT_EQ(UndoNames().front(), "Icon added");

    SelectOnly({pFirst, pSecond});
    CStateIcons::PanelMarks marks = Icons()->ComputeMarks();
    EXPECT_TRUE(marks.bActive);
    // Marks are the names found on every selected topic. Star is on the first alone and drops out.
    ASSERT_EQ(marks.marked.size(), 1u);
    EXPECT_EQ(marks.marked[0], "flag.png");

    // A name the cache lacks does nothing; removing one a topic lacks still records the step.
    const std::size_t nSteps = UndoNames().size();
    IconRequest("missing.png", true);
    EXPECT_EQ(UndoNames().size(), nSteps);
    // Both topics are selected here, so the request also reaches the second, which has no star and
    // must keep its flag.
    IconRequest("star.png", false);
    EXPECT_TRUE(Names(pSecond) == std::vector<std::string>{"flag.png"});
    EXPECT_EQ(Names(pFirst), std::vector<std::string>{"flag.png"});
    EXPECT_EQ(UndoNames().front(), "Icon deleted");

    // Brainstorm mode keeps the panel out of it.
    auto* pBrainstorm =
        dynamic_cast<CStateBrainStormMode*>(m_pView->LookupHook("CStateBrainStormMode"));
    ASSERT_NE(pBrainstorm, nullptr);
    // The two topics stay selected and still share the flag. It is the active state alone that
    // empties the marks.
    m_pView->SetActiveState(pBrainstorm);
    marks = Icons()->ComputeMarks();
    EXPECT_FALSE(marks.bActive);
    EXPECT_TRUE(marks.marked.empty());
    // Ends brainstorm mode again, so the view is not torn down with it still active.
    m_pView->SetActiveState(nullptr);
}

TEST_F(PanelStatesTest, TheTopicMenusIconListDeletesOneOrAll)
{
    CBaseNode* pFirst = Child(Main(), 0);
    SelectOnly({pFirst});
    for (const char* pszName : {"flag.png", "star.png", "old.png"})
        IconRequest(pszName, true);
    // The menu's Icons item opens the list: All, a separator, then the icons in order.
    HMENU hMenu = CStateEditNodes::BuildNodeMenu(dynamic_cast<CNode*>(pFirst));
    // The menu is built from the topic's icons at this moment, so the three requests had to come
    // first.
    ASSERT_NE(hMenu, nullptr);
    HMENU hList = nullptr;
    // Looks two levels down and knows the list by its first item, the id for deleting all, so
    // moving the item within the menu does not break the test. GetSubMenu gives null for plain
    // items and separators, and both loops stop at the first match.
    for (int i = 0; i < ::GetMenuItemCount(hMenu) && !hList; ++i)
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            for (int j = 0; j < ::GetMenuItemCount(hSub) && !hList; ++j)
                if (HMENU hInner = ::GetSubMenu(hSub, j);
                    hInner && ::GetMenuItemID(hInner, 0) == ID_STATE_DELETE_ALL_ICONS)
                    hList = hInner;
    ASSERT_NE(hList, nullptr);
    // All, the separator and three icons make 5 items. The icons take positions 2 to 4 and the ids
    // ID_STATE_FIRST_ICON + 0 to + 2.
    ASSERT_EQ(::GetMenuItemCount(hList), 5);
    EXPECT_EQ(::GetMenuItemID(hList, 2), UINT(ID_STATE_FIRST_ICON));
    EXPECT_EQ(::GetMenuItemID(hList, 4), UINT(ID_STATE_FIRST_ICON + 2));
    // The icon items carry no text: the icon state draws each as its icon.
    EXPECT_NE(::GetMenuState(hList, 2, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
    // GetMenuString returns the number of characters it copied, so 0 means the item has no text.
    char text[64] = {};
    EXPECT_EQ(::GetMenuString(hList, 2, text, sizeof(text), MF_BYPOSITION), 0);
    ::DestroyMenu(hMenu);

    // The offset from ID_STATE_FIRST_ICON is the icon's place on the topic: + 1 is the second,
    // star.png. The following icons move up, so old.png now answers to + 1.
    Command(ID_STATE_FIRST_ICON + 1);
    EXPECT_EQ(Names(pFirst), (std::vector<std::string>{"flag.png", "old.png"}));
    EXPECT_EQ(UndoNames().front(), "Icon deleted");
    const std::size_t nSteps = UndoNames().size();
    Command(ID_STATE_FIRST_ICON + 5); // no such icon: nothing, no step
    EXPECT_EQ(UndoNames().size(), nSteps);
    // Removes the two remaining icons in one step, whose name has the plural.
    Command(ID_STATE_DELETE_ALL_ICONS);
    EXPECT_TRUE(Names(pFirst).empty());
    EXPECT_EQ(UndoNames().front(), "Icons deleted");
}

TEST_F(PanelStatesTest, TheIconStateDrawsTheIconItemsOfTheTopicMenu)
{
    CBaseNode* pFirst = Child(Main(), 0);
    SelectOnly({pFirst});
    IconRequest("flag.png", true);
    // Must hold before the next block, which takes icon 0 without asking whether there is one.
    ASSERT_EQ(Names(pFirst), (std::vector<std::string>{"flag.png"}));
    {
        // Fills the icon's own bitmap with one colour that can be recognised after drawing. The
        // inner block ends the Graphics object before the icon is drawn, since GDI+ should not
        // have a bitmap open for painting and use it as a source at once.
        Gdiplus::Graphics paint(IconsOf(pFirst)->GetIcons()[0].pBitmap);
        paint.Clear(Gdiplus::Color(255, 200, 0, 0));
    }
    CClientDC screen(m_pView);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made to match the screen and not the memory DC. A new memory DC holds a monochrome bitmap of
    // one pixel, and a bitmap compatible with that could not show the red.
    bitmap.CreateCompatibleBitmap(&screen, 24, 24);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 24, 24, RGB(255, 255, 255));
    const CRect item(0, 0, 24, 24);
    EXPECT_TRUE(Icons()->DrawIconItem(&dc, ID_STATE_FIRST_ICON, item));
    // A 16 pixel icon centred in 24 leaves (24 - 16) / 2 = 4 on each side and covers 4 to 19.
    // Point 12 lies inside it, point 1 in the margin.
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 255, 255)); // centred, 16 pixels square
    // The topic has one icon, so the next id names none. It and the id for deleting all are
    // reported as not drawn.
    EXPECT_FALSE(Icons()->DrawIconItem(&dc, ID_STATE_FIRST_ICON + 1, item));
    EXPECT_FALSE(Icons()->DrawIconItem(&dc, ID_STATE_DELETE_ALL_ICONS, item));
    // The bitmap is declared after the DC and destroyed first, so it has to be out of the DC by
    // then.
    dc.SelectObject(pOld);
}

/// The icon panel with its click handling reachable, standing in for the frame's.
class CStateTestIconPage : public CIconPageDlg
{
public:
    using CIconPageDlg::ClickAt;
};

// Takes the icon panel through the whole round: the selection sets what it shows as active and
// pressed, a click sends a request back to the view, and the icon state turns that into one undo
// step.
TEST_F(PanelStatesTest, ClicksInTheIconPanelPutIconsOnTheSelectionAndItPressesTheSharedOnes)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string folder = "nodara-panel-icons-" + std::to_string(::getpid());
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    for (const char* pszName : {"g4-flag.bmp", "g4-star.bmp"})
        WritePicture(folder + "/" + pszName, 16);
    // The unnamed stream is closed at the end of this statement, so the list is complete on disk
    // before LoadIcons reads it.
    std::ofstream(dir / "icons.ini") << "g4-flag.bmp\ng4-star.bmp\n";
    CStateTestIconPage panel;
    ASSERT_TRUE(panel.CreateEx(0, AfxRegisterWndClass(0), "Icons", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                               100, nullptr, 0));
    ASSERT_EQ(panel.LoadIcons(CString((dir.string() + "/").c_str())), 2);
    // The pictures are in memory by now, and nothing below reads the files again.
    std::filesystem::remove_all(dir);
    // Clears the static pointer even when a fatal assertion leaves the test early. It is declared
    // after the panel and so destroyed before it, which means the pointer never outlives the
    // panel.
    struct PanelScope
    {
        explicit PanelScope(CIconPageDlg* pPanel) { CStateIcons::s_pPanelOverride = pPanel; }
        ~PanelScope() { CStateIcons::s_pPanelOverride = nullptr; }
    } scope(&panel);
    // Focus is what ties the panel to this view. The clicks below reach the map through the window
    // set here.
    Icons()->DoSetFocus(nullptr);
    EXPECT_EQ(panel.GetNotifyWindow(), m_pView->GetSafeHwnd());
    // One point inside the first icon and one inside the second, in the order of icons.ini.
    const CPoint flag(5, 5);
    const CPoint star(27, 5);

    // Nothing selected: the panel takes no clicks.
    SelectOnly({});
    // SelectOnly changes the document's selection and nothing else, so the panel is refreshed by
    // hand after it before the test looks at or clicks the panel.
    Icons()->RefreshIconPanel();
    EXPECT_FALSE(panel.IsActive());
    const std::size_t nBefore = UndoNames().size();
    panel.ClickAt(flag);
    EXPECT_EQ(UndoNames().size(), nBefore);

    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSecond = Child(Main(), 1);
    SelectOnly({pFirst, pSecond});
    Icons()->RefreshIconPanel();
    EXPECT_TRUE(panel.IsActive());
    // A click on an icon that is not pressed adds it. Neither topic has the flag yet, so both get
    // it.
    panel.ClickAt(flag);
    EXPECT_EQ(Names(pFirst), std::vector<std::string>{"g4-flag.bmp"});
    EXPECT_EQ(Names(pSecond), std::vector<std::string>{"g4-flag.bmp"});
    ASSERT_EQ(UndoNames().size(), nBefore + 1); // both topics, one step
    EXPECT_EQ(UndoNames().front(), "Icon added");

    // Only what both carry shows pressed.
    SelectOnly({pFirst});
    Icons()->RefreshIconPanel();
    panel.ClickAt(star);
    SelectOnly({pFirst, pSecond});
    Icons()->RefreshIconPanel();
    EXPECT_TRUE(panel.FindIcon("g4-flag.bmp")->bPressed);
    EXPECT_FALSE(panel.FindIcon("g4-star.bmp")->bPressed);

    // Clicking a pressed icon takes it off both; undo puts it back on both.
    panel.ClickAt(flag);
    // The star was not part of the click, so the first topic keeps it, while the second had the
    // flag alone and ends up empty.
    EXPECT_EQ(Names(pFirst), std::vector<std::string>{"g4-star.bmp"});
    EXPECT_TRUE(Names(pSecond).empty());
    EXPECT_EQ(UndoNames().front(), "Icon deleted");
    m_pDocument->Undo(1);
    m_pDocument->UpdateDirtyObjects();
    EXPECT_EQ(Names(pSecond), std::vector<std::string>{"g4-flag.bmp"});

    // Brainstorm mode keeps the panel out of it.
    auto* pBrainstorm =
        dynamic_cast<CStateBrainStormMode*>(m_pView->LookupHook("CStateBrainStormMode"));
    ASSERT_NE(pBrainstorm, nullptr);
    // Set while the panel is still active from before, so the refresh has to switch it off and
    // release the pressed icon.
    m_pView->SetActiveState(pBrainstorm);
    Icons()->RefreshIconPanel();
    EXPECT_FALSE(panel.IsActive());
    EXPECT_FALSE(panel.FindIcon("g4-flag.bmp")->bPressed);
    m_pView->SetActiveState(nullptr);
    panel.DestroyWindow();
}

} // namespace
} // namespace mapviewtest
