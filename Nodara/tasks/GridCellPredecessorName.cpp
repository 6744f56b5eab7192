/*
 * Lets the user pick a link's predecessor by topic name. BuildOptions fills two lists in step, the
 * names shown and the object ids behind them, and OnEndEdit uses the place of the picked name to
 * find the id, then the node and its task. The page decides whether the task becomes the
 * predecessor; if it refuses, Update restores the cell from the record.
 */
#include "tasks/GridCellPredecessorName.h"

#include "document/MindMapBaseDoc.h"
#include "res/TasksRes.h"
#include "tasks/InPlaceListEx.h"
#include "tasks/TaskPredecessorsDlg.h"

#include <NdBase/BaseNode.h>
#include <NdBase/NDBaseHelper.h>
#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>

#include <set>

IMPLEMENT_DYNCREATE(CGridCellPredecessorName, CGridCellCombo)

namespace {

/// A name on one line: line feeds show as the no-break space.
CString PredecessorNameOneLine(CString name)
{
    name.Replace('\n', '\xA0');
    return name;
}

} // namespace

void CGridCellPredecessorName::BuildOptions()
{
    // Set before anything can fail, so the list is built once per cell: the first Update must
    // already bring a record with its page and document.
    m_bOptionsBuilt = true;
    CTaskPredecessorsDlg* pPage = m_pData ? m_pData->m_pPage : nullptr;
    CMindMapBaseDoc* pDoc = pPage ? pPage->GetDocument() : nullptr;
    if (!pDoc)
        return;
    std::vector<CNode*> nodes;
    CNDBaseHelper::GetFlatVisibleStructure(dynamic_cast<CBaseNode*>(pDoc->GetDrawNode()), nodes,
                                           true, true);
    CBaseNode* pEdited = pPage->GetEditedNode();
    // A task cannot follow the summaries it belongs to: offering them would only lead to the
    // engine's refusal at OK.
    std::set<CBaseNode*> summaries;
    for (CBaseNode* pUp = pEdited ? pEdited->GetParentNode() : nullptr; pUp;
         pUp = pUp->GetParentNode())
        summaries.insert(pUp);
    CStringArray names;
    m_optionIds.clear();
    for (CNode* pNode : nodes) {
        // A skipped node must be left out of both lists, or every later place would point to the
        // wrong id.
        if (!pNode || pNode == pEdited || summaries.count(pNode))
            continue;
        names.Add(PredecessorNameOneLine(pNode->GetName()));
        m_optionIds.push_back(pNode->GetObjectId());
    }
    SetOptions(names);
    SetStyle(CBS_DROPDOWNLIST);
}

void CGridCellPredecessorName::Update(LinkParseData* pData)
{
    m_pData = pData;
    if (!m_bOptionsBuilt)
        BuildOptions();
    // The predecessor decides here: a row that has one is fixed, any other invites a pick with the
    // "add" text.
    if (pData && pData->m_pPredecessor) {
        SetState(GetState() | GVIS_READONLY);
        SetText(PredecessorNameOneLine(pData->m_pPredecessor->GetName()));
    } else {
        SetState(GetState() & ~GVIS_READONLY);
        CString text;
        text.LoadString(IDS_PRED_ADD);
        SetText(text);
    }
}

BOOL CGridCellPredecessorName::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    // A second call during an edit must not open another list over the first.
    if (m_bEditing)
        return TRUE;
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid)
        return FALSE;
    m_bEditing = TRUE;
    auto* pList = new CInPlaceListEx(pGrid, rect, m_dwStyle, nID, nRow, nCol, GetTextClr(),
                                     GetBackClr(), m_Strings, GetText(), nChar);
    if (!pList->GetSafeHwnd()) {
        delete pList;
        m_bEditing = FALSE;
        return FALSE;
    }
    m_pEditWnd = pList;
    return TRUE;
}

void CGridCellPredecessorName::OnEndEdit()
{
    // The entry picked, by its place in the list: names need not be unique.
    int nPicked = -1;
    // Read while the list window still exists, before the base class ends the edit. With two
    // topics named "Review" at places 3 and 7, the place tells them apart where the text cannot.
    if (auto* pList = dynamic_cast<CComboBox*>(m_pEditWnd); pList && pList->GetSafeHwnd())
        nPicked = pList->GetCurSel();
    CGridCellCombo::OnEndEdit();
    // A pick counts only if its name also arrived as the cell's text. The range is tested first,
    // as it guards the access to m_Strings.
    if (nPicked < 0 || nPicked >= static_cast<int>(m_optionIds.size())
        || m_strText != m_Strings[nPicked] || m_strText.IsEmpty())
        nPicked = -1;
    if (!m_pData || !m_pData->m_pPage) {
        return;
    }
    if (nPicked < 0) {
        Update(m_pData);
        return;
    }
    CTaskPredecessorsDlg* pPage = m_pData->m_pPage;
    CMindMapBaseDoc* pDoc = pPage->GetDocument();
    auto* pNode =
        pDoc ? dynamic_cast<CBaseNode*>(pDoc->GetObjectA(m_optionIds[static_cast<size_t>(nPicked)]))
             : nullptr;
    CTaskTimeInfo* pTask = pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
    if (!pPage->SetPredecessor(m_pData, pTask, false))
        Update(m_pData);
}
