// Text layout and drawing: tab widths, alignment, script runs, opaque line backgrounds,
// antialiased rendering and the placing of hyperlink areas.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/FontsPool.h>
#include <Px8ImpExp/HyperTextElement.h>
#include <Px8ImpExp/HyperTextObject.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextRender.h>
#include <Px8ImpExp/TextTabElement.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// Maps colours as a view does: the transparent key to its substitute.
class CTextLayoutTestView : public CPx8View
{
public:
    CPx8Document* GetDocument() override { return nullptr; }
    long MapColor(DWORD* pDest, const DWORD* pSource, int count, int) override
    {
        // 0xFF00FF becomes 0xFE00FE, one step away in red and blue; other colours pass through
        // unchanged.
        for (int i = 0; i < count; ++i)
            pDest[i] = pSource[i] == 0xFF00FF ? 0xFE00FE : pSource[i];
        return S_OK;
    }
};

// Fixture that builds a text bottom up: New creates an object through the document, AddLine
// appends a line to a text, and AddRun, AddTab and AddLink append elements to a line. Nothing is
// measured until a test calls Layout or Measure.
class TextLayoutTest : public px8test::PresentationTest
{
protected:
    TextLayoutTest()
        : m_manager(std::make_unique<CDisplayManager>())
    {
        // The classes are registered before the first New, because CreateObject is asked for them
        // by type.
        m_factory.RegisterComFactoryClass<CHyperTextObject>(CHyperTextObject::kKindId);
        m_factory.RegisterPlainFactoryClass<CText>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextLine>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextElement>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextTabElement>(GUID{});
        m_factory.RegisterPlainFactoryClass<CHyperTextElement>(GUID{});
        MakeDocument();
        m_pText = New<CText>();
    }
    template <class T> T* New()
    {
        // The cast yields null if the created object is not a T, and the callers use the result
        // unchecked.
        return dynamic_cast<T*>(m_pDocument->GetPOM()->CreateObject(T::_GetType(), ID_NULL_OBJECT));
    }
    CTextLine* AddLine(CText* pText)
    {
        CTextLine* pLine = New<CTextLine>();
        pText->AddLast(pLine);
        return pLine;
    }
    template <class T = CTextElement>
    T* AddRun(CTextLine* pLine, const char* pszText, int height = 16, COLORREF color = 0,
              BYTE script = CTextElement::kNormal)
    {
        T* pRun = New<T>();
        // The run gets its text and font before it joins the line, so the line does not hold an
        // unfinished run.
        pRun->Init(pszText, "Arial", height, FW_NORMAL, FALSE, FALSE, color, 0, 0, script);
        pLine->AddLast(pRun);
        return pRun;
    }
    CTextTabElement* AddTab(CTextLine* pLine)
    {
        auto* pTab = New<CTextTabElement>();
        pLine->AddLast(pTab);
        return pTab;
    }
    CHyperTextElement* AddLink(CTextLine* pLine, const char* pszText)
    {
        auto* pLink = AddRun<CHyperTextElement>(pLine, pszText);
        // The link run gets an object of its own, whose rectangle PlaceHyperTextObjects later
        // sets.
        pLink->SetHyperTextObject(New<CHyperTextObject>());
        return pLink;
    }
    // Measures the text with GDI directly, independently of the text classes, to give the expected
    // widths.
    static int TextWidth(const char* pszText, int height)
    {
        HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        // A negative height asks GDI for the character height instead of the cell height, so
        // callers pass 16 for a font of height -16.
        HFONT font = CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32A(dc, pszText, static_cast<int>(std::strlen(pszText)), &size);
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        return size.cx;
    }

    std::unique_ptr<CDisplayManager> m_manager;
    CText* m_pText = nullptr;
};

} // namespace

TEST_F(TextLayoutTest, TabsReachTheNextStop)
{
    CTextLine* pLine = AddLine(m_pText);
    CTextTabElement* pTab = AddTab(pLine);
    // The default stops lie 64 apart up to 640. From x = 10 the tab fills 64 - 10 = 54; at x = 64
    // it moves on to 128 instead of giving 0. At or past the last stop no width is left.
    const std::pair<int, int> cases[] = {{10, 54}, {0, 64}, {64, 64}, {639, 1}, {640, 0}, {700, 0}};
    for (auto [x, width] : cases) {
        EXPECT_EQ(pTab->Measure(nullptr, x), width) << x;
        EXPECT_EQ(pTab->GetWidth(), width) << "kept for drawing";
    }
}

