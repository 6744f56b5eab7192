/*
 * Paints a template page at window size from a private clone, so that laying it out for the
 * preview leaves the template's own page as it was. A size message drops the old clone, makes a
 * new one for the new client area and asks for a repaint, and OnPaint draws that clone through an
 * off-screen bitmap.
 */
#include "FullSizePreviewDlg.h"

#include "designer/PageDisplayGenerator.h"
#include "res/WizardRes.h"

#include <Pagedefs/PageDef.h>
#include <Vault/POM.h>

BEGIN_MESSAGE_MAP(CFullSizePreviewDlg, CDialog)
ON_WM_GETMINMAXINFO()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFullSizePreviewDlg::CFullSizePreviewDlg(CPageDisplayGenerator* pTemplate, int nWidth,
                                         bool bFreeSize, CWnd* pParent)
    : CDialog(IDD_FULL_SIZE_PREVIEW, pParent)
    , m_pTemplate(pTemplate)
    , m_nWidth(nWidth)
    , m_bFreeSize(bFreeSize)
{
    // Filled at construction because RebuildCopy needs it at the first size message, which can
    // arrive before OnInitDialog.
    CPageDisplayGenerator::RegisterDisplayClasses(m_displayFactory);
}

CFullSizePreviewDlg::~CFullSizePreviewDlg()
{
    DropCopy();
}

BOOL CFullSizePreviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    // A width of 800 gives an 800 x 600 window, frame included; the page is laid out for the
    // smaller client area that OnSize reports.
    SetWindowPos(nullptr, window.left, window.top, m_nWidth, static_cast<int>(m_nWidth * 0.75),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CFullSizePreviewDlg::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    if (m_bFreeSize) {
        CDialog::OnGetMinMaxInfo(pInfo);
        return;
    }
    // Equal minimum and maximum track sizes are what keep the user from resizing the window.
    const CPoint fixed(m_nWidth, m_nWidth * 3 / 4);
    pInfo->ptMinTrackSize = fixed;
    pInfo->ptMaxTrackSize = fixed;
}

void CFullSizePreviewDlg::DropCopy()
{
    if (auto* pObject = dynamic_cast<CPersistentObject*>(m_pCopy))
        pObject->Delete();
    // Cleared at once, because RebuildCopy may return before it has a new clone to store.
    m_pCopy = nullptr;
}

void CFullSizePreviewDlg::RebuildCopy(int cx, int cy)
{
    DropCopy();
    auto* pSource = dynamic_cast<CPersistentObject*>(m_pTemplate);
    CPOM* pTable = pSource ? pSource->GetPOM() : nullptr;
    if (!pTable)
        return;
    // The table makes what it clones by stored type names: the drawable classes must make it.
    CCreator* pCreator = pTable->GetCreator();
    pTable->SetCreator(&m_displayFactory);
    CPersistentObject* pClone = pSource->CloneObject(nullptr);
    // The table's own creator goes back right after cloning, so that later objects are made as
    // before.
    pTable->SetCreator(pCreator);
    m_pCopy = dynamic_cast<CPageDisplayGenerator*>(pClone);
    // A clone of another class cannot be drawn here and would otherwise stay in the template's
    // table.
    if (pClone && !m_pCopy)
        pClone->Delete();
    CPageDef* pPage = m_pCopy ? m_pCopy->GetPage() : nullptr;
    if (!pPage)
        return;
    // Relative picture paths are resolved against this folder when the copy draws.
    if (CPageDef* pSourcePage = m_pTemplate->GetPage())
        m_pCopy->SetImageRootFolder(pSourcePage->GetImageRootFolder());
    pPage->SetWidth(cx);
    pPage->SetHeight(cy);
    pPage->AutoPositionChildItems();
}

void CFullSizePreviewDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    RebuildCopy(cx, cy);
    Invalidate();
}

BOOL CFullSizePreviewDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CFullSizePreviewDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* pOld = memory.SelectObject(&picture);
    memory.FillSolidRect(&client, RGB(255, 255, 255));
    if (m_pCopy)
        m_pCopy->Draw(&memory);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // A bitmap must not be selected into a context when it is destroyed.
    memory.SelectObject(pOld);
}
