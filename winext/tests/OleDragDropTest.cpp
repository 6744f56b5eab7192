#include <winext/DropTargetIcon.h>
#include <winext/EOleDataSource.h>
#include <winext/EOleDropTarget.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EOleDataSource, TheDropFileBlockFitsItsPath)
{
    for (const size_t length : {1u, 258u, 259u, 1000u}) {
        SCOPED_TRACE(length);
        const std::string path = "/" + std::string(length - 1, 'p');
        HGLOBAL block = EOleDataSource::CreateDropFileHandle(path.c_str());
        ASSERT_NE(block, nullptr);
        EXPECT_GE(GlobalSize(block), sizeof(DROPFILES) + length + 2);
        auto* header = static_cast<DROPFILES*>(GlobalLock(block));
        EXPECT_EQ(header->pFiles, sizeof(DROPFILES));
        EXPECT_FALSE(header->fWide);
        GlobalUnlock(block);
        HDROP drop = static_cast<HDROP>(block);
        EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 1u);
        std::string read(length + 1, '\0');
        EXPECT_EQ(DragQueryFileA(drop, 0, read.data(), static_cast<UINT>(read.size())), length);
        EXPECT_STREQ(read.c_str(), path.c_str());
        GlobalFree(block);
    }
    EXPECT_EQ(EOleDataSource::CreateDropFileHandle(nullptr), nullptr);
}

// A window class that takes its own drag events.
class PluggedWnd : public CWnd, public EOleDropTargetPlug
{
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        return DROPEFFECT_LINK;
    }
    void OnDragLeave(CWnd*) override { ++m_leaves; }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) override { return TRUE; }

    int m_leaves = 0;
};

HWND MakeWindow()
{
    return CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 30, 30, nullptr, nullptr, nullptr, nullptr);
}

TEST(EOleDropTarget, APluggedWindowGetsItsOwnEvents)
{
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    PluggedWnd plugged;
    plugged.Attach(MakeWindow());
    CWnd plain;
    plain.Attach(MakeWindow());
    {
        EOleDropTarget pluggedTarget, plainTarget;
        EXPECT_TRUE(pluggedTarget.Register(&plugged));
        EXPECT_EQ(pluggedTarget.GetPlug(), static_cast<EOleDropTargetPlug*>(&plugged));
        EXPECT_TRUE(plainTarget.Register(&plain));
        EXPECT_EQ(plainTarget.GetPlug(), nullptr);

        COleDataObject data;
        EXPECT_EQ(pluggedTarget.OnDragEnter(&plugged, &data, 0, CPoint(1, 1)),
                  static_cast<DROPEFFECT>(DROPEFFECT_LINK));
        EXPECT_EQ(pluggedTarget.OnDragOver(&plugged, &data, 0, CPoint(1, 1)),
                  static_cast<DROPEFFECT>(DROPEFFECT_COPY));
        // The plug keeps the default: the drop is left to OnDrop.
        EXPECT_EQ(
            pluggedTarget.OnDropEx(&plugged, &data, DROPEFFECT_COPY, DROPEFFECT_COPY, CPoint(1, 1)),
            static_cast<DROPEFFECT>(-1));
        EXPECT_TRUE(pluggedTarget.OnDrop(&plugged, &data, DROPEFFECT_COPY, CPoint(1, 1)));
        pluggedTarget.OnDragLeave(&plugged);
        EXPECT_EQ(plugged.m_leaves, 1);

        // Windows other than views accept nothing from the framework.
        EXPECT_EQ(plainTarget.OnDragEnter(&plain, &data, 0, CPoint(1, 1)),
                  static_cast<DROPEFFECT>(DROPEFFECT_NONE));
        EXPECT_FALSE(plainTarget.OnDrop(&plain, &data, DROPEFFECT_COPY, CPoint(1, 1)));
    }
    DestroyWindow(plugged.Detach());
    DestroyWindow(plain.Detach());
    OleUninitialize();
}

TEST(CDropTargetIcon, AcceptsMovesAndDrawsItsIcon)
{
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    HWND parent = MakeWindow();
    HWND button = CreateWindowA("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 32, 32,
                                parent, nullptr, nullptr, nullptr);
    {
        CDropTargetIcon icon;
        ASSERT_TRUE(icon.SubclassWindow(button));
        COleDataObject data;
        EXPECT_EQ(icon.OnDragEnter(&icon, &data, 0, CPoint()),
                  static_cast<DROPEFFECT>(DROPEFFECT_MOVE));
        EXPECT_EQ(icon.OnDrop(&icon, &data, DROPEFFECT_MOVE, CPoint()), 2);

        // A 2 x 2 red icon drawn at the item's corner.
        BYTE andMask[8] = {};
        DWORD colour[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
        HBITMAP colourBitmap = CreateBitmap(2, 2, 1, 32, colour);
        HBITMAP maskBitmap = CreateBitmap(2, 2, 1, 1, andMask);
        ICONINFO info{TRUE, 0, 0, maskBitmap, colourBitmap};
        icon.SetIcon(CreateIconIndirect(&info));
        DeleteObject(colourBitmap);
        DeleteObject(maskBitmap);

        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP canvas = CreateCompatibleBitmap(GetDC(nullptr), 4, 4);
        HGDIOBJ old = SelectObject(dc, canvas);
        RECT all{0, 0, 4, 4};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DRAWITEMSTRUCT item{};
        item.hDC = dc;
        item.rcItem = all;
        icon.DrawItem(&item);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
        SelectObject(dc, old);
        DeleteObject(canvas);
        DeleteDC(dc);
        icon.UnsubclassWindow();
    }
    DestroyWindow(parent);
    OleUninitialize();
}

} // namespace
