// Data sources on the clipboard and in drags, data objects reading them, and drop targets,
// between two of our windows.

#include <afxole.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

HGLOBAL Text(const char* text)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(h)), text);
    GlobalUnlock(h);
    return h;
}

std::string Read(HGLOBAL h)
{
    std::string s(static_cast<const char*>(GlobalLock(h)));
    GlobalUnlock(h);
    return s;
}

class CountingSource : public COleDataSource
{
public:
    explicit CountingSource(bool* pDeleted)
        : m_pDeleted(pDeleted)
    {}
    ~CountingSource() override { *m_pDeleted = true; }

    BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) override
    {
        ++m_rendered;
        if (lpFormatEtc->cfFormat != RegisterClipboardFormat("Nodara OleTest"))
            return FALSE;
        *phGlobal = Text("late");
        return TRUE;
    }

    int m_rendered = 0;

private:
    bool* m_pDeleted;
};

TEST(OleDataSource, ClipboardCarriesCachedAndDelayedFormats)
{
    const auto late = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Nodara OleTest"));
    bool deleted = false;
    auto* source = new CountingSource(&deleted);
    source->CacheGlobalData(CF_TEXT, Text("cached"));
    source->DelayRenderData(late);
    source->SetClipboard(); // the clipboard owns it from here on
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), source);

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_TRUE(data.IsDataAvailable(CF_TEXT));
    EXPECT_TRUE(data.IsDataAvailable(late));
    EXPECT_FALSE(data.IsDataAvailable(CF_HDROP));
    HGLOBAL text = data.GetGlobalData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Read(text), "cached");
    GlobalFree(text);
    EXPECT_EQ(source->m_rendered, 0);
    HGLOBAL first = data.GetGlobalData(late);
    HGLOBAL second = data.GetGlobalData(late);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Read(first), "late");
    EXPECT_EQ(Read(second), "late");
    GlobalFree(first);
    GlobalFree(second);
    EXPECT_EQ(source->m_rendered, 1); // the clipboard keeps what its owner rendered

    CFile* file = data.GetFileData(CF_TEXT);
    ASSERT_NE(file, nullptr);
    char buf[16] = {};
    EXPECT_EQ(file->Read(buf, sizeof buf), 7u);
    EXPECT_STREQ(buf, "cached");
    delete file;
    EXPECT_EQ(data.GetFileData(CF_HDROP), nullptr);

    std::vector<CLIPFORMAT> formats;
    data.BeginEnumFormats();
    FORMATETC fe;
    while (data.GetNextFormat(&fe))
        formats.push_back(fe.cfFormat);
    EXPECT_NE(std::find(formats.begin(), formats.end(), CF_TEXT), formats.end());
    EXPECT_NE(std::find(formats.begin(), formats.end(), late), formats.end());
    data.Release();

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard(); // the clipboard lets the source go
    CloseClipboard();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
}

// Records the events with client points; copies, and takes the drop through OnDrop.
class RecordingTarget : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* pData, DWORD, CPoint point) override
    {
        Log("enter", point);
        return pData->IsDataAvailable(CF_TEXT) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint point) override
    {
        Log("over", point);
        return DROPEFFECT_MOVE;
    }
    void OnDragLeave(CWnd*) override { m_log.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT effect, CPoint point) override
    {
        Log("drop", point);
        HGLOBAL h = pData->GetGlobalData(CF_TEXT);
        m_dropped = h ? Read(h) : "";
        GlobalFree(h);
        m_effect = effect;
        return TRUE;
    }

    std::vector<std::string> m_log;
    std::string m_dropped;
    DROPEFFECT m_effect = 0;

