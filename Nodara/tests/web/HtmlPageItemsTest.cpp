// Template texts, links, item groups and level lists written as HTML.

#include "HtmlTemplateFactory.h"
#include "app/MindMapApp.h"
#include "document/ExportObjectStruct.h"
#include "document/HtmlExportRow.h"
#include "web/HtmlBar.h"
#include "web/HtmlButton.h"
#include "web/HtmlContentArea.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"
#include "web/HtmlLevelList.h"
#include "web/HtmlLink.h"
#include "web/HtmlPage.h"
#include "web/HtmlPageGenerator.h"
#include "web/HtmlPageItem.h"
#include "web/HtmlPageItemGroup.h"
#include "web/HtmlText.h"

#include <NdBase/FileHandle.h>
#include <NdBase/TextNote.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Checks the markup and styles that template items write, from single texts, links and buttons up
// to whole pages. A test creates items in m_table through the factory, sets their rectangles,
// fonts and colours, calls GetHtml with m_export, and compares the result, in many cases with
// GetCss after it. m_export supplies page names, page width, the preview switch and the page
// container, and collects the files to copy, so a test sets these before the GetHtml call that
// uses them. Class numbers of groups and lists change from one GetHtml to the next, so the tests
// read them out of the output.
class HtmlPageItemsTest : public htmltest::WebAppTest
{
protected:
    /// A button picture 40 x 20: red left cap, green middle, blue right cap, 10 pixels each.
    std::string CapPicture(const char* pszName)
    {
        Gdiplus::Bitmap picture(40, 20, Gdiplus::PixelFormat32bppARGB);
        // Columns 0 to 9 are red, 10 to 29 green and 30 to 39 blue, so a drawn pixel tells by its
        // exact colour which slice it came from.
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 20; ++y)
                picture.SetPixel(x, y,
                                 Gdiplus::Color(x < 10    ? 0xFFFF0000
                                                : x >= 30 ? 0xFF0000FF
                                                          : 0xFF00C000));
        const std::string path = (m_dir / pszName).string();
        // EXPECT and not ASSERT, because ASSERT leaves with a bare return, which a function with a
        // result does not allow.
        EXPECT_TRUE(CHtmlExport::SavePngFile(path.c_str(), picture));
        return path;
    }
    // Gives the button pictures for the normal and hovered states only. The tests rely on the
    // pressed state having none. Each call writes both files again under the same names.
    CHtmlButton* Button(const char* pszText, CRect rect)
    {
        auto* pButton = Make<CHtmlButton>("CButtonDef", rect);
        pButton->SetFontSize(12);
        pButton->SetText(pszText, 0);
        pButton->SetDefaultImagePath(CapPicture("normal.png").c_str());
        pButton->SetHoveredImagePath(CapPicture("hover.png").c_str());
        return pButton;
    }
    /// The drawn picture that the export copies to `target`.
    std::string SourceOf(const CString& target)
    {
        // The entries pair a source path with its relative target, and the search goes by target.
        // Without a match the result is empty, and a Bitmap loaded from it reports a failure.
        for (const auto& [source, copied] : m_export.GetExportFiles())
            if (copied == target)
                return source.GetString();
        return std::string();
    }
    // The type name selects the class registered in the factory, and T has to fit it, since the
    // item is used at once without a null check.
    template <class T> T* Make(const char* pszType, CRect rect)
    {
        T* pItem = m_table.CreateTypedObject<T>(pszType);
        pItem->SetPositionRect(rect);
        return pItem;
    }
    // The default size of 12 enters many expected numbers: in a rectangle 24 high it leaves (24 -
    // 12) / 2 = 6 pixels above the text.
    CHtmlLink* Link(const char* pszText, CRect rect, int nFontSize = 12)
    {
        auto* pLink = Make<CHtmlLink>("CLinkDef", rect);
        pLink->SetFontSize(nFontSize);
        pLink->SetText(pszText, 0);
        return pLink;
    }
    /// The width of `text` in Arial of `nSize` pixels, measured as the writers measure.
    static int Width(const std::string& text, int nSize)
    {
        HDC hDC = ::CreateCompatibleDC(nullptr);
        // A negative height asks for a character height of nSize pixels. A positive one would mean
        // the cell height and give other widths.
        HFONT hFont = ::CreateFontA(-nSize, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
        // The previous font is kept to be selected back, because a font must not be deleted while
        // a device context still holds it.
        HGDIOBJ hOld = ::SelectObject(hDC, hFont);
        SIZE size{0, 0};
        ::GetTextExtentPoint32A(hDC, text.c_str(), static_cast<int>(text.size()), &size);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hFont);
        ::DeleteDC(hDC);
        return size.cx;
    }
    static void Place(CPageItemDef* pItem, CRect rect) { pItem->SetPositionRect(rect); }
    // Overlapping matches count too, as the search goes on one character after the last hit. An
    // empty part would match at every position.
    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // Declared before m_table, which is built with its address, so the table is destroyed first.
    htmltest::HtmlItemFactory m_factory;
    CPOM m_table{&m_factory};
    CHtmlExport m_export;
};

