// A person exports a map as a Pravex presentation from the running program: File > Export >
// Tarnvale Pravex > Quick Export..., the dialog answered, the presentation written and offered
// to open; the file read back with the presentation library and two of its pages drawn. And a
// person imports a large presentation with File > Import > Pravex Presentation....

#include "../presentation/Px8TestReader.h"
#include "MapLook.h"
#include "Person.h"
#include "Road.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"
#include "presentation/Px8Export.h"
#include "res/DocumentRes.h"
#include "res/PresentationRes.h"
#include "res/ShellRes.h"
#include "res/WizardRes.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>

#include <BCGCBProInc.h>
#include <commctrl.h>
#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// With no map window open, an MDI main frame returns itself from GetActiveFrame, so a frame equal
// to the main one counts as no map. The result is also null when the active document is of another
// class, and the tests check for that before they use the map.
CMindMapDoc* Px8RoadActiveMap()
{
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* pFrame = pMain ? pMain->GetActiveFrame() : nullptr;
    return pFrame && pFrame != pMain ? dynamic_cast<CMindMapDoc*>(pFrame->GetActiveDocument())
                                     : nullptr;
}

POINT Px8RoadMiddle(const RECT& rect)
{
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// GetClientRect puts the origin at the window's own corner, so the point is in client coordinates:
// a button of 80 x 24 gives (40, 12). The overload for a rectangle keeps whatever coordinates that
// rectangle is in.
POINT Px8RoadMiddle(HWND hWnd)
{
    RECT rect{};
    ::GetClientRect(hWnd, &rect);
    return Px8RoadMiddle(rect);
}

// Finds a control at any depth below the parent, where GetDlgItem looks at direct children alone;
// controls on a page nested in the dialog are reached this way. The search stops at the first
// match and gives null without one.
HWND Px8RoadControl(HWND hParent, int nID)
{
    // Carries the id into the captureless callback and the window back out through the LPARAM. It
    // can live on the stack because EnumChildWindows returns only after the last callback.
    struct Search
    {
        int nID;
        HWND hFound;
    } search{nID, nullptr};
    ::EnumChildWindows(
        hParent,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            if (::GetDlgCtrlID(hWnd) != pSearch->nID)
                return TRUE;
            pSearch->hFound = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// A menu item's label as a person reads it: no mnemonic mark, no shortcut.
std::string Px8RoadLabel(const CString& text)
{
    // The marks go first, so that the tab's position is counted in the text that gets cut:
    // "&Save\tCtrl+S" becomes "Save\tCtrl+S", the tab is found at 4, and "Save" remains.
    CString label = text;
    label.Remove('&');
    const int nTab = label.Find('\t');
    return (nTab >= 0 ? label.Left(nTab) : label).GetString();
}

// Drives the running program through menus, dialogs and clicks, and holds the steps that the road
// tests have in common. TearDown closes every map, so each test starts by making its own with
// NewMap.
class PresentationExportRoad : public ::testing::Test
{
protected:
    PresentationExportRoad()
        // A folder per road: the person clears its folder, and both roads' pictures are kept.
        : m_person(road::PicturesFolder() / "presentation-export"
                   / ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {}
    void TearDown() override
    {
        // The map made here is not kept: closing it answers No to saving it.
        platform::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDNO; });
        // The hook above has to be in place by now: closing a changed map asks about saving, and
        // the hook set by a test body refers to a vector that ended with that body.
        road::App().CloseAllDocuments(TRUE);
        CPerson::Settle();
        platform::SetMessageBoxHook({});
        platform::SetShellExecuteHook({});
    }

    /// Ctrl+N and the New Map page's "Mind Map", as a person picks it.
    void NewMap()
    {
        // The first function brings the dialog up and the second works it while it is open. The
        // assertion at the end leaves only this helper, not the test, so callers check for
        // themselves that a map is there.
        const bool bShown = m_person.WithDialog(
            [this] { m_person.KeyWith(VK_CONTROL, 'N'); },
            [this](HWND hDialog) {
                HWND hTabs = Px8RoadControl(hDialog, IDC_NEWDOC_TABS);
                HWND hList = Px8RoadControl(hDialog, IDC_NEWMAP_LIST);
                if (hTabs && hList) {
                    // Item 0 is the first tab; its page has to be in front before the list on it
                    // can be clicked.
                    RECT tab{};
                    ::SendMessage(hTabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
                    m_person.Click(hTabs, Px8RoadMiddle(tab));
                    // A start index of -1 searches the list from its first entry, and only a whole
                    // match counts, so a longer label that merely begins with "Mind Map" is not
                    // taken.
                    const int nItem = static_cast<int>(
                        ::SendMessage(hList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>("Mind Map")));
                    RECT item{};
                    if (nItem != LB_ERR
                        && ::SendMessage(hList, LB_GETITEMRECT, static_cast<WPARAM>(nItem),
                                         reinterpret_cast<LPARAM>(&item))
                               != LB_ERR)
                        m_person.Click(hList, Px8RoadMiddle(item));
                    HWND hOk = ::GetDlgItem(hDialog, IDOK);
                    m_person.Click(hOk, Px8RoadMiddle(hOk));
                }
                // A dialog that is still there gets Cancel, so that missing controls or a missing
                // entry end in a failed test and not in a modal loop that waits forever. The
                // command is posted, to be handled after this function has returned.
                if (::IsWindow(hDialog))
                    ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
            });
        ASSERT_TRUE(bShown) << "Ctrl+N showed no dialog";
    }

    /// Clicks the menu bar's title; the popup that opened, or null.
    CBCGPPopupMenu* OpenMenu(const char* title)
    {
        auto* pMain = dynamic_cast<CBCGPMDIFrameWnd*>(AfxGetMainWnd());
        CBCGPMenuBar* pBar = pMain ? pMain->GetMenuBar() : nullptr;
        // The null test sits in the loop condition, so without a menu bar the loop is skipped and
        // the result is null, which Choose reports as a failure.
        for (int i = 0; pBar && i < pBar->GetCount(); ++i)
            if (Px8RoadLabel(pBar->GetButton(i)->m_strText) == title) {
                m_person.Click(pBar->m_hWnd, Px8RoadMiddle(pBar->GetButton(i)->Rect()));
                return CBCGPPopupMenu::GetActiveMenu();
            }
        return nullptr;
    }

    /// Clicks the item of the open popup whose label starts with `label`.
    void Choose(CBCGPPopupMenu* pMenu, const std::string& label)
    {
        // A null menu comes from a title or a submenu that did not open. The assertion returns
        // from this helper alone; the test goes on and fails later, when no dialog shows.
        ASSERT_NE(pMenu, nullptr) << label;
        CPerson::Settle();
        CBCGPPopupMenuBar* pItems = pMenu->GetMenuBar();
        // rfind with position 0 matches at the start only, so "Quick Export" finds "Quick
        // Export..." without its dots. The first match wins, so a label must be long enough to
        // tell its item from those above it.
        for (int i = 0; i < pItems->GetCount(); ++i)
            if (Px8RoadLabel(pItems->GetButton(i)->m_strText).rfind(label, 0) == 0) {
                // A disabled item is reported but still clicked, so the failure names the cause
                // before the missing dialog does.
                EXPECT_FALSE(pItems->GetButtonStyle(i) & TBBS_DISABLED) << label;
                m_person.Click(pItems->m_hWnd, Px8RoadMiddle(pItems->GetButton(i)->Rect()));
                return;
            }
        ADD_FAILURE() << "the menu has no " << label;
        // Closes the popup, which would otherwise stay open over the steps that follow.
        pMenu->CloseMenu();
    }

    /// A topic below the parent, as the map makes one.
    static CBaseNode* AddTopic(CMindMapDoc& map, CBaseNode* pParent, const char* text)
    {
        // The document node creates the node, and InsertBack then hangs it behind the parent's
        // other children. The parent must not be null. A null result means that no node was made;
        // a node without a text view is still returned, only without its text.
        auto* pRoot = dynamic_cast<CDocumentNode*>(map.GetDocumentNode());
        CBaseNode* pNode = pRoot ? pRoot->CreateNode(pParent) : nullptr;
        if (!pNode)
            return nullptr;
        pParent->InsertBack(pNode);
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(text);
        return pNode;
    }

    // Makes a PNG of one colour with a black frame, so that a drawn page can be tested by single
    // pixels. Folders on the way are created, and the path is returned even when saving failed,
    // which is recorded as a test failure.
    static std::string WritePicture(const fs::path& path, int width, int height, COLORREF colour)
    {
        fs::create_directories(path.parent_path());
        Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&picture);
        Gdiplus::SolidBrush brush(
            Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        graphics.FillRectangle(&brush, 0, 0, width, height);
        // A pen is centred on its line: 4 wide and drawn 2 inside the edge, it covers the
        // outermost 4 pixels. At a width of 240 the left side fills columns 0 to 3 and the right
        // side 236 to 239.
        Gdiplus::Pen frame(Gdiplus::Color(255, 0, 0, 0), 4);
        graphics.DrawRectangle(&frame, 2, 2, width - 4, height - 4);
        EXPECT_TRUE(CImageExport::SaveImage(picture, path.string().c_str(), u"image/png", 100));
        return path.string();
    }

    CPerson m_person;
};

// The map: a central topic with Alpha (a picture), Beta (a text note) and Gamma (a web link);
// File > Export > Tarnvale Pravex > Quick Export..., the path typed, the predefined template
// and 1024 x 768 picked, Export; the question after it answered Yes. The presentation holds a page
// per topic, the picture and the link with their tags and actions, the note on its page.
TEST_F(PresentationExportRoad, AQuickExportWritesAPresentationOfTheMap)
{
    NewMap();
    CMindMapDoc* pMap = Px8RoadActiveMap();
    ASSERT_NE(pMap, nullptr) << "no map opened";
    auto* pRoot = dynamic_cast<CBaseNode*>(pMap->GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    // A new map is expected to bring its central topic along as the first child of the document
    // node; front() needs that child to exist.
    ASSERT_FALSE(pRoot->GetSubNodes().empty());
    CBaseNode* pCentral = pRoot->GetSubNodes().front();
    const fs::path folder = road::Home() / "Documents" / "presentation";
    CBaseNode* pAlpha = AddTopic(*pMap, pCentral, "Alpha");
    CBaseNode* pBeta = AddTopic(*pMap, pCentral, "Beta");
    CBaseNode* pGamma = AddTopic(*pMap, pCentral, "Gamma");
    ASSERT_TRUE(pAlpha && pBeta && pGamma);
    auto* pPicture = pMap->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    pPicture->SetPath(
        WritePicture(folder / "pictures" / "sun.png", 240, 160, RGB(250, 200, 0)).c_str());
    pPicture->SetText("Sun");
    pAlpha->AddResourceObject(pPicture);
    auto* pNote = pMap->CreateTypedObject<CTextNote>("CTextNote");
    dynamic_cast<CNode*>(pBeta)->SetTextNote(pNote);
    pNote->SetText("Bring the budget");
    // The web link is made of two objects: a text resource that carries the label, and a link
    // object with the address, attached to it.
    auto* pLink = pMap->CreateTypedObject<CTextObjectRes>("CTextObjectRes");
    pLink->SetText("Project site");
    auto* pUrl = pMap->CreateTypedObject<CUrlLink>("CUrlLink");
    pUrl->UpdateProperty(PROP_URL, "https://example.org/project");
    pLink->SetObjectLink(pUrl);
    pGamma->AddResourceObject(pLink);
    // The map is brought up to date and redrawn before its picture is taken and the export reads
    // it.
    pMap->UpdateDirtyObjects();
    pMap->UpdateAllViews(nullptr);
    CPerson::Settle();
    m_person.Picture("map");

    std::vector<std::string> messages;
    // Every message is kept and answered Yes. Comparing the whole list later also shows that no
    // other message, such as an error, came up during the export.
    platform::SetMessageBoxHook([&messages](HWND, const char* text, const char*, UINT) {
        messages.emplace_back(text ? text : "");
        return IDYES;
    });
    std::vector<platform::ShellExecuteRequest> opened;
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request);
        return true;
    });
    const fs::path save = folder / "Trip.px8";
    bool bExportEnabled = false;
    // Each Choose on a submenu's title opens the next popup, which GetActiveMenu then returns, so
    // the three calls walk down the menu in this order. The last one opens the dialog that the
    // second function receives.
    const bool bShown = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("File"), "Export");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Tarnvale Pravex");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Quick Export");
        },
        [&](HWND hDialog) {
            char title[64] = {};
            ::GetWindowTextA(hDialog, title, sizeof title);
            EXPECT_STREQ(title, "Tarnvale Pravex Quick Export");
            HWND hPath = ::GetDlgItem(hDialog, IDC_PX8_QUICK_PATH);
            HWND hSize = ::GetDlgItem(hDialog, IDC_PX8_SIZE_1024);
            HWND hDesign = ::GetDlgItem(hDialog, IDC_PX8_DESIGN_PREDEFINED);
            HWND hExport = ::GetDlgItem(hDialog, IDOK);
            if (!hPath || !hSize || !hDesign || !hExport) {
                ADD_FAILURE() << "the dialog lacks its controls";
                ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            // The click gives the path box the focus, and selecting its whole text makes the typed
            // path replace what stood there.
            m_person.Click(hPath, Px8RoadMiddle(hPath));
            ::SendMessage(hPath, EM_SETSEL, 0, -1);
            m_person.Type(save.string().c_str());
            // The installation's predefined template, then the size: the template brings its own.
            m_person.Click(hDesign, POINT{6, Px8RoadMiddle(hDesign).y});
            // Six pixels from the left edge lies on the button's mark, whatever the length of its
            // label or the width of the control. The size is picked after the template because the
            // template would overwrite it.
            m_person.Click(hSize, POINT{6, Px8RoadMiddle(hSize).y});
            // Read before the click on Export, while the dialog is sure to exist, and checked once
            // it has closed.
            bExportEnabled = ::IsWindowEnabled(hExport) != FALSE;
            m_person.Picture("quick-export", hDialog);
            m_person.Click(hExport, Px8RoadMiddle(hExport));
        });
    ASSERT_TRUE(bShown) << "Quick Export showed no dialog";
    EXPECT_TRUE(bExportEnabled);
    EXPECT_EQ(messages,
              std::vector<std::string>{"Export complete. Do you want to open the Pravex project?"});
    // Stops the test unless there is exactly one request, for the lines below index the first.
    ASSERT_EQ(opened.size(), 1u) << "Yes opened nothing";
    EXPECT_EQ(opened[0].verb, "open");
    // The desktop's program for the file, or its folder in the file manager without one.
    if (opened[0].file == "explorer.exe")
        EXPECT_EQ(opened[0].parameters, folder.string() + "/");
    else
        EXPECT_EQ(opened[0].parameters, "\"" + save.string() + "\"");

    ASSERT_TRUE(fs::exists(save)) << "no presentation written";
    px8test::Px8TestReader reader(save.string());
    // A reference into the reader, as are the page and object pointers taken from it below; the
    // reader has to outlive them all.
    const px8test::Px8TestFile& file = reader.File();
    ASSERT_TRUE(file.bOpened);
    EXPECT_EQ(file.width, 1024);
    EXPECT_EQ(file.height, 768);
    std::vector<std::string> descriptions;
    for (const px8test::Px8TestPage& page : file.pages)
        descriptions.push_back(page.description);
    // One page for the central topic and one for each of its three subtopics: 1 + 3 = 4.
    ASSERT_EQ(file.pages.size(), 4u);
    const px8test::Px8TestPage* pAlphaPage = nullptr;
    const px8test::Px8TestPage* pBetaPage = nullptr;
    const px8test::Px8TestPage* pGammaPage = nullptr;
    // Pages are found by name, so the test does not depend on their order in the file.
    for (const px8test::Px8TestPage& page : file.pages) {
        if (page.name == "Alpha")
            pAlphaPage = &page;
        if (page.name == "Beta")
            pBetaPage = &page;
        if (page.name == "Gamma")
            pGammaPage = &page;
    }
    ASSERT_TRUE(pAlphaPage && pBetaPage && pGammaPage);
    const px8test::Px8TestObject* pSun = nullptr;
    // The export marks what an object stands for with a tag at the start of its notes, which tells
    // the map's picture from the template's own objects.
    for (const px8test::Px8TestObject& object : pAlphaPage->objects)
        if (object.notes.rfind("#picture#", 0) == 0)
            pSun = &object;
    ASSERT_NE(pSun, nullptr) << "Alpha's page has no picture";
    const px8test::Px8TestObject& sun = *pSun;
    EXPECT_GT(pAlphaPage->objects.size(), 1u) << "no template objects beside the picture";
    EXPECT_EQ(sun.type, "Picture");
    EXPECT_EQ(sun.notes.rfind("#picture#", 0), 0u) << sun.notes;
    // The presentation refers to the picture file the map uses, at its own path, and not to a
    // copy.
    EXPECT_EQ(sun.path, (folder / "pictures" / "sun.png").string());
    EXPECT_EQ(pBetaPage->notes.find("Bring the budget") != std::string::npos, true)
        << pBetaPage->notes;
    // Both conditions have to hold for the same event: it runs on a click as a web action, and it
    // carries the address. The address in some other kind of event would not count.
    bool bLinked = false;
    for (const px8test::Px8TestObject& object : pGammaPage->objects)
        for (const std::string& event : object.events)
            bLinked = bLinked
                      || (event.rfind("click: web", 0) == 0
                          && event.find("https://example.org/project") != std::string::npos);
    EXPECT_TRUE(bLinked) << "the link's page has no web action";

    const std::string alphaShot = (m_person.Pictures() / "page-alpha.png").string();
    EXPECT_TRUE(px8test::Px8TestDrawPage(reader.Document(), pAlphaPage->id, alphaShot));
    // The sun drawn on the page where its object lies, at the picture's own proportions: yellow
    // inside, the black frame along its left edge, the page beside it.
    EXPECT_EQ(sun.width * 160, sun.height * 240) << sun.width << " x " << sun.height;
    // Each byte becomes one UTF-16 unit, which yields the same path as long as the path is plain
    // ASCII.
    const std::u16string wideShot(alphaShot.begin(), alphaShot.end());
    Gdiplus::Bitmap shot(wideShot.c_str());
    // Drops the alpha and returns a COLORREF, so that a pixel can be compared directly with an RGB
    // value.
    const auto shotPixel = [&shot](LONG x, LONG y) {
        Gdiplus::Color colour;
        shot.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &colour);
        return RGB(colour.GetR(), colour.GetG(), colour.GetB());
    };
    // Pixels read from a bitmap that failed to load would say nothing about the page, so the test
    // stops here in that case.
    ASSERT_EQ(shot.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(shotPixel(sun.x + sun.width / 2, sun.y + sun.height / 2), RGB(250, 200, 0));
    // One pixel inside the left edge is still on the frame, which is 4 pixels wide at full size
    // and at least 2 wide down to half size.
    EXPECT_EQ(shotPixel(sun.x + 1, sun.y + sun.height / 2), RGB(0, 0, 0));
    // The first column outside the picture is x + width; two further right keeps clear of a
    // blended edge.
    EXPECT_NE(shotPixel(sun.x + sun.width + 2, sun.y + sun.height / 2), RGB(250, 200, 0));
    EXPECT_TRUE(px8test::Px8TestDrawPage(reader.Document(), pGammaPage->id,
                                         (m_person.Pictures() / "page-gamma.png").string()));
}