TEST_F(TextLayoutTest, AlignmentGivesTheLineOffset)
{
    struct Case
    {
        short stop; // a single tab as wide as the stop is the whole line
        WORD alignment;
        // The line is laid out in a width of 100: right gives 100 - 30 = 70 and centre (100 - 30)
        // / 2 = 35. For the stop at 101, -1 / 2 is truncated to 0, while right alignment lets the
        // offset go negative: 100 - 120 = -20. The order matters, as alignment 7 expects the 35
        // left by the case before it.
        int expected;
    } const cases[] = {
        {30, CTextLine::kAlignLeft, 0},    {30, CTextLine::kAlignRight, 70},
        {30, CTextLine::kAlignCenter, 35}, {30, 7, 35}, // unknown alignments keep the offset
        {101, CTextLine::kAlignCenter, 0}, {120, CTextLine::kAlignRight, -20},
    };
    CTextLine* pLine = AddLine(m_pText);
    AddTab(pLine);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stop) + "/" + std::to_string(c.alignment));
        // The stop must be set before Layout, which measures the tab anew and derives the offset
        // from its width.
        m_pText->SetTabStops({c.stop});
        pLine->SetAlignment(c.alignment);
        pLine->Layout(100);
        EXPECT_EQ(pLine->GetXOffset(), c.expected);
    }
}

TEST_F(TextLayoutTest, LineMetricsComeFromTheLargestRun)
{
    CTextLine* pLine = AddLine(m_pText);
    // The ascent and descent of 50 must vanish, as Layout works them out afresh from the runs,
    // while the spacing of 3 is an input that it keeps.
    pLine->SetMetrics(50, 50, 3);
    pLine->Layout(200);
    EXPECT_EQ(pLine->GetAscent(), 0);
    EXPECT_EQ(pLine->GetDescent(), 0);
    EXPECT_EQ(pLine->GetHeight(), 3) << "an empty line keeps only its spacing";

    CTextElement* pSmall = AddRun(pLine, "a", 12);
    CTextElement* pLarge = AddRun(pLine, "B", 24);
    // A superscript beside a larger run must not make the line any taller.
    AddRun(pLine, "x", 16, 0, CTextElement::kSuperscript);
    pLine->Layout(200);
    EXPECT_EQ(pLine->GetAscent(), pLarge->GetAscent());
    EXPECT_EQ(pLine->GetDescent(), std::max(pSmall->GetDescent(), pLarge->GetDescent()));
    // The height is ascent plus descent plus spacing, here with both font measures from the 24
    // run.
    EXPECT_EQ(pLine->GetHeight(), pLarge->GetAscent() + pLarge->GetDescent() + 3);
}

TEST_F(TextLayoutTest, ScriptRunsAreSmallerAndOffset)
{
    struct Case
    {
        int height;
        BYTE script;
        int fontHeight; // 0: no derived font
        // Offsets follow y growing downwards: a subscript of height 16 sits 1 lower, a superscript
        // 5 higher. At height 10 the subscript's offset comes to 0, though it still gets a smaller
        // font.
        int offset;
    } const cases[] = {
        {16, CTextElement::kNormal, 0, 0},
        {16, CTextElement::kSubscript, -10, 1},
        {16, CTextElement::kSuperscript, -10, -5},
        {10, CTextElement::kSubscript, -6, 0},
    };
    CTextLine* pLine = AddLine(m_pText);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + "/" + std::to_string(c.script));
        CTextElement* pRun = AddRun(pLine, "Wide", c.height, 0, c.script);
        EXPECT_EQ(pRun->GetBaselineOffset(), c.offset);
        // Returns null for a normal run; otherwise the caller owns the font and has to delete it.
        HFONT font = pRun->MakeScriptFont();
        EXPECT_EQ(font != nullptr, c.fontHeight != 0);
        if (font) {
            LOGFONTA lf{};
            GetObjectA(font, sizeof(lf), &lf);
            EXPECT_EQ(lf.lfHeight, c.fontHeight);
            DeleteObject(font);
        }
        HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        const int width = pRun->Measure(dc, 0);
        DeleteDC(dc);
        // TextWidth negates the height itself, so the font height -10 is passed as 10. Without a
        // derived font the run's own height counts.
        EXPECT_EQ(width, TextWidth("Wide", c.fontHeight ? -c.fontHeight : c.height));
        // Only the width comes from the smaller font; the ascent stays that of the full one, so a
        // script run takes part in the line metrics at its nominal size.
        EXPECT_EQ(pRun->GetAscent(), pRun->GetFontElement()->GetAscent()) << "the full font";
    }
}