TEST_F(HtmlPageItemsTest, ATextIsOnePlacedDivision)
{
    // The rectangle is 200 x 30. The margin of 4 comes off both sides, which gives left 14 and
    // width 192, and the padding above the line is (30 - 12) / 2 = 9.
    auto* pText = Make<CHtmlText>("CTextDef", CRect(10, 5, 210, 35));
    pText->SetText("Fish & <chips>", 0);
    pText->SetFontSize(12);
    pText->SetHorizontalTextMargin(4);
    pText->SetTextColor(RGB(0x12, 0x34, 0xab));
    pText->SetFontItalic(1);
    pText->SetTextAlignment(TEXTALIGN_RIGHT);
    EXPECT_EQ(pText->GetHtml(&m_export),
              "<DIV style=\"left: 14px;  width: 192px; top: 5px; height: 30px; position: "
              "absolute;font-family: Arial; font-size: 12px; font-style: italic;  font-weight: "
              "400; COLOR: #1234ab; TEXT-ALIGN: right; PADDING-TOP: 9px; MARGIN: 0px 0px 0px 0px; "
              "BORDER-TOP-STYLE: none; BORDER-BOTTOM-STYLE: none; BORDER-LEFT-STYLE: none; "
              "BORDER-RIGHT-STYLE: none;\">\nFish &amp; &lt;chips&gt;\n</DIV>\n");

    // Padding drops the remainder; alignments other than left and right centre the text.
    const struct
    {
        // With a height of 30, size 13 leaves 17 / 2 = 8 and size 40 gives -10 / 2 = -5, so a font
        // taller than the box is moved up by a negative padding.
        int nFontSize, nAlignment;
        const char* pszExpected;
    } cases[] = {
        {13, 1, "TEXT-ALIGN: center; PADDING-TOP: 8px;"},
        {12, 0, "TEXT-ALIGN: left; PADDING-TOP: 9px;"},
        {12, 7, "TEXT-ALIGN: center; PADDING-TOP: 9px;"},
        {40, 2, "TEXT-ALIGN: right; PADDING-TOP: -5px;"},
    };
    for (const auto& c : cases) {
        pText->SetFontSize(c.nFontSize);
        pText->SetTextAlignment(static_cast<TEXTALIGNMENT>(c.nAlignment));
        EXPECT_NE(std::string(pText->GetHtml(&m_export)).find(c.pszExpected), std::string::npos)
            << c.nFontSize << " " << c.nAlignment;
    }
}

