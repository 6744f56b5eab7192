/*
 * Shows a start-up picture with three clickable areas and turns a click into a choice that the
 * caller reads once the dialog has ended. SetRecentFiles fills two parallel vectors, one with full
 * paths and one with the names drawn. Painting and mouse handling share the coordinates below, so
 * the text drawn and the lines hit agree. A mouse move stores the hovered area and entry and
 * repaints; a click passes through Choose, which records the selection, then the show-again
 * setting is stored and the dialog closes with IDOK.
 */
#include "app/DialogIntroScreen.h"

#include "app/OptionsDlg.h"
#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"

#include <afxdocview.h>

namespace {

// The index in this table is the Area value, so the order must stay new, open, recent. PtInRect
// leaves out the right and bottom edges, so a point at y 122 belongs to the second area alone.
const CRect kAreas[] = {CRect(CPoint(55, 58), CSize(200, 64)),
                        CRect(CPoint(35, 122), CSize(200, 64)),
                        CRect(CPoint(35, 190), CSize(350, 85))};
// Line i of the recent list starts at y 205 + 14 * i. The area ends at y 275, so its last row of
// pixels gives (274 - 205) / 14 = 4 and five entries can be hit.
const int kRecentX = 120;
const int kRecentTop = 205;
const int kRecentLine = 14;
const CPoint kCaption(270, 290);
const CSize kPlainSize(420, 320);

} // namespace

