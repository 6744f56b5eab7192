/*
 * Handles the time line's commands in both passes of MFC command routing. The update pass reads
 * the document node to set enabling and check marks; the command pass changes the node and then
 * saves one document state under a text for that change. Other command ids return FALSE, so
 * routing goes on to the next target.
 */
#include "timeline/StateTimeline.h"

#include "document/MindMapBaseDoc.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "timeline/TimeLineDocumentNode.h"

#include <afxwin.h>

BOOL CStateTimeline::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_TIMELINE_EXPAND && nID != ID_TIMELINE_COMPRESS && nID != ID_TIMELINE_BREAKS
        && nID != ID_TIMELINE_FLAT && nID != ID_TIMELINE_LEVEL)
        return FALSE;
    CMindMapBaseDoc* pDocument = GetDocument();
    CTimeLineDocumentNode* pLine = GetTimeLineDocumentNode(pDocument);
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (!pCmdUI)
            return TRUE;
        bool bEnable = true;
        bool bCheck = false;
        switch (nID) {
        case ID_TIMELINE_EXPAND:
            bEnable = pLine && pLine->CanExpand();
            break;
        case ID_TIMELINE_COMPRESS:
            bEnable = pLine && pLine->CanCompress();
            break;
        case ID_TIMELINE_BREAKS:
            bCheck = pLine && pLine->IsBreakTimeline();
            break;
        case ID_TIMELINE_FLAT:
            bCheck = pLine && pLine->IsShowFlatStructure();
            break;
        // Only ID_TIMELINE_LEVEL can get here, since the ids were checked at the top. It shows the
        // opposite of Flat, so one of the two is checked whenever there is a line.
        default:
            bCheck = pLine && !pLine->IsShowFlatStructure();
            break;
        }
        pCmdUI->Enable(bEnable);
        pCmdUI->SetCheck(bCheck ? 1 : 0);
        return TRUE;
    }
    // Notifications other than CN_COMMAND, and commands without a time line, are consumed here
    // without effect.
    if (nCode != static_cast<int>(CN_COMMAND) || !pLine || !pDocument)
        return TRUE;
    UINT nUndo = 0;
    switch (nID) {
    case ID_TIMELINE_EXPAND:
        pLine->Expand();
        nUndo = IDS_STATE_TIMELINE_EXPANDED;
        break;
    case ID_TIMELINE_COMPRESS:
        pLine->Compress();
        nUndo = IDS_STATE_TIMELINE_COMPRESSED;
        break;
    case ID_TIMELINE_BREAKS:
        pLine->SetBreakTimeline(!pLine->IsBreakTimeline());
        nUndo = IDS_STATE_TIMELINE_BREAKS;
        break;
    case ID_TIMELINE_FLAT:
        pLine->SetShowFlatStructure(true);
        nUndo = IDS_STATE_TIMELINE_FLAT;
        break;
    default:
        pLine->SetShowFlatStructure(false);
        nUndo = IDS_STATE_TIMELINE_LEVEL;
        break;
    }
    pDocument->SaveState(pDocument->GetAppString(nUndo));
    return TRUE;
}
