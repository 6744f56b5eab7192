/*
 * Drives a real map document and view without a person: it builds a small map, opens a view on it
 * in a hidden-from-layout parent window, and feeds that view keys, clicks and commands. Tests call
 * BuildMap before OpenView, since the view is created on the document that BuildMap fills. Input
 * goes through Send or Command and is followed by Pump, so posted follow-up work has run before a
 * test looks at the result. Beside the fixture stand helpers that write a test picture, isolate
 * the application's settings in a temporary folder and answer modal dialogs.
 */
#include "MapViewFixture.h"

#include <NdBase/TextView.h>

#include <afxdocview.h>
#include <unistd.h>
#include <winreg.h>

#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mapviewtest {

std::string WritePicture(const std::string& name, int nSide)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    // Bitmap rows are padded to a multiple of four bytes: a side of 5 needs 15 bytes of pixels and
    // gets a row of 16, so the image takes 80 bytes and the file 134.
    const int nRow = (nSide * 3 + 3) & ~3;
    const int nImage = nRow * nSide;
    // Writes the lowest byte first whatever the host's byte order, as the bitmap format requires.
    auto le = [](std::ofstream& out, unsigned value, int nBytes) {
        for (int i = 0; i < nBytes; ++i)
            out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::ofstream out(path, std::ios::binary);
    out << "BM";
    le(out, 54 + nImage, 4);
    le(out, 0, 4);
    le(out, 54, 4);
    le(out, 40, 4);
    le(out, nSide, 4);
    le(out, nSide, 4);
    le(out, 1, 2);
    le(out, 24, 2);
    le(out, 0, 4);
    le(out, nImage, 4);
    le(out, 2835, 4);
    le(out, 2835, 4);
    le(out, 0, 4);
    le(out, 0, 4);
    for (int y = 0; y < nSide; ++y) {
        for (int x = 0; x < nSide; ++x)
            le(out, 0xE04020, 3); // stored blue, green, red: a red picture
        le(out, 0, nRow - nSide * 3);
    }
    return path;
}

// Gives an empty string both for a node without a text view and for one whose text is empty, so a
// caller cannot tell the two apart.
std::string TextOf(CBaseNode* pNode)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    return pText ? std::string(pText->GetText().GetString()) : std::string();
}

void SetText(CBaseNode* pNode, const std::string& text)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    if (auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr)
        pText->SetText(text.c_str());
}

CAppSandbox::CAppSandbox()
{
    // The process id keeps parallel test runs apart, the counter keeps sandboxes within one run
    // apart.
    static int nCounter = 0;
    m_dir = std::filesystem::temp_directory_path()
            / ("nodara-mapview-" + std::to_string(getpid()) + "-" + std::to_string(++nCounter));
    std::filesystem::create_directories(m_dir / "config");
    // Set before the registry is reset and the application created, so that both start with this
    // folder in the environment. The variable is not restored by the destructor.
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    platform::ResetRegistryForTests();
    m_pApp = std::make_unique<CWinApp>("NodaraMapViewTest");
    m_pApp->SetRegistryKey("Tarnvale");
}

CAppSandbox::~CAppSandbox()
{
    m_pApp.reset();
    platform::ResetRegistryForTests();
    // The error code overload reports a failed removal instead of throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_dir, error);
}

CAnswerDialog::CAnswerDialog(std::vector<int> clicks, bool bOk)
    : m_clicks(std::move(clicks))
    , m_bOk(bOk)
{
    // The hook callback has no user argument, so it finds its object through this static; only one
    // answerer may be alive at a time.
    s_pCurrent = this;
    m_hook = ::SetWindowsHookEx(WH_CALLWNDPROCRET, OnInitialised, nullptr, ::GetCurrentThreadId());
}

CAnswerDialog::~CAnswerDialog()
{
    ::UnhookWindowsHookEx(m_hook);
    s_pCurrent = nullptr;
}