BEGIN_MESSAGE_MAP(CDialogIntroScreen, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CDialogIntroScreen::CDialogIntroScreen(CWnd* pParent)
    : CDialog(IDD_INTRO_SCREEN, pParent)
{}

CDialogIntroScreen::~CDialogIntroScreen() = default;

void CDialogIntroScreen::SetRecentFiles(CRecentFileList* pList)
{
    // Both vectors are rebuilt together, so one index means the same entry in each. A null list
    // leaves both empty.
    m_names.clear();
    m_paths.clear();
    if (!pList)
        return;
    for (int i = 0; i < pList->GetSize(); ++i) {
        CString path = (*pList)[i];
        CString name = path;
        // With one kind of separator a single search finds the file name: "C:/maps/a.ndp" becomes
        // "a.ndp". Without a separator ReverseFind gives -1 and Mid(0) keeps the whole text.
        name.Replace('/', '\\');
        name = name.Mid(name.ReverseFind('\\') + 1);
        m_paths.push_back(path);
        m_names.push_back(name);
    }
}

CString CDialogIntroScreen::GetSelectedRecentFile() const
{
    // The index is checked against the present list, since SetRecentFiles can replace the entries
    // after a choice was made.
    if (m_nSelectedArea != AREA_RECENT || m_nSelectedEntry < 0
        || m_nSelectedEntry >= static_cast<int>(m_paths.size()))
        return CString();
    return m_paths[static_cast<size_t>(m_nSelectedEntry)];
}

int CDialogIntroScreen::HitTest(CPoint point, int& nEntry) const
{
    int nArea = AREA_NONE;
    for (int i = 0; i < 3; ++i)
        if (kAreas[i].PtInRect(point))
            nArea = i;
    nEntry = -1;
    // At y 220 the entry is (220 - 205) / 14 = 1, the second line. A point below the last name
    // keeps the area but reports entry -1.
    if (nArea == AREA_RECENT && point.y > kRecentTop && point.x > kRecentX) {
        nEntry = (point.y - kRecentTop) / kRecentLine;
        if (nEntry >= static_cast<int>(m_names.size()))
            nEntry = -1;
    }
    return nArea;
}

int CDialogIntroScreen::Choose(CPoint point)
{
    int nEntry = -1;
    const int nArea = HitTest(point, nEntry);
    if (nArea == AREA_NONE)
        return AREA_NONE;
    if (nArea == AREA_RECENT) {
        // Only the leading entries that name a file can be chosen.
        int nFilled = 0;
        // Names "a", "" and "b" give a count of 1, so only entry 0 is accepted. A click in the
        // area beside the list has entry -1 and is refused too.
        while (nFilled < static_cast<int>(m_names.size()) && !m_names[nFilled].IsEmpty())
            ++nFilled;
        if (nEntry < 0 || nEntry >= nFilled)
            return AREA_NONE;
    }
    // Stored only after the checks above, so a click that misses leaves the earlier selection as
    // it was.
    m_nSelectedArea = nArea;
    m_nSelectedEntry = nEntry;
    return nArea;
}

BOOL CDialogIntroScreen::OnInitDialog()
{
    CDialog::OnInitDialog();
    CSize size = kPlainSize;
    if (m_background.LoadBitmap(IDB_INTRO_BACKGROUND)) {
        BITMAP info{};
        m_background.GetBitmap(&info);
        size = CSize(info.bmWidth, info.bmHeight);
    }
    m_highlight.LoadBitmap(IDB_INTRO_HIGHLIGHT);
    CRect window(CPoint(0, 0), size);
    // Enlarges the client size by the window's frame, so that the client area matches the picture
    // and the fixed coordinates fall on it.
    CalcWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow(GetParent());
    if (CWnd* pBox = GetDlgItem(IDC_INTRO_DONT_SHOW))
        pBox->MoveWindow(255, 290, 13, 13);
    return TRUE;
}

// Claims the background as erased because OnPaint covers the whole client area; erasing first
// would flicker at each mouse move.
BOOL CDialogIntroScreen::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CDialogIntroScreen::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap canvas;
    // Made from the paint DC: a fresh memory DC holds a monochrome bitmap, and a canvas compatible
    // with that would have no colours.
    canvas.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* pOldCanvas = memory.SelectObject(&canvas);

    CDC picture;
    picture.CreateCompatibleDC(&dc);
    if (m_background.GetSafeHandle()) {
        CBitmap* pOld = picture.SelectObject(&m_background);
        memory.BitBlt(0, 0, client.Width(), client.Height(), &picture, 0, 0, SRCCOPY);
        picture.SelectObject(pOld);
    } else {
        memory.FillSolidRect(client, RGB(255, 255, 255));
    }
    if (m_nHoverArea != AREA_NONE) {
        const CRect& area = kAreas[m_nHoverArea];
        if (m_highlight.GetSafeHandle()) {
            CBitmap* pOld = picture.SelectObject(&m_highlight);
            // The source offset equals the target offset, so the highlight picture must be laid
            // out like the background.
            memory.BitBlt(area.left, area.top, area.Width(), area.Height(), &picture, area.left,
                          area.top, SRCCOPY);
            picture.SelectObject(pOld);
        } else {
            memory.FillSolidRect(area, RGB(230, 238, 250));
        }
    }
    memory.SetBkMode(TRANSPARENT);
    CFont font;
    font.CreatePointFont(80, "MS Shell Dlg");
    CFont* pOldFont = memory.SelectObject(&font);
    memory.SetTextColor(RGB(0, 0, 0));
    memory.TextOut(kCaption.x, kCaption.y, LoadDocumentString(IDS_INTRO_DONT_SHOW));
    for (size_t i = 0; i < m_names.size(); ++i) {
        memory.SetTextColor(static_cast<int>(i) == m_nHoverEntry ? RGB(255, 0, 0) : RGB(0, 0, 0));
        memory.TextOut(kRecentX, kRecentTop + 1 + static_cast<int>(i) * kRecentLine, m_names[i]);
    }
    // The font and the canvas are deselected before their objects are destroyed, because GDI does
    // not delete an object that a DC still holds.
    memory.SelectObject(pOldFont);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOldCanvas);
}

void CDialogIntroScreen::OnMouseMove(UINT nFlags, CPoint point)
{
    m_nHoverArea = HitTest(point, m_nHoverEntry);
    CRect client;
    GetClientRect(&client);
    // Leaves the bottom strip out of the repaint. At the plain height of 320 it starts at y 290,
    // where the caption and the check box are.
    client.bottom -= 30;
    InvalidateRect(client, FALSE);
    CDialog::OnMouseMove(nFlags, point);
}

void CDialogIntroScreen::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonUp(nFlags, point);
    if (Choose(point) == AREA_NONE)
        return;
    // The box says "don't show", so an unchecked box stores 1.
    const bool bShowAgain = IsDlgButtonChecked(IDC_INTRO_DONT_SHOW) == BST_UNCHECKED;
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt("Options", "ShowIntroScreen", bShowAgain ? 1 : 0);
    // The options write their copy back at exit, which would undo the profile's.
    if (COptionsDlg* pOptions = FindOptionsDialog())
        pOptions->m_bShowIntroScreen = bShowAgain;
    EndDialog(IDOK);
}
