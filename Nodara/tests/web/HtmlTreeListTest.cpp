// The web export's foldable outline of the map's nodes.

#include "web/HtmlTreeList.h"

#include "HtmlTemplateFactory.h"
#include "web/HtmlBar.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"
#include "web/HtmlText.h"
#include "web/HtmlTimelinePopup.h"

#include <Pagedefs/StringTree.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

// Renders small hand-built node trees as HTML and style sheets and compares the text with what a
// browser must receive. The fixture keeps one tree list and one export; Lines() gives the list a
// tree, renders it through the export and cuts out the node lines, while tests of scripts, styles,
// bars and popups call GetHtml themselves. Rendering also registers the pictures in the export,
// which is how Normal() can turn their random copied names back into readable ones. TreeId()
// numbers the nodes, and NodeId() of the same number gives the text that ties a node's button,
// block and cookie entry together.
GUID TreeId(unsigned long n)
{
    // The other GUID fields stay zero, so two test ids differ just in Data1 and equal numbers give
    // equal ids.
    GUID id{};
    id.Data1 = n;
    return id;
}

// Holds a tree list made in an object table plus the export that collects its pictures. Tests
// reuse both across several renderings, so settings such as the line colour and the page container
// last until a test changes them.
class HtmlTreeListTest : public htmltest::WebAppTest
{
protected:
    void SetUp() override
    {
        WebAppTest::SetUp();
        // Creating the folder up front gives the drawn pictures a place; a folder that already
        // exists is no error.
        std::filesystem::create_directories(CHtmlExport::GetWorkFolder().GetString());
        m_pList = m_table.CreateTypedObject<CHtmlTreeList>("CTreeListDef");
        Place(m_pList, CRect(0, 0, 200, 300));
        // The style name becomes the suffix of the class names, as in folderline_ts, so expected
        // texts can spell it out.
        m_pList->SetStyleName("ts");
    }
    static void Place(CPageItemDef* pItem, CRect rect) { pItem->SetPositionRect(rect); }
    /// The page with every copied picture named after the file it was drawn into.
    std::string Normal(const CString& html)
    {
        // Works on a copy, because the replacements below must not alter the caller's page.
        CString text = html;
        // Each pair maps a source file to its place in the site. A target ndfiles/btn_ab12.gif
        // whose source ends in hline.gif turns src="ndfiles/btn_ab12.gif" into src="hline.gif",
        // which makes exact comparisons possible despite the random part.
        for (const auto& [source, target] : m_export.GetExportFiles()) {
            CString copied = target;
            // Pages write forward slashes, so the target has to be brought to the same form before
            // it can be found in the text.
            copied.Replace('\\', '/');
            text.Replace(copied, std::filesystem::path(source.GetString()).filename().c_str());
        }
        return text.GetString();
    }
    // Returns just the markup of the nodes: what lies between the end of the first script and the
    // <BR> in front of the second one.
    std::string Lines(const CStringTree& tree)
    {
        CStringTree copy = tree;
        m_pList->SetTreeStrings(copy);
        const std::string html = Normal(m_pList->GetHtml(&m_export));
        // 15 is the length of the searched mark: 5 characters of "//-->", 9 of "</script>" and the
        // line break.
        const size_t begin = html.find("//--></script>\n") + 15;
        return html.substr(begin, html.find("<BR>") - begin);
    }

    // The factory is declared before the table that is given its address, so it is constructed
    // first and destroyed last.
    htmltest::HtmlItemFactory m_factory;
    CPOM m_table{&m_factory};
    CHtmlExport m_export;
    // Created through m_table in SetUp; the fixture does not delete it itself.
    CHtmlTreeList* m_pList = nullptr;
};

