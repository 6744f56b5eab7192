// The properties panel: the merged descriptors become one property list per tab, and a changed
// value goes on to the view that is the panel's target.

#include "app/PropertyPageDlg.h"
#include "document/SelectionProperties.h"

#include <Inspector/DefObject.h>
#include <Inspector/InspectorCtrl1.h>
#include <Inspector/PropertyChangeRequest.h>

#include <comutil.h>
#include <msxml2.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// The panel in a window of its own, showing a merge of the descriptor texts.
class PropertyPanelTest : public ::testing::Test
{
protected:
    // Creating the window here, and not in a test body, means Show can rebuild the tabs at once,
    // since the tab control is a child of this window.
    PropertyPanelTest()
    {
        const CString windowClass = AfxRegisterWndClass(0);
        m_panel.CreateEx(0, windowClass, "Properties", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 400),
                         nullptr, 0);
    }
    // Destroys the window while every member still exists. The window is gone before the panel
    // object, and the panel object goes before the merge.
    ~PropertyPanelTest() override { m_panel.DestroyWindow(); }

    // Takes the texts the whole way from descriptors to tabs: merge, hand the merged document to
    // the panel, rebuild. It can be called again on the same panel, which is how the tests see
    // what a rebuild keeps from the previous one.
    void Show(const std::string& descriptors)
    {
        // The merge is given pointers to texts, so the text lives in a member and stays valid
        // after this call returns.
        m_text = descriptors.c_str();
        m_merge.Merge({&m_text}, CSelectionProperties::kGeneral);
        m_panel.SetPropertiesDocument(m_merge.GetDocument());
        m_panel.RebuildTabs();
    }
    // Joins the tab titles with a bar, so one comparison checks their number, order and wording. A
    // panel without tabs gives an empty string.
    std::string Titles() const
    {
        std::string titles;
        for (int i = 0; i < m_panel.GetTabCount(); ++i)
            titles += std::string(i ? "|" : "") + m_panel.GetTabTitle(i).GetString();
        return titles;
    }

    // Declared before the panel and therefore destroyed after it, so the merge that supplied the
    // document outlives the panel showing it.
    CSelectionProperties m_merge;
    CString m_text;
    CPropertyPageDlg m_panel;
};

TEST_F(PropertyPanelTest, DescriptorsFillATabEachAndTheSelectedTabStays)
{
    // Four descriptors, but only two tabs: the two with 146 share General, the one with 262 fills
    // Text, and the one marked Hidden adds neither a tab nor a row.
    Show("<Edit Tab=\"146\" Name=\"149\" Value=\"Topic\"/>"
         "<Color Tab=\"146\" Name=\"259\" Value=\"255\"/>"
         "<Font Tab=\"262\" Name=\"180\" Value=\"Arial\t10\t0\"/>"
         "<Edit Tab=\"Hidden\" Name=\"155\" Value=\"0\"/>");
    EXPECT_EQ(Titles(), "General|Text");
    EXPECT_EQ(m_panel.GetTabList(0)->GetItemCount(), 2);
    EXPECT_EQ(m_panel.GetTabList(1)->GetItemCount(), 1);
    EXPECT_EQ(m_panel.GetSelectedTab(), 0);

    // Setting the selection by message sends no change notification to the parent, so the panel
    // has to learn of the choice from the control itself when it rebuilds.
    TabCtrl_SetCurSel(::FindWindowExA(m_panel.m_hWnd, nullptr, WC_TABCONTROLA, nullptr), 1);
    // The Text descriptor now comes first, yet the titles below keep their order: the order of the
    // descriptors does not decide the order of the tabs.
    Show("<Font Tab=\"262\" Name=\"180\" Value=\"Arial\t10\t0\"/>"
         "<Edit Tab=\"146\" Name=\"149\" Value=\"Topic\"/>");
    EXPECT_EQ(Titles(), "General|Text");
    EXPECT_EQ(m_panel.GetSelectedTab(), 1);
    // Without the tab that was selected the first one is.
    Show("<Edit Tab=\"146\" Name=\"149\" Value=\"Topic\"/>");
    EXPECT_EQ(m_panel.GetSelectedTab(), 0);
    // A selection that describes nothing leaves an empty panel.
    Show("");
    EXPECT_EQ(m_panel.GetTabCount(), 0);
    // A null document differs from an empty selection: the rebuild itself then returns false.
    m_panel.SetPropertiesDocument(nullptr);
    EXPECT_FALSE(m_panel.RebuildTabs());
}