TEST_F(HtmlPageItemsTest, FittedTextsAreCutAtWholeCharactersAndEndInDots)
{
    auto* pText = Make<CHtmlText>("CTextDef", CRect(0, 0, 400, 20));
    pText->SetFontSize(12);
    pText->SetText("Short", 0);
    EXPECT_EQ(pText->GetFittedText(), "Short");

    // Narrow enough to cut a blank: it goes with the cut.
    pText->SetText("Planning the spring garden party", 0);
    // Measured at run time, because the widths depend on the font the machine supplies for Arial.
    const int nWhole = Width("Planning the spring garden party", 12);
    Place(pText, CRect(0, 0, nWhole / 2, 20));
    const std::string cut = pText->GetFittedText().GetString();
    // Guards the index arithmetic below, which reads the character in front of the three dots.
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_NE(cut[cut.size() - 4], ' ') << cut;
    // Without its dots the result has to be found at position 0, so the text loses characters only
    // at its end.
    EXPECT_EQ(std::string("Planning the spring garden party").find(cut.substr(0, cut.size() - 3)),
              0u);
    // The dots count towards the width as well, not just the letters that were kept.
    EXPECT_LE(Width(cut, 12), nWhole / 2);

    // No room at all: only the dots; margins count against the width.
    Place(pText, CRect(0, 0, 40, 20));
    // 40 - 2 x 20 leaves no width, and the dots are returned although they do not fit either. An
    // empty text gets no dots under the same conditions.
    pText->SetHorizontalTextMargin(20);
    EXPECT_EQ(pText->GetFittedText(), "...");
    pText->SetText("", 0);
    EXPECT_EQ(pText->GetFittedText(), "");

    // A multi-byte character is never split.
    pText->SetHorizontalTextMargin(0);
    // Eight letters of two bytes each. With the dots taken off, an odd number of bytes would mean
    // half a letter; the parity check works only because the letters are equally long.
    pText->SetText("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 0);
    Place(pText, CRect(0, 0, Width(pText->GetText().GetString(), 12) / 2, 20));
    const std::string accented = pText->GetFittedText().GetString();
    ASSERT_GT(accented.size(), 3u);
    EXPECT_EQ((accented.size() - 3) % 2, 0u) << accented;
}

TEST_F(HtmlPageItemsTest, ALinkLeadsToItsNodesPageWithItsOwnStyle)
{
    CHtmlLink* pLink = Link("Garden", CRect(0, 0, 120, 24));
    pLink->SetTextColor(RGB(0, 0, 255));
    pLink->SetHoveredTextColor(RGB(255, 0, 0));
    pLink->SetPressedTextColor(RGB(0, 128, 0));
    const GUID node = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    pLink->SetLinkId(node);
    // The map is handed out as const, and the cast lets the test enter a page name without
    // generating pages.
    const_cast<CHtmlExport::PageNames&>(m_export.GetPageNames())[node] = "Garde_01.htm";

    pLink->SetStyleName("linkgroupstyle_9");
    // The 10 becomes the right margin. The 4 is added to the 6 pixels above the text, which gives
    // a top margin of 10 in the style rule.
    pLink->SetMargins(10, 4);
    // The height is 24 - 6 = 18, as the 6 pixels above the text are written as margin. The title
    // is empty because the label is not cut.
    EXPECT_EQ(pLink->GetHtml(&m_export),
              "<A CLASS=\"linkgroupstyle_9\" style=\"WIDTH: 120px; HEIGHT: 18px;\" "
              "href=\"Garde_01.htm\" title=\"\">Garden</A>");
    const std::string css = pLink->GetCss().GetString();
    EXPECT_EQ(css.rfind("\nA.linkgroupstyle_9 {\n  FONT-SIZE: 12px;\n  FONT-FAMILY: Arial;\n"
                        "  FLOAT: left;\n  DISPLAY: block;\n  TEXT-ALIGN: center;\n"
                        "  MARGIN-TOP: 10px;\n  MARGIN-BOTTOM: 0px;\n  MARGIN-RIGHT: 10px;\n"
                        "  MARGIN-LEFT: 0px;\n",
                        0),
              0u)
        << css;
    EXPECT_NE(css.find("  COLOR: #0000ff;\n  FONT-WEIGHT: 400;\n  TEXT-DECORATION: underline;\n}\n"
                       "\nA.linkgroupstyle_9:VISITED {\n  COLOR: #0000ff;\n}\n</style>\n"),
              std::string::npos);
    // The hover rule is written by script and the active rule follows in a style block of its own.
    // The order matters, because of rules with equal rank the later one wins.
    EXPECT_NE(css.find("document.writeln('A.linkgroupstyle_9:HOVER {');\n"
                       "document.writeln('  COLOR: #ff0000;');\n"),
              std::string::npos);
    EXPECT_NE(css.find("--></SCRIPT>\n<style type=\"text/css\">\n\nA.linkgroupstyle_9:ACTIVE {\n"
                       "  COLOR: #008000;\n}\n"),
              std::string::npos);

    // Without a class everything is inline; a node without a page gets no address.
    pLink->SetStyleName("");
    pLink->SetMargins(0, 0);
    // An id without an entry in the page names gives an empty address. The inline form is one
    // pixel wider than the rectangle, 121 for 120, and its top margin is the bare 6 now that the
    // gaps are 0.
    pLink->SetLinkId(GUID{});
    EXPECT_EQ(pLink->GetHtml(&m_export),
              "<A style=\"WIDTH: 121px; HEIGHT: 18px; FONT-SIZE: 12px; FONT-FAMILY: Arial; FLOAT: "
              "left; DISPLAY: block; MARGIN-TOP: 6px; TEXT-ALIGN: center; MARGIN-LEFT: 0px; "
              "MARGIN-RIGHT: 0px; PADDING-LEFT: 0px; PADDING-RIGHT: 0px; COLOR: #0000ff; "
              "TEXT-DECORATION: underline; font-weight: 400;\" href=\"\" title=\"\">Garden</A>");

    // In a preview the link only says it does not work.
    m_export.SetPreview(true);
    EXPECT_NE(std::string(pLink->GetHtml(&m_export))
                  .find("href=\"javascript:alert('Sorry.\\nLinks do not work in preview.');\""),
              std::string::npos);
}

// Node names are map text: markup in them shows as text, also in the title of a cut label.
TEST_F(HtmlPageItemsTest, ALinkShowsANodeNameAsText)
{
    // 60 pixels are too narrow for this name, so the label is cut and the title carries the whole
    // name. Both have to be escaped, which is why the searches below cover the entire output.
    CHtmlLink* pLink =
        Link("<b>x</b> & <script>alert(1)</script> and a long tail of words", CRect(0, 0, 60, 24));
    pLink->SetHorizontalTextMargin(3);
    const std::string html = pLink->GetHtml(&m_export).GetString();
    EXPECT_EQ(html.find("<b>"), std::string::npos) << html;
    EXPECT_EQ(html.find("<script>"), std::string::npos) << html;
    EXPECT_NE(html.find("title=\"&lt;b&gt;x&lt;/b&gt; &amp; &lt;script&gt;alert(1)&lt;/script&gt; "
                        "and a long tail of words\""),
              std::string::npos)
        << html;
    EXPECT_EQ(Count(html, "<SPAN style=\"WIDTH: 3px; FLOAT: left; FONT-SIZE: 1px;\">&nbsp;</SPAN>"),
              2);
}

TEST_F(HtmlPageItemsTest, AGroupWritesItsLinksWithOneStyle)
{
    auto* pGroup = Make<CHtmlPageItemGroup>("CPageItemGroupDef", CRect(0, 0, 500, 40));
    // Without a definition and links the group writes nothing, not even an empty division, and has
    // no offset.
    EXPECT_EQ(pGroup->GetHtml(&m_export), "");
    EXPECT_EQ(pGroup->GetItemOffset(), CPoint(0, 0));
    // The first two numbers are the gaps, 10 across and 4 down; they come back as margins in the
    // style rule.
    pGroup->SetChildPosProperties(10, 4, 0, 0, 0, 0, ITEMALIGN_LEFT);
    pGroup->SetChildItemDefinitionObject(Link("", CRect(0, 0, 80, 24)));
    pGroup->CreateNewChildItem(GUID{}, "One");
    pGroup->CreateNewChildItem(GUID{}, "Two");
    // The offset takes back the space above the link text, (24 - 12) / 2 = 6. The bar test shows
    // it shortening the spacer in front of the group.
    EXPECT_EQ(pGroup->GetItemOffset(), CPoint(0, -6));

    const std::string first = pGroup->GetHtml(&m_export).GetString();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(first, match, std::regex("linkgroupstyle_([0-9]+)")));
    // The number is read from the output, as the test does not know how many were used up before.
    const int n = std::stoi(match[1]);
    EXPECT_EQ(Count(first, "<A CLASS=\"" + match.str(0) + "\""), 2);
    const std::string end = "<DIV style=\"FONT-SIZE: 1px; CLEAR: left\">&nbsp;</DIV>";
    // The links float to the left. This last element ends the floating, so what follows starts
    // below the group.
    EXPECT_EQ(first.substr(first.size() - end.size()), end);
    // Read before the next GetHtml, which takes a new number for the class.
    const std::string css = pGroup->GetCss().GetString();
    EXPECT_NE(css.find("MARGIN-RIGHT: 10px;"), std::string::npos);
    EXPECT_NE(css.find("MARGIN-TOP: " + std::to_string((24 - 12) / 2 + 4) + "px;"),
              std::string::npos);
    // Two links but one rule, because the style belongs to the group and not to the single link.
    EXPECT_EQ(Count(css, ":ACTIVE {"), 1);

    // Every page numbers its group anew.
    EXPECT_NE(std::string(pGroup->GetHtml(&m_export))
                  .find("linkgroupstyle_" + std::to_string(n + 1) + "\""),
              std::string::npos);

    // Only the generated links go. The definition stays, so the group can be filled again for
    // another page.
    pGroup->ClearGeneratedItems();
    EXPECT_EQ(pGroup->GetChildItemCount(), 0);
    EXPECT_EQ(pGroup->GetHtml(&m_export), "");
    EXPECT_NE(pGroup->GetChildItemDefinitionObject(), nullptr);
}

