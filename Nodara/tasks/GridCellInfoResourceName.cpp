/*
 * Offers the document's resource names in a combo cell and has the page take over a name once it
 * is entered.
 */
#include "tasks/GridCellInfoResourceName.h"

#include "document/MindMapBaseDoc.h"
#include "tasks/TaskResourceDlg.h"

#include <NdBase/ResourceBase.h>

IMPLEMENT_DYNCREATE(CGridCellInfoResourceName, CGridCellCombo)

void CGridCellInfoResourceName::Update(CTaskResourceDlg* pPage)
{
    m_pPage = pPage;
    CStringArray names;
    if (CMindMapBaseDoc* pDoc = pPage ? pPage->GetDocument() : nullptr)
        for (CResourceBase* pResource : pDoc->GetResources())
            if (pResource)
                names.Add(pResource->GetName());
    SetOptions(names);
    // The text decides here, so it must be set before Update runs.
    if (GetText()[0] != '\0')
        SetState(GetState() | GVIS_READONLY);
    else
        SetState(GetState() & ~GVIS_READONLY);
}

void CGridCellInfoResourceName::OnEndEdit()
{
    CGridCellCombo::OnEndEdit();
    CString text = GetText();
    // Only this copy is trimmed; a blank name never reaches the page.
    text.Trim();
    if (m_pPage && !text.IsEmpty())
        m_pPage->SyncFromGrid();
}