// File > Export > Tarnvale Pravex > Export Wizard...: the window size, the first template, its
// preview, then "Hyperlinks" unchecked on the objects page, the path typed and Finish. The
// presentation has Gamma's page without its web link.
TEST_F(PresentationExportRoad, TheExportWizardLeavesOutWhatItsObjectsPageUnchecks)
{
    NewMap();
    CMindMapDoc* pMap = Px8RoadActiveMap();
    ASSERT_NE(pMap, nullptr) << "no map opened";
    auto* pRoot = dynamic_cast<CBaseNode*>(pMap->GetDocumentNode());
    ASSERT_TRUE(pRoot && !pRoot->GetSubNodes().empty());
    CBaseNode* pGamma = AddTopic(*pMap, pRoot->GetSubNodes().front(), "Gamma");
    ASSERT_NE(pGamma, nullptr);
    auto* pLink = pMap->CreateTypedObject<CTextObjectRes>("CTextObjectRes");
    pLink->SetText("Project site");
    auto* pUrl = pMap->CreateTypedObject<CUrlLink>("CUrlLink");
    pUrl->UpdateProperty(PROP_URL, "https://example.org/project");
    pLink->SetObjectLink(pUrl);
    pGamma->AddResourceObject(pLink);
    pMap->UpdateDirtyObjects();
    pMap->UpdateAllViews(nullptr);
    CPerson::Settle();

    std::vector<std::string> messages;
    // The answer is No, so nothing is to be opened and this test needs no hook for starting a
    // program.
    platform::SetMessageBoxHook([&messages](HWND, const char* text, const char*, UINT) {
        messages.emplace_back(text ? text : "");
        return IDNO;
    });
    const fs::path save = road::Home() / "Documents" / "presentation" / "Wizard.px8";
    // No picture is written in this test, so the folder for the presentation has to be made here.
    fs::create_directories(save.parent_path());
    // Settling after the click lets the wizard change its page before pageShown looks for the next
    // one.
    const auto press = [this](HWND hWizard, int nID) {
        HWND hButton = ::GetDlgItem(hWizard, nID);
        m_person.Click(hButton, Px8RoadMiddle(hButton));
        CPerson::Settle();
    };
    // Returns the visible direct child of the wizard that holds the control. A page that is hidden
    // does not count, so a null result also reveals that the wizard is on another page than
    // expected.
    const auto pageShown = [](HWND hWizard, int nControl) {
        for (HWND hChild = ::GetWindow(hWizard, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            if (::IsWindowVisible(hChild) && ::GetDlgItem(hChild, nControl))
                return hChild;
        return static_cast<HWND>(nullptr);
    };
    bool bUnchecked = false;
    const bool bShown = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("File"), "Export");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Tarnvale Pravex");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Export Wizard");
        },
        [&](HWND hWizard) {
            // Records the reason and ends the dialog, without which the modal loop would keep the
            // test waiting.
            const auto giveUp = [hWizard](const char* why) {
                ADD_FAILURE() << why;
                ::EndDialog(hWizard, IDCANCEL);
            };
            press(hWizard, IDC_WIZ_NEXT); // the window size as it is
            HWND hTemplates = pageShown(hWizard, IDC_WIZ_THUMBNAIL_LIST);
            HWND hList = hTemplates ? ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST) : nullptr;
            if (!hList || ListView_GetItemCount(hList) == 0)
                return giveUp("no templates offered");
            // LVM_GETITEMRECT reads from the left member which part of the item is wanted and then
            // fills the same rectangle. Here it is the icon of item 0, the first template.
            RECT item{};
            item.left = LVIR_ICON;
            ::SendMessage(hList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
            m_person.Click(hList, Px8RoadMiddle(item));
            CPerson::Settle();
            press(hWizard, IDC_WIZ_NEXT);
            // The press before this one leaves the templates for the preview, and this one leaves
            // the preview for the objects page.
            press(hWizard, IDC_WIZ_NEXT); // the preview
            HWND hObjects = pageShown(hWizard, IDC_WEB_WIZ_HYPERLINKS);
            if (!hObjects)
                return giveUp("no objects page");
            HWND hBox = ::GetDlgItem(hObjects, IDC_WEB_WIZ_HYPERLINKS);
            // The box has to start out checked, since a click only toggles it: from an unchecked
            // state the same click would turn hyperlinks on.
            EXPECT_EQ(::IsDlgButtonChecked(hObjects, IDC_WEB_WIZ_HYPERLINKS), BST_CHECKED);
            m_person.Click(hBox, POINT{6, Px8RoadMiddle(hBox).y});
            // Taken while the page is still there and checked after the wizard has closed. It
            // stays false if the wizard was given up earlier.
            bUnchecked = ::IsDlgButtonChecked(hObjects, IDC_WEB_WIZ_HYPERLINKS) == BST_UNCHECKED;
            m_person.Picture("wizard-objects", hWizard);
            press(hWizard, IDC_WIZ_NEXT);
            HWND hDestination = pageShown(hWizard, IDC_PX8_WIZ_PATH);
            if (!hDestination)
                return giveUp("no destination page");
            HWND hPath = ::GetDlgItem(hDestination, IDC_PX8_WIZ_PATH);
            m_person.Click(hPath, Px8RoadMiddle(hPath));
            ::SendMessage(hPath, EM_SETSEL, 0, -1);
            m_person.Type(save.string().c_str());
            m_person.Picture("wizard-destination", hWizard);
            // On the last page the Next button serves as Finish, under the same id.
            HWND hFinish = ::GetDlgItem(hWizard, IDC_WIZ_NEXT);
            m_person.Click(hFinish, Px8RoadMiddle(hFinish));
        });
    ASSERT_TRUE(bShown) << "Export Wizard showed no dialog";
    EXPECT_TRUE(bUnchecked) << "the click left Hyperlinks checked";
    EXPECT_EQ(messages,
              std::vector<std::string>{"Export complete. Do you want to open the Pravex project?"});

    ASSERT_TRUE(fs::exists(save)) << "no presentation written";
    px8test::Px8TestReader reader(save.string());
    const px8test::Px8TestFile& file = reader.File();
    ASSERT_TRUE(file.bOpened);
    const px8test::Px8TestPage* pGammaPage = file.Find("Gamma");
    ASSERT_NE(pGammaPage, nullptr);
    // The link is built just as in the quick export test, where it does reach Gamma's page, so its
    // absence here comes from the unchecked box. Both of its traces are looked for: the object's
    // tag and the address in any event.
    for (const px8test::Px8TestObject& object : pGammaPage->objects) {
        EXPECT_NE(object.notes.rfind("#hyperlink#", 0), 0u) << object.name;
        for (const std::string& event : object.events)
            EXPECT_EQ(event.find("https://example.org/project"), std::string::npos) << event;
    }
    EXPECT_TRUE(px8test::Px8TestDrawPage(reader.Document(), pGammaPage->id,
                                         (m_person.Pictures() / "wizard-page-gamma.png").string()));
}

} // namespace