TEST_F(TextLayoutTest, OpaqueLinesAreFilledToTheRightEdge)
{
    CTextLine* pFirst = AddLine(m_pText);
    AddRun(pFirst, "Hello", 16, RGB(0, 0, 0));
    pFirst->SetAlignment(CTextLine::kAlignRight);
    CTextLine* pSecond = AddLine(m_pText);
    AddRun(pSecond, "x", 16);
    // The lines are laid out for a width of 150 on a surface 200 wide, which leaves room to the
    // right of the text area for checking the fill.
    pFirst->Layout(150);
    pSecond->Layout(150);
    const int lineHeight = pFirst->GetHeight();

    Held<CAdvSurface> surface(m_manager->CreateAdvSurface(200, 60, false));
    surface.p->Fill(nullptr, RGB(255, 255, 255), nullptr);
    {
        // The inner scope ends the device context before the surface is saved and its pixels are
        // read.
        CSurfaceDC dc(surface.p, nullptr);
        HBRUSH brush = CreateSolidBrush(RGB(255, 255, 0));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(255, 255, 0));
        // Draw takes its origin from the current position, so this puts the top left corner of the
        // text at (10, 5).
        MoveToEx(dc, 10, 5, nullptr);
        m_pText->Draw(dc, nullptr, 1000);
        POINT end{};
        GetCurrentPositionEx(dc, &end);
        // Drawing hands back the current position at the left edge, below the last line: x is 10
        // again and y has grown by both line heights.
        EXPECT_EQ(end.x, 10);
        EXPECT_EQ(end.y, 5 + 2 * lineHeight);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }
    EXPECT_TRUE(surfacepng::Save(surface.p, PX8_GALLERY_DIR "/text-lines-opaque.png", 3));
    // Pixels keep red in the high byte, unlike COLORREF, where RGB(255, 255, 0) is 0x00FFFF. The
    // mask drops the top byte, which carries no colour.
    const DWORD yellow = 0xFFFF00;
    // The right-aligned line spans x = 10 to 160 with its text at the far end, so x = 12 lies in
    // the empty part before it.
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 12, 8) & 0xFFFFFF, yellow) << "the indentation";
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 199, 8) & 0xFFFFFF, yellow) << "past the text";
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 199, 5 + lineHeight + 5) & 0xFFFFFF, yellow);
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 100, 5 + 2 * lineHeight + 4) & 0xFFFFFF, 0xFFFFFFu)
        << "below the last line";
}