TEST_F(HtmlTreeListTest, ALoneNodeHasNoConnectorButtonOrBlock)
{
    CStringTree tree;
    tree.AddChild("Only one", TreeId(1));
    // With lines off the picture names carry no colour, hence plain hline.gif below.
    m_pList->UseLines(0);
    // The path leads nowhere on purpose. The icon's name still follows from it: book.ico is
    // written as book.gif.
    m_pList->SetIconFile((m_dir / "missing" / "book.ico").string().c_str());
    // The whole line is compared, so offsets, attribute order and the blank before ">" all count.
    // The connector starts at 2, the icon at 10 and the text at 36 pixels.
    EXPECT_EQ(Lines(tree),
              "<DIV CLASS=\"folderline_ts\">"
              "<IMG CLASS=\"hline_ts\" alt=\"\" src=\"hline.gif\" style=\"LEFT:2px\" >"
              "<IMG CLASS=\"folder_ts\" alt=\"\" src=\"book.gif\" style=\"LEFT:10px\" >"
              "<A href=\"\" CLASS=\"foldertext_ts\" style=\"LEFT:36px\" >Only&nbsp;one</A>"
              "</DIV>\n");
    // Every picture is copied under a random name into the file folder, the icon too although
    // its file cannot be read.
    int nPictures = 0;
    // Seven pictures are registered although this line shows two, so the set does not depend on
    // which ones the nodes use.
    for (const auto& [source, target] : m_export.GetExportFiles()) {
        EXPECT_TRUE(std::regex_match(target.GetString(), std::regex("ndfiles/btn_.{4}\\.gif")))
            << target;
        EXPECT_TRUE(std::filesystem::exists(source.GetString())) << source;
        ++nPictures;
    }
    EXPECT_EQ(nPictures, 7);
}

TEST_F(HtmlTreeListTest, ConnectorsFollowTheNodesPlaceAmongItsSiblings)
{
    CStringTree tree;
    // Builds T1 to T3 with ids 1 to 3, each with one child C1 to C3 with ids 11 to 13. The digit
    // is made by adding n to '0', which works for one-digit numbers.
    for (unsigned long n : {1ul, 2ul, 3ul}) {
        CStringTree* pTop = tree.AddChild(CString("T") + char('0' + n), TreeId(n));
        pTop->AddChild(CString("C") + char('0' + n), TreeId(10 + n));
    }
    m_pList->UseLines(1);
    // The value is written in hexadecimal without leading zeros into the picture names: 0x0000FF
    // gives vline_FF.gif.
    m_pList->SetLineColor(0x0000FF);
    const std::string lines = Lines(tree);
    // Builds a picture tag exactly as the list writes it, so several can be joined to describe the
    // start of a line.
    const auto img = [](const char* pszClass, const char* pszSrc, int nLeft) {
        return std::string("<IMG CLASS=\"") + pszClass + "_ts\" alt=\"\" src=\"" + pszSrc
               + "\" style=\"LEFT:" + std::to_string(nLeft) + "px\" >";
    };
    // The unbroken vertical line at the outermost level. It serves middle top nodes as their own
    // connector and children as the line continued from their parent.
    const std::string line = img("vline", "vline_FF.gif", 0);
    // The first of several top nodes starts the line, the middle ones carry it, the last ends it.
    EXPECT_NE(lines.find("<DIV CLASS=\"folderline_ts\">" + img("vline", "vlinestart_FF.gif", 0)
                         + img("hline", "hline_FF.gif", 2)),
              std::string::npos)
        << lines;
    // The horizontal connector directly after the unbroken line marks T2; in a child's line the
    // child's own connector follows instead.
    EXPECT_NE(lines.find("<DIV CLASS=\"folderline_ts\">" + line + img("hline", "hline_FF.gif", 2)),
              std::string::npos);
    EXPECT_NE(lines.find("<DIV CLASS=\"folderline_ts\">" + img("vline", "vlineend_FF.gif", 0)),
              std::string::npos);
    // One level down: the only child ends its line; the blocks of the first two top nodes
    // carry their parent's line in front, the last one's does not.
    const std::string id = CHtmlTreeList::NodeId(TreeId(11)).GetString();
    // One level adds 19 pixels: the vertical line moves from 0 to 19 and the horizontal one from 2
    // to 21. The icon is called just ".gif" because this test sets no icon file.
    const std::string child = img("vline", "vlineend_FF.gif", 19) + img("hline", "hline_FF.gif", 21)
                              + img("folder", ".gif", 29);
    // Matches C1 and C2, whose parents have a further sibling below them, so the outer line must
    // run past the child.
    EXPECT_NE(lines.find("<DIV CLASS=\"folderline_ts\">" + line + child), std::string::npos)
        << lines;
    // Matches C3: the child's own pictures follow the DIV at once, since T3 has ended the outer
    // line.
    EXPECT_NE(lines.find("<DIV CLASS=\"folderline_ts\">" + child), std::string::npos);
    // The text is indented by the same step, 36 + 19 = 55.
    EXPECT_NE(lines.find("<A href=\"\" CLASS=\"foldertext_ts\" style=\"LEFT:55px\" >C1</A>"),
              std::string::npos);
    const std::string top = CHtmlTreeList::NodeId(TreeId(1)).GetString();
    // Button and block carry the same node id, and the click passes both names to the script. A
    // change to either name must be made in the ids and in the call, or the click finds nothing to
    // toggle.
    EXPECT_NE(lines.find("<IMG id=\"button" + top
                         + "\" CLASS=\"expandbutton_ts\" alt=\"\" src=\"expandbutton.gif\" "
                           "style=\"LEFT:-4px\"onClick=\" ExpandCollapseBlock('button"
                         + top + "', 'block" + top + "') \">"),
              std::string::npos);
    // Blocks are written closed; opening them is left to the script calls at the end of the page
    // and to the reader's clicks.
    EXPECT_NE(lines.find("<DIV id=\"block" + top + "\" style=\"DISPLAY: none;\">"),
              std::string::npos);
    // A GUID has 16 bytes, so its id is 32 hexadecimal digits without braces or dashes. The cookie
    // script relies on this fixed length to find the digit behind an entry.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;

    // Lines off: names without a colour, whatever the colour says.
    m_pList->UseLines(0);
    // Renders the same tree again with the colour still set to 0x0000FF, which shows that the
    // switch for lines outranks it.
    const std::string plain = Lines(tree);
    for (const char* pszName : {"vlinestart.gif", "vline.gif", "vlineend.gif", "hline.gif"})
        EXPECT_NE(plain.find(pszName), std::string::npos) << pszName;
    EXPECT_EQ(plain.find("_FF.gif"), std::string::npos);
}

