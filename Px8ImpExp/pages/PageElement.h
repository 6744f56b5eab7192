#pragma once

#include <Px8ImpExp/StringEx.h>
#include <Vault/Child.h>

#include <px8impexp_export.h>

class CAction;
class CLayoutObject;
class CPage;
class CPx8Document;
class CPx8Event;

/// Something that lives on a page: it finds the page, the document and the object, event and
/// action above it by asking its owners.
class PX8IMPEXP_EXPORT CPageElement : public virtual CChild
{
public:
    CPageElement() = default;

    virtual CPage* GetPage();
    virtual CPx8Document* GetDocument();
    virtual CPx8Event* GetEvent();
    virtual CLayoutObject* GetObjectA();
    virtual CAction* GetAction();
    /// The document's answers; the path as it is without a document.
    virtual CStringEx AdjustPath(const char* pszPath);
    virtual CStringEx GetCachedFile(const char* pszPath);

    /// The owner when it lives on a page too; null otherwise.
    CPageElement* GetOwner() const;
};
