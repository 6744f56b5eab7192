#pragma once

#include <Px8ImpExp/Reference.h>

#include <px8impexp_export.h>

class CPage;
class CPx8View;

/// Names a page node through the page manager, or a page relative to the one a view shows
/// ("@Next", "@Parent" ...).
class PX8IMPEXP_EXPORT CPageReference : public virtual CReference
{
public:
    CPageReference() = default;
    explicit CPageReference(const char* pszName);

    static const char* _GetType() { return "PageReference"; }

    /// The all-zero id unless the target is a page node.
    virtual GUID GetPageId();
    /// The page loaded and locked; the caller releases it. Relative names need the view.
    virtual CPage* GetPage(CPx8View* pView);
};