// Takes over the menu, map and picture helpers and the clean-up of the export tests, and adds a
// look at what the map's window has drawn.
class PresentationImportRoad : public PresentationExportRoad
{
protected:
    // Follows the same rule as Px8RoadActiveMap: the main frame itself counts as no map, and the
    // result is then null.
    static HWND ActiveViewWindow()
    {
        auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        CFrameWnd* pFrame = pMain ? pMain->GetActiveFrame() : nullptr;
        CView* pView = pFrame && pFrame != pMain ? pFrame->GetActiveView() : nullptr;
        return pView ? pView->GetSafeHwnd() : nullptr;
    }

    /// The colours in the middle half of the window as last drawn.
    static std::set<COLORREF> MiddleColours(HWND hWnd)
    {
        // The rectangle starts out as zero, so for a null window the loops do not run and the set
        // comes back empty.
        RECT client{};
        ::GetClientRect(hWnd, &client);
        std::set<COLORREF> colours;
        // Every fourth pixel each way is enough to meet lines and text. A client area of 800 x 600
        // is sampled from x 200 up to 600 and y 150 up to 450, which makes 100 x 75 = 7500 points.
        for (int y = client.bottom / 4; y < client.bottom * 3 / 4; y += 4)
            for (int x = client.right / 4; x < client.right * 3 / 4; x += 4)
                colours.insert(platform::GetBackBufferPixel(hWnd, x, y));
        return colours;
    }
};