TEST_F(HtmlPageItemsTest, ALevelListStylesEachLevelOnce)
{
    auto* pList = Make<CHtmlLevelList>("CLevelListDef", CRect(0, 0, 200, 300));
    EXPECT_EQ(pList->GetHtml(&m_export), "");
    pList->SetFontSize(12);
    pList->SetIndentPerLevel(15);
    const struct
    {
        // Levels count from 0 here and from 1 in the class names, so the items of level 1 are
        // styled by level_2.
        int nLevel;
        const char* pszText;
    } items[] = {{0, "A"}, {1, "A1"}, {2, "A1a"}, {1, "A2"}, {0, "B"}};
    for (const auto& item : items)
        ASSERT_TRUE(pList->CreateNewChildItem(item.nLevel, GUID{}, item.pszText));
    // Places the items by level before they are written; the indentation then shows in the style
    // rules.
    pList->AutoPositionChildItems();

    const std::string html = pList->GetHtml(&m_export).GetString();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(html, match, std::regex("level_1_liststyle_([0-9]+)")));
    const std::string n = match[1];
    const std::string css = pList->GetCss().GetString();
    for (const char* pszLevel : {"1", "2", "3"}) {
        const std::string name = std::string("level_") + pszLevel + "_liststyle_" + n;
        // The pattern ends with the brace straight after the name, so the VISITED, HOVER and
        // ACTIVE rules of the class are not counted.
        EXPECT_EQ(Count(css, "\nA." + name + " {\n"), 1) << name;
    }
    // The rules follow the order of the levels, although the items go from level 2 back to 1 and
    // 0.
    EXPECT_LT(css.find("level_1_"), css.find("level_2_"));
    EXPECT_LT(css.find("level_2_"), css.find("level_3_"));
    // Each link keeps its indentation as its left margin, and is then shown inline.
    EXPECT_NE(css.find("\nA.level_2_liststyle_" + n
                       + " {\n  FONT-SIZE: 12px;\n  FONT-FAMILY: "
                         "Arial;\n  FLOAT: left;\n  DISPLAY: inline;\n"),
              std::string::npos)
        << css;
    // The third level stands two steps in, 2 x 15 = 30.
    EXPECT_NE(css.find("MARGIN-LEFT: 30px;"), std::string::npos);
    EXPECT_EQ(Count(html, "<A CLASS="), 5);

    const std::string again = pList->GetHtml(&m_export).GetString();
    EXPECT_NE(again.find("level_1_liststyle_" + std::to_string(std::stoi(n) + 1)),
              std::string::npos);
}

TEST_F(HtmlPageItemsTest, ABarFramesItsTitleAndContent)
{
    auto* pBar = Make<CHtmlBar>("CBarDef", CRect(0, 0, 800, 60));
    pBar->SetBackgroundColor(RGB(0xff, 0xee, 0xdd));
    // Without a content item the bar is a plain coloured division, its title left out.
    auto* pTitle = Make<CHtmlText>("CTextDef", CRect(0, 0, 200, 20));
    pTitle->SetText("Title", 0);
    pBar->AddChildItem(pTitle);
    // Makes the bar write the 800 pixels of its rectangle. Switched off further down, the WIDTH
    // entry disappears from the outer division.
    pBar->SetExplicitWidth(true);
    EXPECT_EQ(pBar->GetHtml(&m_export), "<DIV style=\"BACKGROUND-COLOR: #ffeedd; HEIGHT: 60px; "
                                        "WIDTH: 800px; CLEAR: both; DISPLAY: block;\"></DIV>");

    // This group is the content item that turns the bar into a frame. Left edge 5 and width 400
    // come back as padding and width, and top edge 25 with the offset of -6 gives the spacer of
    // 19.
    auto* pGroup = Make<CHtmlPageItemGroup>("CPageItemGroupDef", CRect(5, 25, 405, 55));
    pGroup->SetChildPosProperties(10, 4, 0, 0, 0, 0, ITEMALIGN_LEFT);
    pGroup->SetChildItemDefinitionObject(Link("", CRect(0, 0, 80, 24)));
    pGroup->CreateNewChildItem(GUID{}, "One");
    pBar->AddChildItem(pGroup);
    pBar->SetExplicitWidth(false);
    // The rectangle is only 60 high, so the minimum of 90 decides the height that is written.
    pBar->SetMinHeight(90);
    const std::string html = pBar->GetHtml(&m_export).GetString();
    const std::string frame = "<DIV style=\"position: relative; HEIGHT: 90px; CLEAR: both; "
                              "DISPLAY: block; BACKGROUND-COLOR: #ffeedd; BACKGROUND-REPEAT: "
                              "no-repeat\"><DIV style=\"left: 0px;";
    EXPECT_EQ(html.rfind(frame, 0), 0u) << html;
    // The group's offset (0, -6) lifts its spacer.
    EXPECT_NE(
        html.find("<DIV style=\" BACKGROUND-COLOR: #ffeedd; BACKGROUND-REPEAT: no-repeat\">"
                  "<div style=\"HEIGHT: 19px\"><FONT size=\"1px\"></FONT></div>"
                  "<DIV style=\"PADDING-LEFT: 5px; WIDTH: 400px;\"><A CLASS=\"linkgroupstyle_"),
        std::string::npos)
        << html;
    // Three closing tags of 6 characters each make up the 18.
    EXPECT_EQ(html.substr(html.size() - 18), "</DIV></DIV></DIV>");
    // The title writes its style inline, so the bar has no rules besides those of the group.
    EXPECT_EQ(pBar->GetCss(), pGroup->GetCss());

    // Clearing the bar reaches the group inside it.
    pBar->ClearGeneratedItems();
    EXPECT_EQ(pGroup->GetChildItemCount(), 0);
    pBar->AutoPositionChildItems();
    // The rectangle grows from 60 to the minimum of 90 even though the group has no links left.
    EXPECT_EQ(pBar->GetPositionRect().Height(), 90);
}

