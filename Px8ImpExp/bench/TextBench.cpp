// The text engine and the concrete objects: a text of many lines built, laid out and drawn
// antialiased (the time should grow with the lines, so 1,250, 2,500 and 5,000 lines are run
// and their ratios read), a rich text object of as many lines read from a rich-edit control,
// laid out and drawn, and a 1024 x 768 page of 40 boxes of every look drawn per frame.

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/BoxObject.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/HeadlineTextObject.h>
#include <Px8ImpExp/HyperTextElement.h>
#include <Px8ImpExp/HyperTextObject.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextObject.h>
#include <Px8ImpExp/TextRender.h>
#include <Px8ImpExp/TextTabElement.h>
#include <Vault/POM.h>

#include <afxrichedit.h>
#include <richedit.h>

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Shared by the CPOM objects of these benchmarks. It is held by pointer and not deleted here, so
// no destructor runs for it at exit while something may still refer to it.
CPx8Factory& TextBenchFactory()
{
    static CPx8Factory* pFactory = [] {
        auto* p = new CPx8Factory;
        InitializeFactory(*p);
        return p;
    }();
    return *pFactory;
}

// Creates an object through the factory by the type string of T. The dynamic_cast gives null if
// the object made for that string is not a T, and the callers use the result unchecked.
template <class T> T* TextBenchNew(CPOM& pom)
{
    return dynamic_cast<T*>(pom.CreateObject(T::_GetType(), ID_NULL_OBJECT));
}

/// Lines of a run, a tab, a bold run and, on every fifth line, a hyperlink run.
CText* TextBenchText(CPOM& pom, int lines)
{
    auto* pText = TextBenchNew<CText>(pom);
    for (int i = 0; i < lines; ++i) {
        auto* pLine = TextBenchNew<CTextLine>(pom);
        pText->AddLast(pLine);
        auto* pRun = TextBenchNew<CTextElement>(pom);
        pRun->Init(("Line " + std::to_string(i)).c_str(), "Arial", 16, FW_NORMAL, FALSE, FALSE,
                   RGB(20, 20, 20), 0, 0, 0);
        pLine->AddLast(pRun);
        pLine->AddLast(TextBenchNew<CTextTabElement>(pom));
        auto* pBold = TextBenchNew<CTextElement>(pom);
        pBold->Init("of the long text", "Arial", 16, FW_BOLD, FALSE, FALSE, RGB(0, 0, 160), 0, 0,
                    0);
        pLine->AddLast(pBold);
        if (i % 5 == 0) {
            auto* pLink = TextBenchNew<CHyperTextElement>(pom);
            pLink->Init(" and a link", "Arial", 16, FW_NORMAL, FALSE, TRUE, RGB(0, 0, 255), 0, 0,
                        0);
            pLink->SetHyperTextObject(TextBenchNew<CHyperTextObject>(pom));
            pLine->AddLast(pLink);
        }
    }
    return pText;
}

