/*
 * Edits a node's resources as one line of names separated by ";". SetObject builds the text and
 * records in m_shown which resource stands behind each name; OnEndEdit compares the edited text
 * with that record and adds or removes resources to match. The record therefore has to come from
 * the latest binding of the same node.
 */
#include "outline/GridCellTaskResourceNames.h"

#include "res/OutlineRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/IPlanEngine.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/ResourceBase.h>
#include <Vault/POM.h>

IMPLEMENT_DYNCREATE(CGridCellTaskResourceNames, CGridCellNdBase)

namespace {

// Lower case makes the comparison ignore case: changing "anna" to "Anna" neither adds nor removes
// a resource.
std::string GridCellTaskResourceNamesKey(CString name)
{
    name.MakeLower();
    return std::string(name.GetString());
}

} // namespace

CGridCellTaskResourceNames::CGridCellTaskResourceNames()
{
    m_bSpellingMarks = false;
}

void CGridCellTaskResourceNames::SetObject(CDisplayableObject* pObject)
{
    CGridCellNdBase::SetObject(pObject);
    m_shown.clear();
    CString text;
    if (CBaseNode* pNode = GetBaseNode()) {
        for (CResourceBase* pResource : pNode->GetResources()) {
            if (!text.IsEmpty())
                text += ';';
            text += pResource->GetName();
            m_shown[GridCellTaskResourceNamesKey(pResource->GetName())] = pResource;
        }
    }
    CGridCell::SetText(text);
}

void CGridCellTaskResourceNames::OnEndEdit()
{
    CBaseNode* pNode = GetBaseNode();
    CNdBaseDocument* pDocument = pNode ? pNode->GetNdBaseDocument() : nullptr;
    // The grid has handed over the edited text, or the old one after Escape or a refusal.
    if (m_pEditWnd && pDocument && dynamic_cast<IPlanEngine*>(pNode->GetPOM())) {
        // A copy from which each name still in the text is struck out; what remains is removed
        // from the node. With "Anna;Ben" shown and "Ben; Cara" entered, Ben is struck out, Cara is
        // added and Anna is removed.
        std::map<std::string, CResourceBase*> removed = m_shown;
        const CString text = GetText();
        int start = 0;
        // Tokenize sets start to -1 once no token is left, which ends the loop, and it skips empty
        // pieces as in "Anna;;Ben".
        for (CString part = text.Tokenize(";", start); start >= 0;
             part = text.Tokenize(";", start)) {
            part.Trim(' ');
            const auto it = removed.find(GridCellTaskResourceNamesKey(part));
            if (it != removed.end())
                removed.erase(it);
            else
                pNode->AddResource(pDocument->CreateResource(part, RT_HUMAN));
        }
        for (const auto& [name, pResource] : removed)
            pNode->RemoveResource(pResource);
    }
    FinishValueEdit(IDS_OUTLINE_RESOURCE_CHANGED);
}

bool CGridCellTaskResourceNames::ClearValue()
{
    CBaseNode* pNode = GetBaseNode();
    if (!pNode)
        return false;
    // The list is read again on each pass because a removal shortens it; a refused removal has to
    // break out, or the loop would not end.
    while (!pNode->GetResources().empty())
        if (!pNode->RemoveResource(pNode->GetResources().front()))
            break;
    return SaveUndoStep(IDS_OUTLINE_RESOURCE_CHANGED);
}