TEST_F(HtmlTreeListTest, ThePathToTheCurrentPageOpensOthersFollowTheCookie)
{
    // A > B > C > D, with a sibling branch X > Y; the page is C's.
    CStringTree tree;
    // AddChild returns the new node, so branches can be built by calling it on the result.
    CStringTree* pA = tree.AddChild("A", TreeId(1));
    CStringTree* pB = pA->AddChild("B", TreeId(2));
    CStringTree* pC = pB->AddChild("C", TreeId(3));
    pC->AddChild("D", TreeId(4));
    pA->AddChild("X", TreeId(5))->AddChild("Y", TreeId(6));
    auto* pContainer =
        m_table.CreateTypedObject<CHtmlExportPageContainer>("CHtmlExportPageContainer");
    // Makes C the current node. It has a child, so its own block is expected to open along with
    // those of its ancestors A and B.
    pContainer->SetNodeId(TreeId(3));
    m_export.SetPageContainer(pContainer);
    m_pList->SetTreeStrings(tree);
    const std::string html = m_pList->GetHtml(&m_export).GetString();
    // Removes the page again, so that the rendering at the end of the test has no current node.
    m_export.SetPageContainer(nullptr);

    // Starts behind the node lines, because the ids also occur there and would make the searches
    // below meaningless.
    const std::string tail = html.substr(html.find("<BR>"));
    // The call as the closing script writes it, with double quotes; the onClick attribute uses
    // single ones.
    const auto open = [](unsigned long n) {
        const std::string id = CHtmlTreeList::NodeId(TreeId(n)).GetString();
        return "ExpandCollapseBlock(\"button" + id + "\",\"block" + id + "\");\n";
    };
    // Two blanks of indentation mark a call that runs unconditionally. Calls that depend on the
    // cookie stand deeper, behind six blanks.
    for (unsigned long n : {1ul, 2ul, 3ul})
        EXPECT_NE(tail.find("\n  " + open(n)), std::string::npos) << n << tail;
    const std::string x = CHtmlTreeList::NodeId(TreeId(5)).GetString();
    // X is off the path, so its state comes from the cookie. The offset 39 skips "button" (6), the
    // node id (32) and "_" (1) and lands on the digit, where '1' means open.
    EXPECT_NE(tail.find("if (treecookie) {\n  var pos = treecookie.indexOf(\"button" + x
                        + "_\");\n  if (pos != -1) {\n    pos += 39;\n    if "
                          "(treecookie.charAt(pos) == '1') {\n      "
                        + open(5) + "    };\n  };\n};\n"),
              std::string::npos)
        << tail;
    // Only nodes with children have blocks.
    EXPECT_EQ(tail.find(CHtmlTreeList::NodeId(TreeId(4)).GetString()), std::string::npos);
    EXPECT_EQ(tail.find(CHtmlTreeList::NodeId(TreeId(6)).GetString()), std::string::npos);

    // The same list on a page outside the tree opens nothing unconditionally.
    const std::string other = m_pList->GetHtml(&m_export).GetString();
    // The page container is null now, so A, B and C lose their unconditional calls. The search can
    // cover the whole page because of the two-blank indentation.
    EXPECT_EQ(other.find("\n  ExpandCollapseBlock"), std::string::npos);
}