// The caps of a button picture keep their width; its middle stretches to the button.
TEST_F(HtmlPageItemsTest, AButtonDrawsItsStatesFromThreeSlices)
{
    // An empty label keeps letters off the picture, so the pixels below show the slices alone.
    CHtmlButton* pButton = Button("", CRect(0, 0, 100, 20));
    // State 0 is the normal picture and 2 the pressed one. The returned path is the target inside
    // the site, so the drawn file has to be looked up with SourceOf.
    const CString normal = pButton->RenderStateImage(0, m_export);
    ASSERT_FALSE(normal.IsEmpty());
    EXPECT_EQ(normal.Left(12), "ndfiles/btn_");
    EXPECT_EQ(normal.Right(4), ".png");
    Gdiplus::Bitmap drawn(CStringW(SourceOf(normal).c_str()).GetString());
    ASSERT_EQ(drawn.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(drawn.GetWidth(), 100u);
    const struct
    {
        // The caps keep 10 pixels each and the middle is stretched from 20 to 80, columns 10 to
        // 89. Columns 10, 89 and 90 are left out, as smoothing at the seams could mix colours
        // there.
        int x;
        Gdiplus::ARGB expected;
    } pixels[] = {{0, 0xFFFF0000},  {9, 0xFFFF0000},  {11, 0xFF00C000}, {50, 0xFF00C000},
                  {88, 0xFF00C000}, {91, 0xFF0000FF}, {99, 0xFF0000FF}};
    for (const auto& p : pixels) {
        Gdiplus::Color color;
        drawn.GetPixel(p.x, 10, &color);
        EXPECT_EQ(color.GetValue(), p.expected) << "x " << p.x;
    }
    // No pressed picture: no path, and nothing registered for it.
    const size_t nFiles = m_export.GetExportFiles().size();
    EXPECT_EQ(pButton->RenderStateImage(2, m_export), "");
    EXPECT_EQ(m_export.GetExportFiles().size(), nFiles);
}

TEST_F(HtmlPageItemsTest, AButtonIsAPictureLinkThatSwapsItsStates)
{
    CHtmlButton* pButton = Button("Say \"hello\" to the whole wide world", CRect(0, 0, 100, 20));
    const GUID node = {0x7, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    pButton->SetLinkId(node);
    const_cast<CHtmlExport::PageNames&>(m_export.GetPageNames())[node] = "Hell_01.htm";
    // A CSS margin reads top, right, bottom, left, so the gaps 8 and 3 appear as 3px 8px 0px 0px.
    pButton->SetMargins(8, 3);
    pButton->SetStyleName("buttongroupstyle_1");
    const std::string html = pButton->GetHtml(&m_export).GetString();
    // The four groups catch the picture paths in order: source, mouse over, mouse out and mouse
    // up. No pressed picture is set, so onmousedown gets an empty path.
    const std::regex form(
        "<a href=\"Hell_01.htm\" style=\" FLOAT: LEFT; \"><IMG "
        "CLASS=\"buttongroupstyle_1\" alt=\"Say &quot;hello&quot; to the whole "
        "wide world\" src=\"(ndfiles/btn_[a-z0-9]{4}.png)\" width=\"100\" "
        "align=\"middle\" onclick=\"javascript:window.location.href='Hell_01.htm'\" "
        " onmouseover=\"this.src='(ndfiles/btn_[a-z0-9]{4}.png)'\"  "
        "onmouseout=\"this.src='(ndfiles/btn_[a-z0-9]{4}.png)'\"  "
        "onmousedown=\"this.src=''\"  onmouseup=\"this.src='(ndfiles/"
        "btn_[a-z0-9]{4}.png)'\" ></a>");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(html, match, form)) << html;
    // Leaving the button brings the normal picture back, and releasing the mouse brings the
    // hovered one. The two states get files of their own although the pictures look the same.
    EXPECT_EQ(match[1], match[3]);
    EXPECT_EQ(match[2], match[4]);
    EXPECT_NE(match[1], match[2]);
    EXPECT_EQ(pButton->GetCss(),
              "\nIMG.buttongroupstyle_1 {\n MARGIN: 3px 8px 0px 0px;\n "
              "PADDING-RIGHT: 0px;\n PADDING-LEFT: 0px;\n PADDING-BOTTOM: 0px;\n "
              "PADDING-TOP: 0px;\n BORDER-TOP-STYLE: none;\n "
              "BORDER-RIGHT-STYLE: none;\n BORDER-LEFT-STYLE: none;\n "
              "BORDER-BOTTOM-STYLE: none;\n}\n");

    // In a preview the button only says links do not work, and has no click handler.
    m_export.SetPreview(true);
    const std::string preview = pButton->GetHtml(&m_export).GetString();
    EXPECT_EQ(preview.rfind("<a href=\"javascript:alert('Sorry.\\nLinks do not work in "
                            "preview.');\"",
                            0),
              0u)
        << preview;
    EXPECT_EQ(preview.find("onclick"), std::string::npos);

    // A group of buttons is lifted by its gaps.
    auto* pGroup = Make<CHtmlPageItemGroup>("CPageItemGroupDef", CRect(0, 0, 300, 40));
    pGroup->SetChildPosProperties(10, 5, 0, 0, 0, 0, ITEMALIGN_LEFT);
    pGroup->SetChildItemDefinitionObject(Button("Go", CRect(0, 0, 60, 20)));
    pGroup->CreateNewChildItem(GUID{}, "Go");
    // Both gaps are taken back in full, unlike in a group of links, whose offset comes from the
    // space above the text.
    EXPECT_EQ(pGroup->GetItemOffset(), CPoint(-10, -5));
    EXPECT_NE(std::string(pGroup->GetHtml(&m_export)).find("<IMG CLASS=\"buttongroupstyle_"),
              std::string::npos);
    EXPECT_NE(std::string(pGroup->GetCss()).find(" MARGIN: 5px 10px 0px 0px;\n"),
              std::string::npos);
}

TEST_F(HtmlPageItemsTest, AContentAreaIsATableAsHighAsThreeQuartersOfThePageWidth)
{
    // A table without a link definition: no link class, no locator; the spacer row is the
    // default top margin of 20.
    CFactory bare;
    // Nothing but the content area is registered, so it has no link definition to work with. The
    // factory is declared before the table that uses it, so it is destroyed after it.
    bare.RegisterFactoryClass<CHtmlContentArea>("CContentAreaDef");
    CPOM table(&bare);
    auto* pArea = table.CreateTypedObject<CHtmlContentArea>("CContentAreaDef");
    const struct
    {
        int nPageWidth;
        const char* pszHeight;
    } heights[] = {{800, "600px"}, {1024, "768px"}, {1000, "750px"}};
    // Three quarters of the page width: 1024 gives 768, 1000 gives 750. The rest stays the same,
    // five empty columns of 20% each, as no container supplies objects.
    for (const auto& h : heights) {
        m_export.m_nPageWidth = h.nPageWidth;
        EXPECT_EQ(pArea->GetHtml(&m_export),
                  CString("     <table  style=\"WIDTH: 100%; HEIGHT: ") + h.pszHeight
                      + "; VERTICAL-ALIGN: top;\" border=\"0\" cellpadding=\"0\" "
                        "cellspacing=\"0\">\n<tr style=\"HEIGHT: 20\"><td></td></tr>      <tr>\n"
                        "       <td valign=\"top\">     <table width=\"100%\" border=\"0\" "
                        "cellpadding=\"0\" cellspacing=\"10\" style=\"VERTICAL-ALIGN: top\">\n"
                        "     <tr>\n      <td style=\" WIDTH: 20%\"></td>\n      <td style=\" "
                        "WIDTH: 20%\"></td>\n      <td style=\" WIDTH: 20%\"></td>\n      <td "
                        "style=\" WIDTH: 20%\"></td>\n      <td style=\" WIDTH: 20%\"></td>\n"
                        "     </tr>\n</table>\n</td>\n</tr>\n</table>\n");
    }
    EXPECT_EQ(pArea->GetCss(), "");

    // A tiled picture is written 1200 high whatever its size.
    pArea = Make<CHtmlContentArea>("CContentAreaDef", CRect(0, 0, 600, 400));
    // The test does not write this file; its name alone leads to the address under ndfiles.
    pArea->SetBackgroundImage((m_dir / "tile.png").string().c_str());
    // Placement 1 repeats the picture from the left top, and 0 centres it once. The 1200 belongs
    // to the repeated form; the single picture, which has no file here, comes out 0 high.
    pArea->SetBackgroundImagePlacement(1);
    EXPECT_NE(std::string(pArea->GetHtml(&m_export))
                  .find("background-position: left top; BACKGROUND-IMAGE: url(ndfiles/tile.png); "
                        "BACKGROUND-REPEAT: repeat; WIDTH: 100%; HEIGHT: 1200px;"),
              std::string::npos);
    pArea->SetBackgroundImagePlacement(0);
    EXPECT_NE(std::string(pArea->GetHtml(&m_export))
                  .find("background-position: center top; BACKGROUND-IMAGE: url(ndfiles/tile.png); "
                        "BACKGROUND-REPEAT: no-repeat; WIDTH: 100%; HEIGHT: 0px;"),
              std::string::npos);
}

TEST_F(HtmlPageItemsTest, AContentAreaLaysOutTheNodesObjects)
{
    auto* pArea = Make<CHtmlContentArea>("CContentAreaDef", CRect(0, 0, 600, 400));
    pArea->SetBackgroundColor(RGB(0x10, 0x20, 0x30));
    auto* pContainer =
        m_table.CreateTypedObject<CHtmlExportPageContainer>("CHtmlExportPageContainer");
    // GetHtml takes the objects and their cells from this container, so it is set before the first
    // call.
    m_export.SetPageContainer(pContainer);
    // Puts a note at a column and row, then sets all five cells of that row to span one column and
    // one row. This undoes a wider span set earlier for the same row.
    const auto place = [&](const char* pszText, int nColumn, int nRow) {
        auto* pNote = m_table.CreateTypedObject<CTextNote>("CTextNote");
        pNote->SetText(pszText);
        auto* pEntry = m_table.CreateTypedObject<CExportObjectStruct>("CExportObjectStruct");
        pEntry->m_pObject = pNote;
        pEntry->m_nXPos = nColumn;
        pEntry->m_nYPos = nRow;
        pContainer->GetExportObjects().push_back(pEntry);
        for (int i = 0; i < 5; ++i)
            pContainer->GetRow(nRow)->SetCellRect(i, i, nRow, 1, 1);
    };
    place("One", 2, 0);
    place("Two", 2, 2); // row 1 stays empty

    // Every object in one column: a single column 730 wide with a gap of 10.
    const std::string single = pArea->GetHtml(&m_export).GetString();
    EXPECT_NE(single.find("      <td width=\"730\"></td>\n     </tr>\n  <tr>\n  <td  colspan=\"1\" "
                          "rowspan=\"1\"  align=\"center\">\n<Table width=\"730\">"),
              std::string::npos)
        << single;
    // The row without objects is kept as a blank cell 40 high, so rows 0 and 2 do not move
    // together.
    EXPECT_NE(single.find("  <tr>\n  <td  height=\"40\"  colspan=\"1\" rowspan=\"1\"  "
                          "align=\"center\">&nbsp;  </td>\n</tr>\n"),
              std::string::npos)
        << single;
    // The link class goes to the cells, the background to the flattening.
    const std::string css = pArea->GetCss().GetString();
    std::smatch match;
    // The class number is not known in advance, so it is taken from the styles and compared with
    // the name that GetHtml left in the container.
    ASSERT_TRUE(std::regex_search(css, match, std::regex("A\\.(content_area_link_[0-9]+) \\{")));
    EXPECT_EQ(pContainer->m_linkClassName, match[1].str().c_str());
    EXPECT_NE(single.find("<tr style=\"HEIGHT: 38\"><td></td></tr>"), std::string::npos);

    // Objects in different columns: the five-column grid; a span of two skips a column.
    place("Three", 0, 1);
    // Has to come after place, which resets the cells of the row. The first cell now covers
    // columns 0 and 1.
    pContainer->GetRow(1)->SetCellRect(0, 0, 1, 2, 1);
    const std::string grid = pArea->GetHtml(&m_export).GetString();
    EXPECT_NE(grid.find("      <td style=\" WIDTH: 20%\"></td>\n      <td style=\" WIDTH: "
                        "20%\"></td>\n      <td style=\" WIDTH: 20%\"></td>\n      <td style=\" "
                        "WIDTH: 19%\"></td>\n      <td style=\" WIDTH: 19%\"></td>\n"),
              std::string::npos)
        << grid;
    // The count runs from the wide cell to the end of its row: one cell over two columns and three
    // single ones make 4 instead of 5.
    const size_t nRow1 = grid.find("  <td  colspan=\"2\" align=\"center\">\n<Table width=\"286\"");
    ASSERT_NE(nRow1, std::string::npos) << grid;
    EXPECT_EQ(Count(grid.substr(nRow1, grid.find(" </tr>", nRow1) - nRow1), "  <td "), 4);
    // Row 1 holds an object now, so the blank row is gone.
    EXPECT_EQ(Count(grid, "height=\"40\""), 0);
}

TEST_F(HtmlPageItemsTest, TheLocatorLeadsToThePagesAbove)
{
    auto* pArea = Make<CHtmlContentArea>("CContentAreaDef", CRect(0, 0, 600, 400));
    pArea->SetShowWhereAmILocator(1);
    // The 7 becomes the width of the first SPAN and the 3 the height of the row above the line.
    // The cell height of 17 equals the font size 12 plus the top margin 5.
    pArea->SetWhereAmILocatorOffsetX(7);
    pArea->SetWhereAmILocatorOffsetY(3);
    pArea->SetContentTopMargin(5);
    // Unlike the bare factory above, this one supplies the link definition. Its font also styles
    // the text around the links.
    auto* pLink = dynamic_cast<CHtmlLink*>(pArea->GetLinkDefinitionObject());
    ASSERT_NE(pLink, nullptr);
    pLink->SetFontSize(12);
    const GUID ids[] = {{0x21, 1, 1, {}}, {0x22, 1, 1, {}}, {0x23, 1, 1, {}}};
    auto& names = const_cast<CHtmlExport::PageNames&>(m_export.GetPageNames());
    // Each id gets a page name, because an id without one would leave the address empty.
    names[ids[0]] = "index.htm";
    names[ids[1]] = "Garde_01.htm";
    names[ids[2]] = "Beds_01.htm";
    *pArea->GetWhereAmILocatorLinks() = {{"Home", ids[0]}, {"Garden", ids[1]}, {"Beds", ids[2]}};

    const std::string html = pArea->GetHtml(&m_export).GetString();
    EXPECT_NE(html.find("<tr style=\"HEIGHT: 3\"><td></td></tr><tr><td height=\"17\" "
                        "valign=\"top\" align=\"left\"><SPAN style=\"WIDTH: 7\"></SPAN><SPAN "
                        "style=\"FONT-SIZE: 12px; FONT-FAMILY: Arial; FONT-WEIGHT: 400; COLOR: "
                        "#000000;\"><A CLASS=\"content_area_link_"),
              std::string::npos)
        << html;
    // Separators stand only between the links, so three links have two.
    EXPECT_EQ(Count(html, " :&nbsp;<A CLASS="), 2);
    EXPECT_NE(html.find("href=\"Beds_01.htm\" title=\"\">Beds</A>&nbsp;</SPAN></td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("href=\"Garde_01.htm\""), std::string::npos);
}

// Adds whole pages to the fixture. A generator holds the template page, the page holds its bars
// and content area, and GetHtml on the page writes them as one document.
class HtmlPageTest : public HtmlPageItemsTest
{
protected:
    /// A template of a page with the parts asked for.
    CHtmlPage* Page(bool bTop, bool bLeft, int nTopHeight = 100)
    {
        // Each call starts a new generator, so in a loop no setting of the previous case remains
        // in the template.
        m_pRoot = m_table.CreateTypedObject<CHtmlPageGenerator>("CPageDefinitionGenerator");
        auto* pPage = dynamic_cast<CHtmlPage*>(m_pRoot->CreateNewPageDef());
        if (bTop) {
            CRect rect(0, 0, 800, nTopHeight);
            pPage->CreateNewTopBarDef()->SetPositionRect(rect);
        }
        if (bLeft) {
            CRect rect(0, 0, 150, 300);
            pPage->CreateNewLeftBarDef()->SetPositionRect(rect);
        }
        pPage->CreateNewContentAreaDef();
        // The export has to point at the generator of this page, not at the one from an earlier
        // call.
        m_export.SetPageDefinitionGenerator(m_pRoot);
        return pPage;
    }
    // Null until Page is called, then the latest generator. Tests use it to switch the logo after
    // the page is made.
    CHtmlPageGenerator* m_pRoot = nullptr;
};

TEST_F(HtmlPageTest, TheLeftBarReachesDownToThreeQuartersOfThePageWidth)
{
    const struct
    {
        int nPageWidth;
        bool bTop;
        // The height is three quarters of the page width less the top bar: 800 x 3 / 4 - 100 =
        // 500. Without a top bar 1024 x 3 / 4 = 768 remains.
        int nMinHeight;
    } cases[] = {{800, true, 500}, {1024, false, 768}};
    for (const auto& c : cases) {
        CHtmlPage* pPage = Page(c.bTop, true);
        m_export.m_nPageWidth = c.nPageWidth;
        // Called for its effect on the bars, so the text is dropped: writing the page sets the
        // minimum height and explicit width checked below.
        pPage->GetHtml(&m_export);
        auto* pLeft = dynamic_cast<CHtmlBar*>(pPage->GetLeftBar());
        EXPECT_EQ(pLeft->GetMinHeight(), c.nMinHeight) << c.nPageWidth;
        EXPECT_TRUE(pLeft->HasExplicitWidth());
        if (c.bTop)
            EXPECT_FALSE(dynamic_cast<CHtmlBar*>(pPage->GetTopBar())->HasExplicitWidth());
    }
}

TEST_F(HtmlPageTest, APageIsHeadStylesAndOneTable)
{
    CHtmlPage* pPage = Page(true, false);
    // With the logo off the body tag has no onload handler, which the expected text below relies
    // on.
    m_pRoot->SetIncludeTVLogo(0);
    pPage->SetSiteDescriptionMetaData("Plans & \"ideas\"");
    // Title and description are plain text, so their markup has to reach the head escaped.
    pPage->SetTitle("<b>x</b> & <script>alert(1)</script>");
    const std::string html = pPage->GetHtml(&m_export).GetString();
    EXPECT_EQ(
        html.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                   "<HTML>\n <HEAD>\n<TITLE>&lt;b&gt;x&lt;/b&gt; &amp; "
                   "&lt;script&gt;alert(1)&lt;/script&gt;</TITLE>\n<META http-equiv=\"Content-"
                   "Type\" content=\"text/html; charset=utf-8\">\n<META name=\"description\" "
                   "content=\"Plans &amp; &quot;ideas&quot;\">\n<META name=\"keywords\" "
                   "content=\" \">\n<style type=\"text/css\">",
                   0),
        0u)
        << html;
    EXPECT_NE(
        html.find("</style> </HEAD>\n <script src=\"obj_embed_functions.js\"></script>\n "
                  "<BODY style=\"margin: 0px; HEIGHT: 100%; PADDING: 0px; FONT-FAMILY: "
                  "Arial; \">\n<table id=\"maintable\" cellpadding=\"0\" cellspacing=\"0\" "
                  "style=\"WIDTH: 100%; HEIGHT: 100%;\"><tr><td><DIV style=\"BACKGROUND-COLOR:"),
        std::string::npos)
        << html;
    // Without a left bar the second row is bare.
    EXPECT_NE(html.find("</td></tr><tr><td style=\"WIDTH: 100%; HEIGHT:100%; VERTICAL-ALIGN: top; "
                        "BACKGROUND-COLOR: #ffffff; background-image:url(); background-position: ; "
                        "BACKGROUND-REPEAT: ;\">     <table "),
              std::string::npos)
        << html;
    const std::string end = "    </td>\n   </tr>\n  </table>\n </BODY>\n</HTML>\n";
    EXPECT_EQ(html.substr(html.size() - end.size()), end);
    EXPECT_EQ(html.find("tvlogo"), std::string::npos);

    // With a left bar the top bar spans both columns.
    pPage = Page(true, true);
    const std::string both = pPage->GetHtml(&m_export).GetString();
    // One cell spans both columns above, and the row below begins with the left bar at the 150
    // pixels of its rectangle.
    EXPECT_NE(both.find("<tr><td colspan=\"2\"><DIV"), std::string::npos);
    EXPECT_NE(both.find("<tr style=\"HEIGHT: 100%;\"><td width=\"150\" valign=\"top\" "
                        "style=\"WIDTH: 150px; BACKGROUND-COLOR: #000000;\"><DIV"),
              std::string::npos)
        << both;
}