TEST_F(PropertyPanelTest, RowsFollowTheirElements)
{
    // Line breaks and tabs are written as character references because an XML parser turns literal
    // ones inside an attribute into spaces, and the list of choices could then no longer be split.
    const CString text = "<Edit Tab=\"146\" Name=\"1\" Value=\"first&#10;second\"/>"
                         "<ComboBox Tab=\"146\" Name=\"2\" Value=\"b\" ChoseList=\"a&#9;b&#9;c\"/>"
                         "<Color Tab=\"146\" Name=\"3\" Value=\"x\"/>"
                         "<Unknown Tab=\"146\" Name=\"4\" Value=\"1\"/>"
                         "<Edit Name=\"5\" Value=\"1\"/>";
    IXMLDOMDocument2* pDocument = platform::CreateXmlDocument();
    VARIANT_BOOL bLoaded = VARIANT_FALSE;
    // The elements are wrapped in one root because an XML document may have only one; the rows are
    // then made from its children.
    pDocument->loadXML(_bstr_t(("<Properties>" + text + "</Properties>").GetString()), &bLoaded);
    ASSERT_EQ(bLoaded, VARIANT_TRUE);
    IXMLDOMElement* pRoot = nullptr;
    pDocument->get_documentElement(&pRoot);
    IXMLDOMNode* pNode = nullptr;
    pRoot->get_firstChild(&pNode);
    // Rows are freed through the control's DeleteObject and not with delete. A unique_ptr does not
    // call its deleter for null, so elements that give no row can be stored as they are.
    std::vector<std::unique_ptr<DefObject, void (*)(DefObject*)>> rows;
    std::vector<CString> tabs;
    while (pNode) {
        CString tab;
        // An entry is added for every element, null or not, so that rows and tabs keep the same
        // index as the elements in the text above.
        rows.emplace_back(CPropertyPageDlg::CreatePropertyItem(pNode, tab),
                          [](DefObject* p) { CInspectorCtrl1::DeleteObject(p); });
        tabs.push_back(tab);
        // The sibling has to be fetched before the current node is released. After the last
        // element it stays null, which ends the loop.
        IXMLDOMNode* pNext = nullptr;
        pNode->get_nextSibling(&pNext);
        pNode->Release();
        pNode = pNext;
    }
    // The nodes and the document are released before the rows are examined, so the rows must keep
    // what they show without the references held here.
    pRoot->Release();
    pDocument->Release();
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_NE(rows[0], nullptr);
    // The type is asserted before each static_cast, because a cast to the wrong row structure
    // would read foreign memory.
    ASSERT_EQ(rows[0]->type, DEF_EDIT);
    auto* pEdit = static_cast<DefEdit*>(rows[0].get());
    // Of a value with several lines the row shows only the first, and it cannot be edited in
    // place, which would lose the rest.
    EXPECT_EQ(pEdit->value, "first");
    EXPECT_FALSE(pEdit->editable);
    ASSERT_NE(rows[1], nullptr);
    ASSERT_EQ(rows[1]->type, DEF_COMBO);
    auto* pCombo = static_cast<DefCombo*>(rows[1].get());
    EXPECT_EQ(pCombo->choices.GetSize(), 3);
    ASSERT_NE(rows[2], nullptr);
    ASSERT_EQ(rows[2]->type, DEF_COLOR);
    auto* pColor = static_cast<DefColor*>(rows[2].get());
    // A value that is not a number reads as 0, and without an AllowTrans attribute transparency is
    // allowed.
    EXPECT_EQ(pColor->color, 0u);
    EXPECT_TRUE(pColor->allowTransparency);
    // An element kind without a row and an element without a Tab attribute both give null.
    EXPECT_EQ(rows[3], nullptr);
    EXPECT_EQ(rows[4], nullptr);
    EXPECT_EQ(tabs[0], "146");
}