TEST_F(HtmlTreeListTest, AnEmptyTreeWritesBothScriptsAndNoCalls)
{
    // Runs an export without an object first; the cookie name read from it afterwards has to
    // appear in both scripts.
    m_export.DoExport((m_dir / "site").string().c_str(), nullptr, false);
    CStringTree empty;
    m_pList->SetTreeStrings(empty);
    const std::string html = m_pList->GetHtml(&m_export).GetString();
    const std::string cookie = m_export.GetCookieName().GetString();
    // The first script's end must be followed directly by <BR>, which proves that no node line
    // stands between them.
    const size_t end = html.find("//--></script>\n<BR>");
    ASSERT_NE(end, std::string::npos) << html;
    // 19 is the 15 characters of the script's end plus the 4 of <BR>. The rest of the page is
    // compared whole, so a stray call would show up.
    EXPECT_EQ(html.substr(end + 19),
              "<script type=\"text/javascript\" language=\"JavaScript\"><!--\nvar treecookie = "
              "Get_Cookie(\""
                  + cookie + "\");\n//--></script>\n");
    // The cookie keeps an entry per block for 56 days; closing writes "_0", opening "_1".
    EXPECT_NE(html.find("(56 * 86400000)"), std::string::npos);
    // The entry written here is the one the closing script reads back: button name, underscore,
    // digit.
    EXPECT_NE(html.find("treecookie += buttonId + \"_1\";\n        Set_Cookie(\"" + cookie),
              std::string::npos);
    // The semicolons after the braces belong to the expected script text and have to match
    // exactly.
    EXPECT_NE(html.find("var newEntry = buttonId + \"_0\";\n      Set_Cookie(\"" + cookie
                        + "\", newEntry, expires);\n    }\n;  }\n;}\n;//--></script>\n"),
              std::string::npos)
        << html;
}

TEST_F(HtmlTreeListTest, NamesAreTextThatDoesNotWrap)
{
    CStringTree tree;
    tree.AddChild("<b>x</b> & <script>alert(1)</script>", TreeId(1));
    // Blanks in the name become &nbsp;, which keeps it on one line, and markup characters become
    // entities, so the name is shown instead of being run.
    const std::string lines = Lines(tree);
    EXPECT_NE(lines.find(">&lt;b&gt;x&lt;/b&gt;&nbsp;&amp;&nbsp;&lt;script&gt;alert(1)&lt;/"
                         "script&gt;</A>"),
              std::string::npos)
        << lines;
    // Lines() has already cut off the list's own scripts, so a "<script" left here could only come
    // from the node's name.
    EXPECT_EQ(lines.find("<script"), std::string::npos);
}