TEST_F(HtmlPageTest, TheLogoTakesItsColourFromTheContentBackground)
{
    const struct
    {
        COLORREF background;
        // Where no channel is above 127, each one goes up by 20: 100, 0, 127 gives 120, 20, 147.
        // In the other two cases 255 falls to 235, 200 to 180 and 30 to 10, while the 10 stays 10.
        const char* pszColor;
    } cases[] = {{RGB(255, 255, 255), "#ebebeb"},
                 {RGB(0, 0, 0), "#141414"},
                 {RGB(200, 10, 30), "#b40a0a"},
                 {RGB(100, 0, 127), "#781493"}};
    for (const auto& c : cases) {
        CHtmlPage* pPage = Page(false, false);
        m_pRoot->SetIncludeTVLogo(1);
        pPage->GetContentArea()->SetBackgroundColor(c.background);
        const std::string html = pPage->GetHtml(&m_export).GetString();
        // With the logo on, the body calls OnNewSize when it has loaded.
        EXPECT_NE(html.find(" <BODY onload=\"OnNewSize();\"style="), std::string::npos);
        const std::string rules = std::string("A.tvlogolink {\nFONT-SIZE: 10px;\nFONT-FAMILY: "
                                              "Verdana;\nCOLOR: ")
                                  + c.pszColor
                                  + ";\nFONT-WEIGHT: 500;\n}\nA.tvlogolink:VISITED "
                                    "{\nCOLOR: "
                                  + c.pszColor + ";\n}\n</style>";
        EXPECT_NE(html.find(rules), std::string::npos) << c.pszColor;
        EXPECT_NE(html.find("<a class=\"tvlogolink\" href=\"https://www.tarnvale.com/nodara/\" "
                            "target=\"_blank\">Powered By Tarnvale Nodara\n</a>"),
                  std::string::npos);
    }
    // The person's profile can switch the logo off.
    m_app->WriteProfileInt("options", "HTMLIncludeTVLogo", 0);
    // The page is made after the profile entry is written. Neither the link nor its styles may
    // remain, as the search covers the whole text.
    EXPECT_EQ(std::string(Page(false, false)->GetHtml(&m_export)).find("tvlogo"),
              std::string::npos);
}