// The surface is made once, but the CPOM and the text are made anew in each iteration, so building
// the text and tearing it down are part of the measured time.
void BM_TextLayoutAndRender(benchmark::State& state)
{
    CDisplayManager manager;
    CAdvSurface* pSurface = manager.CreateAdvSurface(400, 600, false);
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CPOM pom(&TextBenchFactory());
        CText* pText = TextBenchText(pom, lines);
        // The lines are laid out to 400, the width of the surface, before the link objects are
        // placed and anything is drawn.
        for (CTextLine* p = pText->GetFirst(); p; p = p->m_pNext)
            p->Layout(400);
        pText->PlaceHyperTextObjects(0, 0, 0, pText->GetFirst(), 600);
        pSurface->Fill(nullptr, RGB(255, 255, 255), nullptr);
        CTextRender render;
        // Sets the current position of the DC to the origin before Render receives it.
        MoveToEx(render.GetDC(), 0, 0, nullptr);
        pText->Render(pSurface, render, nullptr, INT_MAX);
        benchmark::DoNotOptimize(pSurface);
    }
    pSurface->Release();
    // Paired with oN at registration, this fits the times to a straight line; a large error in the
    // fit means the cost does not grow in step with the lines.
    state.SetComplexityN(lines);
}
BENCHMARK(BM_TextLayoutAndRender)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_RichTextReadLaidOutAndDrawn(benchmark::State& state)
{
    // The final 0 leaves a platform already set in the environment alone; otherwise Qt runs
    // without a display. It has to be set before the window below is created.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxInitRichEdit2();
    const int lines = static_cast<int>(state.range(0));
    std::string content;
    for (int i = 0; i < lines; ++i)
        content += "Line " + std::to_string(i) + " of a long rich text\r\n";
    HWND hwnd = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_POPUP | ES_MULTILINE, 0, 0, 2000, 400,
                                nullptr, nullptr, nullptr, nullptr);
    CRichEditCtrl edit;
    edit.Attach(hwnd);
    // The limit is raised before the text is set: a rich-edit control starts at 32,767 characters,
    // and 1,250 of these lines already come to 37,640.
    SendMessageA(hwnd, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(content.size() + 1));
    edit.SetWindowText(content.c_str());
    CDisplayManager manager;
    CAdvSurface* pSurface = manager.CreateAdvSurface(400, 300, false);
    // The control is filled once and read in each iteration into a new object, so filling it is
    // not timed but reading it is.
    for (auto _ : state) {
        CPOM pom(&TextBenchFactory());
        auto* pObject = dynamic_cast<CTextObject*>(pom.CreateObject("Text", ID_NULL_OBJECT));
        pObject->SetRect({0, 0, 400, 300});
        pObject->SetFlags(0x131); // framed, with a scroll bar
        pObject->ReadFromRichEdit(&edit);
        pObject->Prepare(nullptr);
        // The offset grows with the text, 10,000 for 1,250 lines and 40,000 for 5,000, so drawing
        // does not start at the top whatever the size.
        pObject->ScrollTo(lines * 8);
        pObject->DrawPlug(pSurface, nullptr, nullptr, nullptr, DRAW_BACKBUFFER);
        benchmark::DoNotOptimize(pSurface);
        // Reports the line count of the object read, so a text cut short shows up beside the
        // times.
        state.counters["lines"] = pObject->GetText()->GetLineCount();
    }
    pSurface->Release();
    // Detach comes first, so the wrapper no longer refers to the window when its destructor runs.
    DestroyWindow(edit.Detach());
    state.SetComplexityN(lines);
}
BENCHMARK(BM_RichTextReadLaidOutAndDrawn)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_PageOfBoxes(benchmark::State& state)
{
    CDisplayManager manager;
    CPOM pom(&TextBenchFactory());
    std::vector<CBoxObject*> boxes;
    // Eight columns 125 apart and five rows 150 apart: the last box, i = 39, spans (885, 610) to
    // (995, 740) and stays inside the page.
    for (int i = 0; i < 40; ++i) {
        auto* pBox = dynamic_cast<CBoxObject*>(pom.CreateObject("Rectangle", ID_NULL_OBJECT));
        const int x = 10 + (i % 8) * 125;
        const int y = 10 + (i / 8) * 150;
        pBox->SetRect({x, y, x + 110, y + 130});
        // The factors keep the channels within a byte: at most 30 * 7 = 210, and 255 - 5 * 39 = 60
        // at the low end.
        pBox->put_Color(RGB(30 * (i % 8), 100, 255 - 5 * i));
        pBox->put_Color2(RGB(255, 200, 5 * i));
        // The remainder of i by 4 picks the look: 0 plain, 1 gradient, 2 turned by 17 to 53
        // degrees, 3 antialiased. Frame widths cycle separately through 1, 2 and 3.
        pBox->put_BackgroundStyle(i % 4 == 1 ? BoxBackgroundGradient : BoxBackgroundSolid);
        pBox->put_FrameWidth(1 + i % 3);
        if (i % 4 == 2)
            pBox->put_Rotate(15.0 + i);
        if (i % 4 == 3)
            pBox->put_Antialiasing(1);
        // Done once before the loop, so the frame time leaves the preparation out.
        pBox->PrepareForScreen(nullptr, nullptr); // makes the gradient strips
        boxes.push_back(pBox);
    }
    CAdvSurface* pPage = manager.CreateAdvSurface(1024, 768, false);
    const RECT all = {0, 0, 1024, 768};
    for (auto _ : state) {
        // The whole page is repainted first, so antialiased edges do not blend with those of the
        // frame before.
        pPage->Fill(nullptr, RGB(120, 120, 120), nullptr);
        for (CBoxObject* pBox : boxes)
            pBox->DrawPlug(pPage, nullptr, &all, nullptr, DRAW_BACKBUFFER);
        benchmark::DoNotOptimize(pPage);
    }
    pPage->Release();
}
BENCHMARK(BM_PageOfBoxes)->Unit(benchmark::kMillisecond);

