#include "states/StateSpellCheck.h"

#include "document/LookupHookT.h"
#include "document/MindMapDoc.h"
#include "res/StatesRes.h"

#include <NdBase/DisplayableObject.h>
#include <NdBase/IText.h>

#include <afxwin.h>

#include <list>

// Without a master the front end takes the default language when it first checks a text: the
// states of a map view are made before the program may have set up the spelling library.
CStateSpellCheck::CStateSpellCheck()
    : CTvSe(static_cast<CTvSe*>(nullptr))
{}

CStateSpellCheck::~CStateSpellCheck() = default;

bool CStateSpellCheck::CheckSpelling(CMindMapDoc*)
{
    return true;
}

CMindMapDoc* CStateSpellCheck::SpellingDocument() const
{
    if (GetStateManager())
        return GetMapDocument();
    auto* pView = dynamic_cast<CView*>(ActiveViewHookManager());
    return pView ? dynamic_cast<CMindMapDoc*>(pView->GetDocument()) : nullptr;
}

void CStateSpellCheck::ReplaceAll(const CString& word, const CString& replacement)
{
    CMindMapDoc* pDocument = SpellingDocument();
    CDisplayableObject* pRoot = pDocument ? pDocument->GetDocumentNode() : nullptr;
    if (!pRoot)
        return;
    std::list<CDisplayableObject*> objects;
    pRoot->GetDisplayableObjects(objects, true);
    for (CDisplayableObject* pObject : objects)
        if (auto* pText = dynamic_cast<IText*>(pObject))
            pText->ReplaceTextA(word, replacement, 1, 1);
    pDocument->UpdateAllViews(nullptr);
    CommitChange(pDocument->GetAppString(IDS_STATE_REPLACE_ALL));
}

bool CStateSpellCheck::CommitChange(const CString& description)
{
    CMindMapDoc* pDocument = SpellingDocument();
    if (!pDocument)
        return false;
    pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    if (!pDocument->HasPendingChanges())
        return false;
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(description);
    return true;
}