/// The row the panel makes of one descriptor element, and its tab text.
struct PropertyPanelRow
{
    // Starts as null with the deleter already in place, so text that cannot be parsed leaves an
    // empty row, and a later reset needs to pass only the pointer.
    std::unique_ptr<DefObject, void (*)(DefObject*)> row{
        nullptr, [](DefObject* p) { CInspectorCtrl1::DeleteObject(p); }};
    CString tab;
};

// Parses one element as a document of its own and makes its row. Text that does not parse gives a
// null row and an empty tab, which the description turns into "none".
PropertyPanelRow PropertyPanelRowOf(const std::string& element)
{
    PropertyPanelRow result;
    IXMLDOMDocument2* pDocument = platform::CreateXmlDocument();
    VARIANT_BOOL bLoaded = VARIANT_FALSE;
    pDocument->loadXML(_bstr_t(element.c_str()), &bLoaded);
    IXMLDOMElement* pElement = nullptr;
    // The pointer is tested as well as the result, since S_FALSE counts as success and comes with
    // a null element.
    if (bLoaded == VARIANT_TRUE && SUCCEEDED(pDocument->get_documentElement(&pElement))
        && pElement) {
        result.row.reset(CPropertyPageDlg::CreatePropertyItem(pElement, result.tab));
        pElement->Release();
    }
    pDocument->Release();
    return result;
}

/// A readable account of a row: its kind and data, or "none".
std::string PropertyPanelDescribe(const DefObject* pRow)
{
    if (!pRow)
        return "none";
    std::string text = std::string(pRow->name.GetString()) + " ";
    switch (pRow->type) {
    case DEF_EDIT: {
        const auto* p = static_cast<const DefEdit*>(pRow);
        // An edit row that is not editable is described as "multi", so a two-line value limited to
        // 2 to 9 digits reads "1 edit 'one' multi 2..9 digits".
        text += "edit '" + std::string(p->value.GetString()) + "'" + (p->editable ? "" : " multi")
                + " " + std::to_string(p->minimum) + ".." + std::to_string(p->maximum)
                + (p->numbersOnly ? " digits" : "");
        break;
    }
    case DEF_COMBO: {
        const auto* p = static_cast<const DefCombo*>(pRow);
        text += "combo '" + std::string(p->value.GetString()) + "' [";
        // The comma goes before each choice except the first, so an empty last choice remains
        // visible: the list of "a" and "" reads [a,].
        for (int i = 0; i < p->choices.GetSize(); ++i)
            text += std::string(i ? "," : "") + p->choices[i].GetString();
        text += "]";
        break;
    }
    case DEF_BROWSE: {
        const auto* p = static_cast<const DefBrowse*>(pRow);
        text += "browse '" + std::string(p->path.GetString()) + "' " + p->filter.GetString();
        break;
    }
    case DEF_CHECK:
        text += static_cast<const DefCheck*>(pRow)->checked ? "checked" : "unchecked";
        break;
    case DEF_COLOR: {
        const auto* p = static_cast<const DefColor*>(pRow);
        text += "color " + std::to_string(p->color) + " default " + std::to_string(p->defaultColor)
                + (p->allowTransparency ? " clear" : "");
        break;
    }
    case DEF_FONT: {
        const auto* p = static_cast<const DefFont*>(pRow);
        text += "font " + std::string(p->font.GetFontName().GetString()) + " default '"
                + p->defaultFont.GetFontName().GetString() + "'";
        break;
    }
    default:
        // An unexpected kind is given by its number, so a failed comparison still tells which row
        // was made.
        text += "kind " + std::to_string(pRow->type);
    }
    return text;
}

