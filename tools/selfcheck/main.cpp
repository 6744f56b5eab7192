// A command-line check of the platform layer, what `scripts/run` starts until the shell exists.
// `--window` opens a window of the layer for a person to look at, until it is closed;
// `--window-image <file.png>` paints the same window and saves what it shows.

#include <windows.h>

#include <platform/WindowTest.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kListId = 10;

void PaintShapes(HWND hwnd, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH sky = CreateSolidBrush(RGB(225, 236, 250));
    FillRect(dc, &client, sky);
    DeleteObject(sky);

    HPEN pen = CreatePen(PS_SOLID, 2, RGB(40, 70, 140));
    HBRUSH fill = CreateSolidBrush(RGB(250, 210, 120));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    Ellipse(dc, 20, 20, 180, 110);
    RoundRect(dc, 200, 30, 340, 100, 16, 16);
    MoveToEx(dc, 100, 110, nullptr);
    LineTo(dc, 270, 100);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);

    SetBkMode(dc, TRANSPARENT);
    RECT text{20, 50, 180, 80};
    DrawTextA(dc, "Nodara", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT note{200, 40, 340, 90};
    DrawTextA(dc, "Windows, messages and painting", -1, &note, DT_CENTER | DT_WORDBREAK);
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        const int id = GetDlgCtrlID(hwnd);
        for (int i = 0; i < 8; ++i) {
            RECT row{r.left, i * 20 - GetScrollPos(hwnd, SB_VERT) * 20, r.right, 0};
            row.bottom = row.top + 20;
            HBRUSH b = CreateSolidBrush(i % 2 ? RGB(255, 255, 255) : RGB(235, 240, 235));
            FillRect(dc, &row, b);
            DeleteObject(b);
            char line[32];
            std::snprintf(line, sizeof(line), "Item %d", i + 1 + (id == kListId ? 0 : 100));
            SetBkMode(dc, TRANSPARENT);
            TextOutA(dc, row.left + 4, row.top + 3, line, static_cast<int>(std::strlen(line)));
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_VSCROLL: {
        int pos = GetScrollPos(hwnd, SB_VERT);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            --pos;
            break;
        case SB_LINEDOWN:
            ++pos;
            break;
        case SB_PAGEUP:
            pos -= 3;
            break;
        case SB_PAGEDOWN:
            pos += 3;
            break;
        case SB_THUMBTRACK:
            pos = static_cast<short>(HIWORD(wParam));
            break;
        }
        SetScrollPos(hwnd, SB_VERT, pos, TRUE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, "NdSelfCheckChild", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL, 20, 130, 160, 100, hwnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr,
                                    nullptr);
        SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 7, 4, 0, 0};
        SetScrollInfo(list, SB_VERT, &si, TRUE);
        CreateWindowExA(0, "NdSelfCheckChild", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 200, 130, 140,
                        100, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId + 1)),
                        nullptr, nullptr);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintShapes(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND CreateDemoWindow()
{
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "NdSelfCheckMain";
    RegisterClassA(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "NdSelfCheckChild";
    RegisterClassA(&wc);
    RECT r{0, 0, 360, 250};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowExA(0, "NdSelfCheckMain", "Nodara self-check",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

int RunWindow(const char* imagePath)
{
    HWND hwnd = CreateDemoWindow();
    if (!hwnd) {
        std::fprintf(stderr, "Nodara platform layer: the window could not be created (error %u)\n",
                     static_cast<unsigned>(GetLastError()));
        return 1;
    }
    if (imagePath) {
        platform::PumpMessages();
        const bool saved = platform::SaveWindowImage(hwnd, imagePath);
        DestroyWindow(hwnd);
        std::printf("Nodara platform layer: window image %s\n", saved ? imagePath : "not saved");
        return saved ? 0 : 1;
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            return RunWindow(nullptr);
        if (std::strcmp(argv[i], "--window-image") == 0 && i + 1 < argc)
            return RunWindow(argv[i + 1]);
    }
    std::printf("Nodara platform layer: types %s\n", sizeof(DWORD) == 4 ? "ok" : "wrong");
    std::printf("Start with --window to see a window of the layer.\n");
    return 0;
}