LRESULT CALLBACK CAnswerDialog::OnInitialised(int code, WPARAM wParam, LPARAM lParam)
{
    // This hook type runs after the window procedure has handled the message. Each dialog that
    // initialises on this thread during the object's life gets the same clicks and then OK or
    // Cancel; ids without a control are skipped.
    const auto* pCall = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    CAnswerDialog* pThis = s_pCurrent;
    if (code == HC_ACTION && pThis && pCall && pCall->message == WM_INITDIALOG) {
        // Every control exists now; the answer is read by the dialog's own loop, in order.
        ++pThis->m_nShown;
        for (int nID : pThis->m_clicks)
            if (HWND hButton = ::GetDlgItem(pCall->hwnd, nID))
                ::PostMessage(hButton, BM_CLICK, 0, 0);
        ::PostMessage(pCall->hwnd, WM_COMMAND, pThis->m_bOk ? IDOK : IDCANCEL, 0);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

MapViewTest::MapViewTest()
{
    platform::ResetTestKeyState();
    CMindMapView::EnsureDrawingBuffers(640, 480);
    m_pDocument = new CMindMapDoc;
    // The document must outlive its view, so it does not delete itself when the view goes; the
    // destructor does it.
    m_pDocument->m_bAutoDelete = FALSE;
    m_parent.CreateEx(0, AfxRegisterWndClass(0), "map", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                      nullptr, nullptr);
}

MapViewTest::~MapViewTest()
{
    // The view goes first, while its document and parent still exist, and the messages left over
    // are pumped before the document is deleted.
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->DestroyWindow(); // the view deletes itself
    m_parent.DestroyWindow();
    Pump();
    delete m_pDocument;
    platform::ResetTestKeyState();
}

CBaseNode* MapViewTest::Root() const
{
    return dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
}

// Needs a document root, which makes the node. The layout is not refreshed and no undo step is
// saved here; callers do both once their nodes are in place.
CBaseNode* MapViewTest::AddNode(CBaseNode* pParent, const std::string& text)
{
    auto* pRoot = dynamic_cast<CDocumentNode*>(Root());
    CBaseNode* pNode = pRoot->CreateNode(pParent);
    EXPECT_NE(pNode, nullptr);
    if (!pNode)
        return nullptr;
    pParent->InsertBack(pNode);
    SetText(pNode, text);
    return pNode;
}

void MapViewTest::BuildMap(int nBranches)
{
    // A bare root of the style with its own colour list, as a map without a template gets.
    CDocumentNode* pRoot = m_pDocument->GetStyleDocumentNode("CMMDocumentNode");
    ASSERT_NE(pRoot, nullptr);
    m_pDocument->SetDocumentNode(pRoot);
    m_pMain = AddNode(pRoot, "Centre");
    ASSERT_NE(m_pMain, nullptr);
    for (int i = 0; i < nBranches; ++i)
        AddNode(m_pMain, "Branch " + std::to_string(i + 1));
    m_pDocument->UpdateDirtyObjects();
    // Switched on only after the nodes are in, and before a test saves its first step.
    m_pDocument->EnableUndo(true);
}

void MapViewTest::OpenView()
{
    CCreateContext context;
    context.m_pCurrentDoc = m_pDocument;
    m_pView = new CMindMapView;
    ASSERT_TRUE(m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                CRect(0, 0, 640, 480), &m_parent, AFX_IDW_PANE_FIRST, &context));
    // Called by hand because no frame window is there to trigger the first update.
    m_pView->OnInitialUpdate();
    m_pView->SetFocus();
    Pump();
}

LRESULT MapViewTest::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keys go where the focus is (the editor while it is open), as the keyboard would send them.
    HWND hTarget = m_pView->GetSafeHwnd();
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
        HWND hFocus = ::GetFocus();
        if (hFocus && (hFocus == hTarget || ::IsChild(hTarget, hFocus)))
            hTarget = hFocus;
    }
    MSG msg{hTarget, message, wParam, lParam, 0, {0, 0}};
    // A message consumed by pre-translation must not reach the window as well, so the result is
    // then 0.
    if (CWnd::WalkPreTranslateTree(m_parent.GetSafeHwnd(), &msg))
        return 0;
    return ::SendMessage(hTarget, message, wParam, lParam);
}