TEST(PropertyPanelRows, EachElementKindGivesItsRow)
{
    // The tab column holds the attribute as written, 146 and not General, and it is filled even
    // where no row is made, as for Hidden. An absent MaxLength gives 255, but "many" reads as 0
    // and gives 0..0. A check box is checked by "1" and not by "true". A list ending in a tab has
    // an empty last choice.
    const struct
    {
        const char* pszElement;
        const char* pszTab;
        const char* pszRow;
    } cases[] = {
        {"<Edit Tab='146' Name='149' Value='Topic'/>", "146", "149 edit 'Topic' 0..255"},
        {"<Edit Tab='146' Name='1' Value='one&#13;&#10;two' MinLength='2' MaxLength='9' "
         "ValidInputs='1'/>",
         "146", "1 edit 'one' multi 2..9 digits"},
        {"<Edit Tab='146' Name='1' Value='one&#10;two&#13;&#10;three' ValidInputs='2'/>", "146",
         "1 edit 'one' multi 0..255"},
        {"<Edit Tab='146' Name='1' Value='x' MaxLength='many'/>", "146", "1 edit 'x' 0..0"},
        {"<ComboBox Tab='T' Name='2' Value='b' ChoseList='a&#9;b&#9;c'/>", "T",
         "2 combo 'b' [a,b,c]"},
        {"<ComboBox Tab='T' Name='2' Value='' ChoseList='a&#9;'/>", "T", "2 combo '' [a,]"},
        {"<ComboBox Tab='T' Name='2' Value='b'/>", "T", "2 combo 'b' []"},
        {"<FontSize Tab='T' Name='3' Value='11'/>", "T", "3 combo '11' [6,8,10,12,14,16,24,48]"},
        // Without a main frame there is no font list to offer.
        {"<FontFace Tab='T' Name='4' Value='Arial'/>", "T", "4 combo 'Arial' []"},
        {"<Browse Tab='T' Name='5' Value='a.txt'/>", "T", "5 browse 'a.txt' All Files (*.*)|*.*||"},
        {"<Browse Tab='T' Name='5' Value='' Extensions='Text|*.txt||'/>", "T",
         "5 browse '' Text|*.txt||"},
        {"<CheckBox Tab='T' Name='6' Value='1'/>", "T", "6 checked"},
        {"<CheckBox Tab='T' Name='6' Value='true'/>", "T", "6 unchecked"},
        {"<Color Tab='T' Name='7' Value='255' DefaultValue='16'/>", "T",
         "7 color 255 default 16 clear"},
        {"<Color Tab='T' Name='7' Value='red' AllowTrans='0'/>", "T", "7 color 0 default 0"},
        {"<Font Tab='T' Name='8' Value='Arial&#9;10&#9;0'/>", "T", "8 font Arial default ''"},
        // Not shown: hidden, without a tab, or of a kind the panel has no row for.
        {"<Edit Tab='Hidden' Name='9' Value='0'/>", "Hidden", "none"},
        {"<Edit Name='9' Value='0'/>", "", "none"},
        {"<FontType Tab='T' Name='9' Value='0'/>", "T", "none"},
    };
    for (const auto& c : cases) {
        const PropertyPanelRow result = PropertyPanelRowOf(c.pszElement);
        EXPECT_EQ(PropertyPanelDescribe(result.row.get()), c.pszRow) << c.pszElement;
        EXPECT_EQ(result.tab, c.pszTab) << c.pszElement;
        // Only a row that was made can carry attributes; the cases expecting "none" have nothing
        // to look at.
        if (result.row)
            EXPECT_NE(result.row->attributes, nullptr) << c.pszElement;
    }
}

TEST_F(PropertyPanelTest, AChangedValueGoesToTheTarget)
{
    // A real window that records what reaches it, so the test covers the message the panel sends
    // on and not just a stored pointer.
    struct CTarget : CWnd
    {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // The request arrives as a pointer in wParam. Its text is copied into a string here,
            // so the check after the call does not depend on the request.
            if (message == CPropertyPageDlg::WM_PROPERTY_CHANGE)
                received = reinterpret_cast<CPropertyChangeRequest*>(wParam)->value.GetString();
            return CWnd::WindowProc(message, wParam, lParam);
        }
        std::string received;
    } target;
    target.CreateEx(0, AfxRegisterWndClass(0), "Target", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    CPropertyChangeRequest request;
    request.name = "149";
    request.value = "New";
    // SendMessage returns only when the message has been handled, so a request on the stack is
    // enough and the result can be checked on the next line.
    m_panel.SendMessage(CPropertyPageDlg::WM_LIST_CHANGE, reinterpret_cast<WPARAM>(&request));
    EXPECT_EQ(target.received, ""); // no target yet
    m_panel.SetTarget(&target);
    m_panel.SendMessage(CPropertyPageDlg::WM_LIST_CHANGE, reinterpret_cast<WPARAM>(&request));
    EXPECT_EQ(target.received, "New");
    target.DestroyWindow();
}

} // namespace
