/*
 * Decides whether the detach commands are enabled: detaching as a new document never is, plain
 * detaching depends on the single selected object.
 */
#include "timeline/StateDetachObjectTL.h"

#include "document/MindMapDoc.h"

#include <NdBase/DisplayableObject.h>

#include <afxwin.h>

#include <platform/TypeName.h>

void CStateDetachObjectTL::UpdateDetachAsNewDocument(CCmdUI* pCmdUI)
{
    if (pCmdUI)
        pCmdUI->Enable(FALSE);
}

void CStateDetachObjectTL::UpdateDetach(CCmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    CMindMapBaseDoc* pDocument = GetDocument();
    bool bEnable = false;
    if (pDocument && pDocument->GetCount() == 1) {
        CDisplayableObject* pObject = SelectedAt(1);
        // Objects without an owner, or owned directly by the document node, keep the command
        // disabled.
        if (pObject && pObject->GetOwner()
            && pObject->GetOwner() != dynamic_cast<COwner*>(pDocument->GetDocumentNode())) {
            // Matches exact type names, so a subclass with another name is not accepted.
            const CString type = platform::TypeName(typeid(*pObject));
            bEnable = type == "CFloatingImageView" || type == "CNoteTextView";
        }
    }
    pCmdUI->Enable(bEnable);
}