TEST_F(HtmlTreeListTest, TheStyleSheetHasNineBlocksForItsName)
{
    m_pList->SetFontSize(13);
    m_pList->SetFontWeight(700);
    m_pList->SetFontFace("Verdana");
    m_pList->SetFontItalic(1);
    // RGB() puts red into the lowest byte, so this value is 0x332211, while the style sheet must
    // write red first: #112233.
    m_pList->SetTextColor(RGB(0x11, 0x22, 0x33));
    m_pList->SetHoveredTextColor(RGB(0xaa, 0, 0));
    m_pList->SetPressedTextColor(RGB(0, 0, 0xbb));
    CStringTree tree;
    m_pList->SetTreeStrings(tree);
    m_pList->GetHtml(&m_export);
    const std::string css = m_pList->GetCss().GetString();
    const std::string box = "MARGIN-BOTTOM: 0px;\nMARGIN-TOP: 0px;\nMARGIN-LEFT: 0px;\n"
                            "MARGIN-RIGHT: 0px;\nPADDING-TOP: 0px;\nPADDING-RIGHT: 0px;\n"
                            "PADDING-LEFT: 1px;\nPADDING-BOTTOM: 0px;\nBORDER-TOP-STYLE: none;\n"
                            "BORDER-RIGHT-STYLE: none;\nBORDER-LEFT-STYLE: none;\n"
                            "BORDER-BOTTOM-STYLE: none;\n";
    // The whole rule is compared, from the shared box properties to the closing brace, so the
    // order of the properties counts too.
    EXPECT_NE(css.find("\nA.foldertext_ts {\n" + box
                       + "FONT-SIZE: 13px;\nFONT-WEIGHT: 700;\nFONT-FAMILY: Verdana;\n"
                         "FONT-STYLE: italic;\nTEXT-DECORATION: none;\nCOLOR: #112233;\n"
                         "POSITION: absolute;\nLEFT: 40px;\nTOP: 2px;\nWHITE-SPACE: nowrap;\n}\n"),
              std::string::npos)
        << css;
    const char* blocks[] = {"\nDIV.folderline_ts {\n",
                            "\nA.foldertext_ts {\n",
                            "\nA.foldertext_ts:VISITED {\nCOLOR: #112233;\n}\n",
                            "\nA.foldertext_ts:HOVER {\nCOLOR: #aa0000;\n}\n",
                            "\nA.foldertext_ts:ACTIVE {\nCOLOR: #0000bb;\n}\n",
                            "\nIMG.vline_ts {\n",
                            "\nIMG.hline_ts {\n",
                            "\nIMG.folder_ts {\n",
                            "\nIMG.expandbutton_ts {\n"};
    // Each search starts where the last block was found, so the order of the blocks is checked as
    // well. A missing block leaves the position alone, and the later ones are still looked for.
    size_t at = 0;
    for (const char* pszBlock : blocks) {
        const size_t found = css.find(pszBlock, at);
        EXPECT_NE(found, std::string::npos) << pszBlock;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_NE(css.find("POSITION: absolute;\nLEFT: -4px;\nTOP: 4px;\n}\n"), std::string::npos);
    EXPECT_NE(css.find("MARGIN-LEFT: 10px;\n"), std::string::npos);
}

TEST_F(HtmlTreeListTest, ABarScrollsItsListAndNumbersEachListAnew)
{
    auto* pBar = m_table.CreateTypedObject<CHtmlBar>("CBarDef");
    Place(pBar, CRect(0, 0, 200, 400));
    auto* pTitle = m_table.CreateTypedObject<CHtmlText>("CTextDef");
    Place(pTitle, CRect(0, 0, 200, 20));
    pTitle->SetText("Contents", 0);
    pBar->AddChildItem(pTitle);
    // Left 4 and right 184 give the padding of 4 and the width of 180 pixels expected in the
    // scrolling DIV.
    Place(m_pList, CRect(4, 30, 184, 330));
    pBar->AddChildItem(m_pList);
    CStringTree tree;
    tree.AddChild("One", TreeId(1));
    m_pList->SetTreeStrings(tree);

    const std::string first = pBar->GetHtml(&m_export).GetString();
    EXPECT_NE(first.find("Contents"), std::string::npos);
    std::smatch match;
    // [^]* also crosses line breaks, which a dot would not. The number is captured because the
    // test cannot know how many lists were numbered before it.
    ASSERT_TRUE(std::regex_search(
        first, match,
        std::regex("<DIV style=\"PADDING-LEFT: 4px; WIDTH: 180px; OVERFLOW: auto; OVERFLOW-X: "
                   "auto; overflow: -moz-scrollbars-horizontal-auto;\"><script[^]*"
                   "folderline_treestyle([0-9]+)")))
        << first;
    // Three closing tags of 6 characters each make up the 18.
    EXPECT_EQ(first.substr(first.size() - 18), "</DIV></DIV></DIV>");
    // The title adds nothing to the style sheet, so the bar's text equals that of its list.
    EXPECT_EQ(pBar->GetCss(), m_pList->GetCss());
    // The match points into first, which therefore has to stay alive and unchanged up to here.
    const int n = std::stoi(match[1]);
    const std::string second = pBar->GetHtml(&m_export).GetString();
    // The closing quote keeps a number from matching the start of a longer one, such as 2 in 20.
    EXPECT_NE(second.find("folderline_treestyle" + std::to_string(n + 1) + "\""),
              std::string::npos);
}

// The time-line popup is the same outline in a fixed look: no lines, no icons, no cookie.
TEST_F(HtmlTreeListTest, APopupOutlineBoldsItsFirstLevelAndHasNoCookie)
{
    CStringTree tree;
    CStringTree* pTop = tree.AddChild("Launch day", TreeId(1));
    pTop->AddChild("Press", TreeId(2));
    CHtmlTimelinePopup popup;
    // The name takes the place of the list's style name as the class suffix.
    popup.SetName("timeline_popup");
    const std::string html = Normal(popup.GetHtml(&m_export, tree));
    const std::string top = CHtmlTreeList::NodeId(TreeId(1)).GetString();
    const size_t lines = html.find("//--></script>\n") + 15;
    // Compares everything behind the script, so nothing may follow the last block, no <BR> and no
    // second script. Text starts at 12 pixels and moves 12 further per level, and just the first
    // level is bold.
    EXPECT_EQ(
        html.substr(lines),
        "<DIV CLASS=\"folderline_timeline_popup\"><IMG id=\"button" + top
            + "\" CLASS=\"expandbutton_timeline_popup\" alt=\"\" src=\"expandbutton.gif\" "
              "style=\"LEFT:-4px\"onClick=\" ExpandCollapseBlock('button"
            + top + "', 'block" + top
            + "') \"><A href=\"\" CLASS=\"foldertext_timeline_popup\" title=\"\" "
              "style=\"LEFT:12px;  FONT-WEIGHT: 700; \" >Launch&nbsp;day&nbsp;</A></DIV>\n"
              "<DIV id=\"block"
            + top
            + "\" style=\"DISPLAY: none;\"><DIV CLASS=\"folderline_timeline_popup\"><A "
              "href=\"\" CLASS=\"foldertext_timeline_popup\" title=\"\" style=\"LEFT:24px; \" "
              ">Press&nbsp;</A></DIV>\n</DIV>\n");
    EXPECT_EQ(html.find("cookie"), std::string::npos);
    EXPECT_NE(html.find("document.all(buttonId).src='collapsebutton.gif';"), std::string::npos);
    // The pictures are those of a tree list with lines off, the icon from a fixed file.
    for (const char* pszName : {"vline.gif", "hline.gif", "page_blue.gif"}) {
        // Collects over all registered pictures, as neither their order nor their number matters
        // here.
        bool bFound = false;
        for (const auto& [source, target] : m_export.GetExportFiles())
            bFound |= std::filesystem::path(source.GetString()).filename() == pszName;
        EXPECT_TRUE(bFound) << pszName;
    }
    const std::string css = popup.GetStyleSheet().GetString();
    EXPECT_NE(css.find("FONT-SIZE: 12px;\nFONT-WEIGHT: 500;\nFONT-FAMILY: Arial;\n"
                       "TEXT-DECORATION: none;\nCOLOR: #000000;\n"),
              std::string::npos)
        << css;
    // The line pictures are registered, yet the popup's style sheet has no rule for them.
    EXPECT_EQ(css.find("IMG.vline_"), std::string::npos);
}

} // namespace
