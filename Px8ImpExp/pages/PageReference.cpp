/*
 * Turns a page reference into a page. The object the reference resolves to is tried first; only
 * when it is no page node is the name read as a position relative to the page the view shows, and
 * the page found is loaded through the manager.
 */
#include "PageReference.h"

#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PageNode.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8View.h>

#include <cstring>

namespace {

bool PageReferenceIsNullId(const GUID& id)
{
    return std::memcmp(&id, &ID_NULL_OBJECT, sizeof(GUID)) == 0;
}

} // namespace

CPageReference::CPageReference(const char* pszName)
    : CReference(pszName)
{}

GUID CPageReference::GetPageId()
{
    auto* pNode = dynamic_cast<CPageNode*>(GetObjectA());
    return pNode ? pNode->GetPageId() : ID_NULL_OBJECT;
}

CPage* CPageReference::GetPage(CPx8View* pView)
{
    if (auto* pNode = dynamic_cast<CPageNode*>(GetObjectA()))
        return pNode->GetPage(1);
    if (!pView)
        return nullptr;
    CPx8Document* pDocument = pView->GetDocument();
    CPage* pCurrent = pView->GetCurrentPage();
    if (!pDocument || !pCurrent)
        return nullptr;
    const GUID current = pCurrent->GetObjectId();
    CPageManager& manager = pDocument->GetPageManager();
    const char* pszName = m_name.c_str();
    GUID target = ID_NULL_OBJECT;
    // Relative names are matched exactly: "@next" is an ordinary page name.
    if (std::strcmp(pszName, "@Parent") == 0) {
        target = manager.GetParentPage(current);
    } else if (std::strcmp(pszName, "@PrePage") == 0) {
        // Read first, as the history is cleared right after.
        target = pView->GetHistory(0);
        pView->ClearHistory(false);
    } else if (std::strcmp(pszName, "@Next") == 0) {
        target = manager.GetNextPage(current);
    } else if (std::strcmp(pszName, "@Previous") == 0) {
        target = manager.GetPreviousPage(current);
    } else if (std::strcmp(pszName, "@FirstChild") == 0) {
        target = manager.GetFirstPage(current);
    } else if (std::strcmp(pszName, "@PreviousParent") == 0
               || std::strcmp(pszName, "@NextParent") == 0) {
        // The second character tells the two names apart below: P in "@PreviousParent", N in
        // "@NextParent".
        const GUID parent = manager.GetParentPage(current);
        // GetNextPage gives the first top-level page for an unknown id, so a page without a parent
        // must not ask for its parent's neighbours; the target stays zero.
        if (!PageReferenceIsNullId(parent))
            target =
                pszName[1] == 'P' ? manager.GetPreviousPage(parent) : manager.GetNextPage(parent);
    } else {
        return nullptr;
    }
    return manager.LoadPage(target);
}