// The same page with every fifth box a headline: smooth, filled and turned ones.
void BM_PageOfBoxesAndHeadlines(benchmark::State& state)
{
    CDisplayManager manager;
    CPOM pom(&TextBenchFactory());
    // Held by the common base, so one loop draws boxes and headlines through DrawPlug.
    std::vector<CLayoutObject*> objects;
    for (int i = 0; i < 40; ++i) {
        const int x = 10 + (i % 8) * 125;
        const int y = 10 + (i / 8) * 150;
        // Picks 4, 9, 14 up to 39, which makes eight headlines among 32 boxes. Those at 4, 14, 24
        // and 34 are antialiased, and of these 14 and 34 are also turned.
        if (i % 5 == 4) {
            auto* pHeadline = dynamic_cast<CHeadlineTextObject*>(
                pom.CreateObject("HeadlineText", ID_NULL_OBJECT));
            // A band 50 high in the middle of the 130-high cell, with 40 free above and below.
            pHeadline->SetRect({x, y + 40, x + 110, y + 90});
            BSTR text = SysAllocString(u"Title");
            pHeadline->put_Text(text);
            SysFreeString(text);
            pHeadline->put_TextColor(RGB(20, 20, 5 * i));
            pHeadline->put_Antialiasing(i % 10 == 4 ? 1 : 0);
            if (i % 20 == 14)
                pHeadline->put_Rotate(20.0);
            objects.push_back(pHeadline);
            continue;
        }
        auto* pBox = dynamic_cast<CBoxObject*>(pom.CreateObject("Rectangle", ID_NULL_OBJECT));
        pBox->SetRect({x, y, x + 110, y + 130});
        pBox->put_Color(RGB(30 * (i % 8), 100, 255 - 5 * i));
        pBox->put_Color2(RGB(255, 200, 5 * i));
        pBox->put_BackgroundStyle(i % 4 == 1 ? BoxBackgroundGradient : BoxBackgroundSolid);
        pBox->put_FrameWidth(1 + i % 3);
        if (i % 4 == 2)
            pBox->put_Rotate(15.0 + i);
        if (i % 4 == 3)
            pBox->put_Antialiasing(1);
        pBox->PrepareForScreen(nullptr, nullptr);
        objects.push_back(pBox);
    }
    CAdvSurface* pPage = manager.CreateAdvSurface(1024, 768, false);
    const RECT all = {0, 0, 1024, 768};
    for (auto _ : state) {
        pPage->Fill(nullptr, RGB(120, 120, 120), nullptr);
        for (CLayoutObject* p : objects)
            p->DrawPlug(pPage, nullptr, &all, nullptr, DRAW_BACKBUFFER);
        benchmark::DoNotOptimize(pPage);
    }
    pPage->Release();
}
BENCHMARK(BM_PageOfBoxesAndHeadlines)->Unit(benchmark::kMillisecond);

} // namespace
