/*
 * Walks from the main window, or from a document, to a view and casts it to a hook manager, giving
 * null as soon as one step is missing.
 */
#include "document/LookupHookT.h"

#include "document/MindMapDoc.h"

#include <afxwin.h>

CView* GetActiveChildView()
{
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* pFrame = pMain ? pMain->GetActiveFrame() : nullptr;
    return pFrame ? pFrame->GetActiveView() : nullptr;
}

CMsgHookManager* ActiveViewHookManager()
{
    return dynamic_cast<CMsgHookManager*>(GetActiveChildView());
}

CMsgHookManager* FirstEnabledViewHookManager(CMindMapDoc* pDocument)
{
    return pDocument ? dynamic_cast<CMsgHookManager*>(pDocument->GetFirstEnabledView()) : nullptr;
}