// A presentation of a central topic and 300 topics, each page with a picture and a note, read in
// with File > Import > Pravex Presentation...: the progress dialog says what runs while the new
// map's window stays empty, then the new map has every topic with its picture and note, drawn.
TEST_F(PresentationImportRoad, ALargePresentationShowsItsProgressAndThenTheWholeMap)
{
    constexpr int kTopics = 300;
    NewMap();
    CMindMapDoc* pSource = Px8RoadActiveMap();
    ASSERT_NE(pSource, nullptr) << "no map opened";
    auto* pRoot = dynamic_cast<CBaseNode*>(pSource->GetDocumentNode());
    ASSERT_TRUE(pRoot && !pRoot->GetSubNodes().empty());
    CBaseNode* pCentral = pRoot->GetSubNodes().front();
    const fs::path folder = road::Home() / "Documents" / "presentation-import";
    const std::string sun = WritePicture(folder / "sun.png", 120, 80, RGB(250, 200, 0));
    // Builds six branches of 50 topics. The first topic of a batch goes below the central one and
    // becomes the parent of the other 49: Topic 1 holds Topics 2 to 50, and Topic 51 starts the
    // next branch. The inner test on nMade also ends a last batch that is not full.
    for (int nMade = 0; nMade < kTopics;) {
        CBaseNode* pBranch = nullptr;
        for (int i = 0; i < 50 && nMade < kTopics; ++i) {
            CBaseNode* pTopic = AddTopic(*pSource, pBranch ? pBranch : pCentral,
                                         ("Topic " + std::to_string(++nMade)).c_str());
            ASSERT_NE(pTopic, nullptr);
            pBranch = pBranch ? pBranch : pTopic;
            auto* pPicture = pSource->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
            pPicture->SetPath(sun.c_str());
            pPicture->SetText("Sun");
            pTopic->AddResourceObject(pPicture);
            auto* pNote =
                pSource->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
            pNote->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Notes on this "
                                   "topic.\\par}");
            pTopic->AddResourceObject(pNote);
        }
    }
    const fs::path path = folder / "Large.px8";
    // The source presentation is written by the export module directly, without its dialogs, since
    // only the import is under test here. The root, path and settings have to be set before Run,
    // which returns 0 on success.
    CPx8Export* pExport = CPx8Export::FindExportModule(pSource);
    ASSERT_NE(pExport, nullptr);
    pExport->LoadTemplateSettings(nullptr);
    pExport->SetExportRoot(dynamic_cast<CNode*>(pCentral));
    pExport->SetSavePath(path.string().c_str());
    pExport->ChooseSourceDocument(nullptr);
    ASSERT_EQ(pExport->Run(), 0) << "the presentation could not be written";

    // Answers the file dialog with the presentation just written. It refers to the local path, so
    // it must be removed before this test ends.
    platform::SetCommonDialogHook(
        [&path](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            answer.files = {path.string()};
            return true;
        });
    std::string said;
    int nBar = -1;
    int nTopicsThen = -1;
    std::set<COLORREF> shownThen;
    // The person looks while the import runs: its dialog, and the new map's window behind.
    const auto look = [&](HWND hProgress) {
        char text[256] = {};
        ::GetDlgItemTextA(hProgress, IDC_PROGRESS_TEXT, text, sizeof text);
        said = text;
        nBar =
            static_cast<int>(::SendDlgItemMessage(hProgress, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0));
        // The new map has to be the active one by now. If the source map still were, its 300
        // topics would fail the comparison below.
        if (CMindMapDoc* pMap = Px8RoadActiveMap())
            nTopicsThen = static_cast<int>(road::Topics(*pMap).size());
        shownThen = MiddleColours(ActiveViewWindow());
        m_person.Picture("import-progress", hProgress);
        m_person.Picture("import-under-way");
    };
    const bool bShown = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("File"), "Import");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Pravex Presentation");
        },
        look);
    // TearDown does not clear this hook. It is removed ahead of the assertions, because a failing
    // one leaves the test at once.
    platform::SetCommonDialogHook({});
    ASSERT_TRUE(bShown) << "the import showed no progress dialog";
    // Either stage may be running at the moment of the look, so both texts are accepted.
    EXPECT_TRUE(said == "Creating branches..." || said == "Importing slide contents...") << said;
    EXPECT_GE(nBar, 0);
    EXPECT_LT(nTopicsThen, kTopics) << "the picture was not taken while the import ran";
    // The blank paper, perhaps with the window's grey beside it, but no line or text of a topic.
    EXPECT_FALSE(shownThen.empty());
    // Black stands for the lines and text of topics. The check before this one makes sure that
    // something was sampled, as an empty set would contain no black either.
    EXPECT_EQ(shownThen.count(RGB(0, 0, 0)), 0U) << "the map's window showed part of the map";

    CMindMapDoc* pMap = Px8RoadActiveMap();
    // The source map is still open, so a non-null map is not enough: it has to be a different one.
    ASSERT_TRUE(pMap && pMap != pSource) << "the import opened no map";
    CPerson::Settle();
    int nComplete = 0;
    for (const road::Topic& topic : road::Topics(*pMap)) {
        bool bPicture = false;
        bool bNote = false;
        for (CObjectRes* pResource : topic.pNode->GetResourceList()) {
            auto* pPicture = dynamic_cast<CImageObjectRes*>(pResource);
            bPicture = bPicture || (pPicture && std::string(pPicture->GetPath()) == sun);
            bNote = bNote || dynamic_cast<CInternalTextObjectRes*>(pResource);
        }
        // Only titles that start with "Topic " count, which keeps the central topic out of the
        // 300. The picture must have come back with the path of the original file, and the note as
        // the class it was exported from.
        if (road::TextOf(topic.pNode).rfind("Topic ", 0) == 0 && bPicture && bNote)
            ++nComplete;
    }
    EXPECT_EQ(nComplete, kTopics) << "topics came without their picture or note";
    // The same probe that had to find no black during the import has to find it now. In a set,
    // count is 0 or 1.
    EXPECT_EQ(MiddleColours(ActiveViewWindow()).count(RGB(0, 0, 0)), 1U)
        << "the imported map is not drawn";
    m_person.Picture("import-done");
}
