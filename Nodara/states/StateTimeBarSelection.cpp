#include "states/StateTimeBarSelection.h"

#include "document/MindMapDoc.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DisplayableObject.h>

int CStateTimeBarSelection::LButtonDown(UINT, CPoint&)
{
    CDisplayableObject* pBar = ObjectUnderCursor({"CTimeInfo", "CTaskTimeInfo"});
    auto* pNode = pBar ? dynamic_cast<CBaseNode*>(pBar->GetOwner()) : nullptr;
    CMindMapBaseDoc* pDocument = GetDocument();
    // A topic already selected leaves the press to the normal state (a drag, say).
    if (!pNode || !pDocument || pNode->IsSelected())
        return 0;
    pDocument->CSelectSet::Clear(false);
    Select(pNode, true);
    return 1;
}