private:
    void Log(const char* what, CPoint p)
    {
        m_log.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

// Gives the next step of the person's input each time the drag looks at the input, so the drag
// sees it as it happens.
class ScriptedSource : public COleDropSource
{
public:
    BOOL OnBeginDrag(CWnd* pWnd) override
    {
        Step();
        return COleDropSource::OnBeginDrag(pWnd);
    }
    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override
    {
        Step();
        return COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
    }

    std::deque<std::function<void()>> m_script;

private:
    void Step()
    {
        if (m_script.empty())
            return;
        auto step = std::move(m_script.front());
        m_script.pop_front();
        step();
    }
};

struct DragRun
{
    COleDataSource* m_pSource = nullptr;
    ScriptedSource m_dropSource;
    DROPEFFECT m_result = 0xFFFF;
};

DragRun* g_run = nullptr;

LRESULT CALLBACK DragProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONDOWN && g_run && GetWindowLongPtr(h, GWLP_USERDATA) == 1) {
        g_run->m_result = g_run->m_pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr,
                                                       &g_run->m_dropSource);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

class OleDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DragProc;
            wc.lpszClassName = "NodaraOleTestDrag";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        m_a = CreateWindowEx(0, "NodaraOleTestDrag", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                             nullptr, nullptr, nullptr, nullptr);
        m_b = CreateWindowEx(0, "NodaraOleTestDrag", "", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200,
                             nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(m_a, GWLP_USERDATA, 1);
        platform::PumpMessages();
        m_source.CacheGlobalData(CF_TEXT, Text("dragged"));
        m_run.m_pSource = &m_source;
        g_run = &m_run;
    }
    void TearDown() override
    {
        g_run = nullptr;
        DestroyWindow(m_a);
        DestroyWindow(m_b);
        platform::ResetTestKeyState();
        platform::PumpMessages();
    }

    // Presses in A at (20, 20), leaves the start rectangle, goes to (x, y) in B and lets go.
    void DragTo(int x, int y)
    {
        m_run.m_dropSource.m_script = {Move(m_a, 40, 40), Move(m_b, x, y), [this, x, y] {
                                           platform::SendTestMouse(
                                               m_b, platform::TestMouse::Release,
                                               platform::TestButton::Left, x, y);
                                       }};
        platform::SendTestMouse(m_a, platform::TestMouse::Press, platform::TestButton::Left, 20,
                                20);
        platform::PumpMessages();
    }
    std::function<void()> Move(HWND h, int x, int y)
    {
        return [=] {
            platform::SendTestMouse(h, platform::TestMouse::Move, platform::TestButton::None, x, y);
        };
    }

    HWND m_a = nullptr;
    HWND m_b = nullptr;
    COleDataSource m_source;
    DragRun m_run;
};

TEST_F(OleDragTest, DropReachesTheTargetInItsClientCoordinates)
{
    RecordingTarget target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_b)));
    EXPECT_FALSE(target.Register(CWnd::FromHandle(m_a))); // one window per target
    DragTo(50, 60);
    // The drop asks OnDragOver once more for the final effect.
    const std::vector<std::string> expected = {"enter 50,60", "over 50,60", "drop 50,60"};
    EXPECT_EQ(target.m_log, expected);
    EXPECT_EQ(target.m_dropped, "dragged");
    EXPECT_EQ(target.m_effect, DWORD(DROPEFFECT_MOVE));
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_MOVE));
}

TEST_F(OleDragTest, PlainTargetAcceptsNothing)
{
    COleDropTarget target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_b)));
    DragTo(50, 60);
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_NONE));
}

TEST_F(OleDragTest, OnDropExAnswerSkipsOnDrop)
{
    class ExTarget : public RecordingTarget
    {
    public:
        DROPEFFECT OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT list, CPoint) override
        {
            m_list = list;
            return DROPEFFECT_COPY;
        }
        DROPEFFECT m_list = 0;
    } target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_b)));
    DragTo(5, 5);
    EXPECT_TRUE(target.m_dropped.empty());
    EXPECT_EQ(target.m_list, DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_COPY));
}

TEST_F(OleDragTest, ReleaseInsideTheStartRectangleStartsNoDrag)
{
    RecordingTarget target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_b)));
    m_run.m_dropSource.m_script = {[this] {
        platform::SendTestMouse(m_a, platform::TestMouse::Release, platform::TestButton::Left, 20,
                                20);
    }};
    platform::SendTestMouse(m_a, platform::TestMouse::Press, platform::TestButton::Left, 20, 20);
    platform::PumpMessages();
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_NONE));
    EXPECT_TRUE(target.m_log.empty());
}

} // namespace
