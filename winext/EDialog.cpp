#include "EDialog.h"

#include <afxwinapp.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kPositions = "Dialog Positions";

} // namespace

IMPLEMENT_DYNAMIC(EDialog, CDialog)

BEGIN_MESSAGE_MAP(EDialog, CDialog)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

EDialog::EDialog(UINT templateId, CWnd* pParent, UINT helpId, UINT helpContext)
    : CDialog(templateId, pParent)
    , m_btnHelp(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_nHelpId(helpId)
    , m_nHelpContext(helpContext)
    , m_nTemplateId(templateId)
    , m_pParentWnd(pParent)
{}

EDialog::~EDialog() = default;

BOOL EDialog::Create()
{
    return CDialog::Create(m_nTemplateId, m_pParentWnd);
}

void EDialog::SetEntryName(CString name)
{
    m_entryName = name;
}

void EDialog::SetColor(COLORREF colour)
{
    m_textColor = colour;
}

bool EDialog::IsTabPage()
{
    return m_bTabPage;
}

void EDialog::IsTabPage(bool tabPage)
{
    m_bTabPage = tabPage;
}

void EDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_nHelpId)
        DDX_Control(pDX, static_cast<int>(m_nHelpId), m_btnHelp);
}

BOOL EDialog::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    m_nInitialWidth = window.Width();
    m_nInitialHeight = window.Height();

    CWinApp* app = AfxGetApp();
    if (!m_entryName.IsEmpty() && app) {
        const CString text = app->GetProfileString(kPositions, m_entryName, "");
        int left = 0, top = 0, width = 0, height = 0;
        if (!text.IsEmpty()
            && std::sscanf(text, "%i %i %i %i", &left, &top, &width, &height) == 4) {
            const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
            const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
            left = std::max(left, 0);
            top = std::max(top, 0);
            width = std::min(width, screenWidth);
            height = std::min(height, screenHeight);
            if (left + width > screenWidth)
                left = screenWidth - width;
            if (top + height > screenHeight)
                top = screenHeight - height;
            // A fixed-size dialog keeps its designed size.
            const bool sizable = (GetStyle() & WS_THICKFRAME) != 0;
            SetWindowPos(nullptr, left, top, width, height,
                         SWP_NOZORDER | (sizable ? 0 : SWP_NOSIZE));
        }
    }
    if (m_nHelpId)
        if (CWnd* help = GetDlgItem(static_cast<int>(m_nHelpId)))
            help->ShowWindow(SW_SHOW);
    return result;
}

void EDialog::OnDestroy()
{
    CRect window;
    GetWindowRect(&window);
    CDialog::OnDestroy();
    CWinApp* app = AfxGetApp();
    if (m_entryName.IsEmpty() || !app)
        return;
    CString text;
    text.Format("%i %i %i %i", window.left, window.top, window.Width(), window.Height());
    app->WriteProfileString(kPositions, m_entryName, text);
}

BOOL EDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_nHelpId && HIWORD(wParam) == 0 && LOWORD(wParam) == m_nHelpId)
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(m_nHelpContext); // HELP_CONTEXT
    return CDialog::OnCommand(wParam, lParam);
}

BOOL EDialog::PreTranslateMessage(MSG* pMsg)
{
    if (m_bTabPage && pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB
        && (GetKeyState(VK_CONTROL) & 0x8000))
        return FALSE; // the parent switches pages
    return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH EDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (m_textColor != static_cast<COLORREF>(-1))
        pDC->SetTextColor(m_textColor);
    if (m_pBkBitmap) {
        pDC->SetBkMode(TRANSPARENT);
        brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return brush;
}

BOOL EDialog::OnEraseBkgnd(CDC* pDC)
{
    if (!m_pBkBitmap)
        return CDialog::OnEraseBkgnd(pDC);
    BITMAP info{};
    m_pBkBitmap->GetBitmap(&info);
    if (info.bmWidth <= 0 || info.bmHeight <= 0)
        return CDialog::OnEraseBkgnd(pDC);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* previous = memory.SelectObject(m_pBkBitmap.get());
    for (int y = 0; y < client.Height(); y += info.bmHeight)
        for (int x = 0; x < client.Width(); x += info.bmWidth)
            pDC->BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
    return TRUE;
}

void EDialog::SetBkBitmap(UINT bitmapId, bool stretch)
{
    m_bStretchBk = stretch;
    m_pBkBitmap.reset();
    LPCSTR name = MAKEINTRESOURCEA(bitmapId);
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    HBITMAP loaded = module ? ::LoadBitmapA(module, name) : nullptr;
    if (!loaded)
        return;
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(loaded);
    if (stretch && GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        BITMAP info{};
        bitmap->GetBitmap(&info);
        CClientDC dc(this);
        CDC source, target;
        source.CreateCompatibleDC(&dc);
        target.CreateCompatibleDC(&dc);
        auto scaled = std::make_unique<CBitmap>();
        scaled->CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        CBitmap* oldSource = source.SelectObject(bitmap.get());
        CBitmap* oldTarget = target.SelectObject(scaled.get());
        target.StretchBlt(0, 0, client.Width(), client.Height(), &source, 0, 0, info.bmWidth,
                          info.bmHeight, SRCCOPY);
        source.SelectObject(oldSource);
        target.SelectObject(oldTarget);
        bitmap = std::move(scaled);
    }
    m_pBkBitmap = std::move(bitmap);
}