void MapViewTest::Key(UINT nKey)
{
    Send(WM_KEYDOWN, nKey, 1);
    Send(WM_KEYUP, nKey, 0xC0000001);
    Pump();
}

void MapViewTest::Char(char ch)
{
    // Without the cast a character above 0x7F would be sign-extended where char is signed, and
    // arrive as a different code.
    Send(WM_CHAR, static_cast<unsigned char>(ch), 1);
    Pump();
}

void MapViewTest::Type(const std::string& text)
{
    for (char ch : text)
        Send(WM_CHAR, static_cast<unsigned char>(ch), 1);
    Pump();
}

void MapViewTest::KeyWith(UINT nModifier, UINT nKey)
{
    platform::SetTestKeyState(static_cast<int>(nModifier), true);
    // Key pumps before it returns, so messages posted by the key press are still handled with the
    // modifier down.
    Key(nKey);
    platform::SetTestKeyState(static_cast<int>(nModifier), false);
}

void MapViewTest::Command(UINT nID)
{
    m_pView->SendMessage(WM_COMMAND, nID);
    Pump();
}

void MapViewTest::ClickAt(Gdiplus::Point mapPoint, UINT nFlags)
{
    const Gdiplus::Point at = m_pDocument->VDocToPaper(mapPoint);
    const LPARAM lParam = MAKELPARAM(at.X, at.Y);
    // The button flag belongs only to the press: with MK_LBUTTON and MK_CONTROL (1 + 8) the move
    // and release carry 8, the press 9.
    Send(WM_MOUSEMOVE, nFlags & ~MK_LBUTTON, lParam);
    Send(WM_LBUTTONDOWN, nFlags, lParam);
    Send(WM_LBUTTONUP, nFlags & ~MK_LBUTTON, lParam);
    Pump();
}

void MapViewTest::Click(CBaseNode* pNode, UINT nFlags)
{
    ClickAt(pNode->GetFixedPosition(Gdiplus::Point(0, 0)), nFlags);
}

void MapViewTest::Pump()
{
    // As the program's loop does: each message is offered for pre-translation first, where
    // the states take the editor's reports.
    for (int nRound = 0; nRound < 20; ++nRound) {
        MSG msg;
        int nMessages = 0;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ++nMessages;
            if (!CWnd::WalkPreTranslateTree(m_parent.GetSafeHwnd(), &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        // Ends once the queue is empty and the platform layer had nothing to do either; the limit
        // of 20 rounds stops windows that keep posting work to each other between rounds.
        if (nMessages == 0 && platform::PumpMessages() == 0)
            break;
    }
}

DWORD MapViewTest::PixelAt(int x, int y)
{
    const COLORREF colour = platform::GetBackBufferPixel(m_pView->GetSafeHwnd(), x, y);
    return colour;
}

CBaseNode* MapViewTest::Child(CBaseNode* pNode, int nIndex)
{
    // A missing node or an index out of range gives null, so calls can be nested.
    if (!pNode || nIndex < 0 || nIndex >= static_cast<int>(pNode->GetSubNodes().size()))
        return nullptr;
    auto it = pNode->GetSubNodes().begin();
    std::advance(it, nIndex);
    return *it;
}

CBaseNode* MapViewTest::Selected(int nIndex) const
{
    return dynamic_cast<CBaseNode*>(m_pDocument->GetAt(nIndex));
}

std::vector<std::string> MapViewTest::UndoNames() const
{
    // Keeps the document's order, in which the tests expect the latest step at the front.
    CStringArray names;
    m_pDocument->GetUndoDescription(names);
    std::vector<std::string> result;
    for (int i = 0; i < names.GetSize(); ++i)
        result.emplace_back(names[i].GetString());
    return result;
}

} // namespace mapviewtest