// The site map's background picture shows only when it is switched on and named.
TEST_F(HtmlPageTest, TheSiteMapPageFramesTheMapPicture)
{
    CHtmlPage* pPage = Page(false, false);
    m_pRoot->SetIncludeTVLogo(0);
    // The size comes back as WIDTH and HEIGHT of an inner frame, which takes the place of the
    // content table.
    pPage->SetSiteMap(true, 640, 480);
    const std::string html = pPage->GetHtml(&m_export).GetString();
    EXPECT_NE(html.find("background-image:url(); background-position: left top; "
                        "BACKGROUND-REPEAT: no-repeat;\"><IFRAME frameborder=\"0\" "
                        "style=\"border-width:0px; margin:0px; \"  WIDTH=\"640\" HEIGHT=\"480\" "
                        "SRC=\"_sitemap.htm\" scrolling=\"no\"></IFRAME>\n    </td>"),
              std::string::npos)
        << html;
    // No picture is named yet, and the empty url must not register a file.
    EXPECT_TRUE(m_export.GetExportFiles().empty());

    CContentAreaDef* pArea = pPage->GetContentArea();
    pArea->SetBackgroundImage((m_dir / "paper.png").string().c_str());
    pArea->SetBackgroundImagePlacement(1);
    // The picture is named but switched off, so the url stays empty; the same page shows it once
    // the switch is on.
    pArea->UseBackgroundImage(0);
    EXPECT_NE(std::string(pPage->GetHtml(&m_export)).find("background-image:url();"),
              std::string::npos);
    pArea->UseBackgroundImage(1);
    EXPECT_NE(std::string(pPage->GetHtml(&m_export))
                  .find("background-image:url(ndfiles/paper.png); background-position: left top; "
                        "BACKGROUND-REPEAT: repeat;"),
              std::string::npos);
}

TEST_F(HtmlPageItemsTest, RelativePicturePathsComeFromThePagesFolder)
{
    auto* pItem = Make<CHtmlPageItem>("CPageItemDef", CRect(0, 0, 10, 10));
    EXPECT_EQ(pItem->GetHtml(&m_export), "");
    const struct
    {
        // Absolute paths pass unchanged, whether they begin with a slash or a drive letter. Only
        // the last case is relative, and it is joined to the folder of the page.
        const char* pszPath;
        const char* pszExpected;
    } cases[] = {
        {"/home/ann/bar.png", "/home/ann/bar.png"},
        {"c:\\pictures\\bar.png", "c:\\pictures\\bar.png"},
        {"bar.png", "bar.png"}, // off a page the folder is empty
    };
    for (const auto& c : cases)
        EXPECT_EQ(pItem->ResolveImagePath(c.pszPath), c.pszExpected) << c.pszPath;
}

} // namespace