TEST_F(TextLayoutTest, RenderingDrawsAntialiasedLinesUpToTheLimit)
{
    const char* lines[] = {"First line", "Second, in red", "Third"};
    for (const char* text : lines) {
        CTextLine* pLine = AddLine(m_pText);
        AddRun(pLine, text, 20, text[0] == 'S' ? RGB(200, 0, 0) : RGB(0, 0, 0));
        pLine->Layout(200);
    }
    CTextLayoutTestView view;
    // Mapping the colours comes before rendering, since it sets the colours that the runs are
    // displayed in.
    m_pText->MapColors(&view);
    const int lineHeight = m_pText->GetFirst()->GetHeight();

    const auto render = [&](int yLimit) {
        // Three lines plus 5 pixels above and below; the text starts at (5, 5).
        CAdvSurface* surface = m_manager->CreateAdvSurface(200, 3 * lineHeight + 10, false);
        surface->Fill(nullptr, RGB(255, 255, 255), nullptr);
        CTextRender renderer;
        MoveToEx(renderer.GetDC(), 5, 5, nullptr);
        m_pText->Render(surface, renderer, nullptr, yLimit);
        return surface;
    };
    // Counts the rows from top up to, but not including, bottom that hold at least one pixel that
    // is not white. The break counts a row once, however much ink it has.
    const auto inkRows = [&](CAdvSurface* surface, int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x)
                if ((SurfaceFixture::Pixel(surface, x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    ++rows;
                    break;
                }
        return rows;
    };
    Held<CAdvSurface> all(render(1000));
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(inkRows(all.p, 5 + i * lineHeight, 5 + (i + 1) * lineHeight), 5) << i;
    EXPECT_TRUE(surfacepng::Save(all.p, PX8_GALLERY_DIR "/text-lines-rendered.png", 3));

    // The first line ends below 10, so drawing stops after it.
    Held<CAdvSurface> first(render(10));
    // A limit of 10 leaves only rows 5 to 9 above it, so more than five inked rows prove that a
    // line once begun is drawn whole and not clipped at the limit.
    EXPECT_GT(inkRows(first.p, 5, 5 + lineHeight), 5);
    EXPECT_EQ(inkRows(first.p, 5 + lineHeight, 5 + 3 * lineHeight), 0);
}

TEST_F(TextLayoutTest, MappedColoursAvoidTheTransparentKey)
{
    CTextLine* pLine = AddLine(m_pText);
    CTextElement* pKeyed = AddRun(pLine, "k", 16, 0xFF00FF);
    CTextElement* pPlain = AddRun(pLine, "p", 16, 0x123456);
    CTextLayoutTestView view;
    m_pText->MapColors(&view);
    // Mapping changes the display colour only; the run's own colour keeps the key, so mapping can
    // be repeated from the original value.
    EXPECT_EQ(pKeyed->GetDisplayColor(), 0xFE00FEu);
    EXPECT_EQ(pKeyed->GetColor(), 0xFF00FFu);
    EXPECT_EQ(pPlain->GetDisplayColor(), 0x123456u);
}

TEST_F(TextLayoutTest, HyperlinkAreasFollowTheShownLines)
{
    // Four lines, each with a link after some text; the text shows two and a half lines.
    std::vector<CHyperTextElement*> links;
    for (int i = 0; i < 4; ++i) {
        CTextLine* pLine = AddLine(m_pText);
        AddRun(pLine, "see ");
        links.push_back(AddLink(pLine, "here"));
        pLine->Layout(300);
    }
    const int height = m_pText->GetFirst()->GetHeight();
    CTextLine* pSecond = m_pText->GetFirst()->m_pNext;

    // The rectangle is relative to the top of the line passed in. links[2] is on the third line,
    // so measured from the second its top starts one line height down.
    const RECT rect = links[2]->GetRect(pSecond);
    EXPECT_EQ(rect.left, TextWidth("see ", 16));
    EXPECT_EQ(rect.right - rect.left, TextWidth("here", 16));
    EXPECT_EQ(links[2]->GetWidthCache(), TextWidth("here", 16));
    // The run's top is the line's baseline less the run's own ascent, so a smaller run would begin
    // below the top of its line. The bottom is that of the line.
    EXPECT_EQ(rect.top, height + m_pText->GetFirst()->GetAscent() - links[2]->GetAscent());
    EXPECT_EQ(rect.bottom, 2 * height);

    // The text is placed at (100, 50) with the second line as the first one shown. The fourth line
    // starts at 2 * height, inside the 2.5 line heights, so its link is placed although the line
    // is cut off.
    m_pText->PlaceHyperTextObjects(0, 100, 50, pSecond, 2 * height + height / 2);
    const auto hidden = [](const RECT& r) {
        return r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1;
    };
    const auto rectOf = [&](int i) { return links[i]->GetHyperTextObject()->GetRect(); };
    EXPECT_TRUE(hidden(rectOf(0))) << "above the shown lines";
    EXPECT_EQ(rectOf(1).left, 100 + TextWidth("see ", 16));
    EXPECT_EQ(rectOf(1).top, 50 + links[1]->GetRect(pSecond).top);
    EXPECT_EQ(rectOf(3).top, 50 + 2 * height) << "the line across the bottom edge is placed";
    // Placing again also resets links that were placed before: the fourth line now starts exactly
    // at the limit, which counts as outside.
    m_pText->PlaceHyperTextObjects(0, 0, 0, pSecond, 2 * height);
    EXPECT_TRUE(hidden(rectOf(3))) << "a line starting at the edge is not";

    m_pText->UnLink(pSecond);
    EXPECT_TRUE(hidden(links[1]->GetRect(nullptr))) << "a line in no text";
    // The line goes back into the text, now as its last line, so that it does not stay behind
    // without an owner.
    m_pText->AddLast(pSecond);
}
