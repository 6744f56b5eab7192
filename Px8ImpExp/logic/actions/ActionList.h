#pragma once

#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/PersistentList.h>
#include <Px8ImpExp/Px8ComObject.h>

#include <atlcom.h>
#include <px8impexp_export.h>

class CPage;
class CPx8View;

/// The actions of an event, a loop, a condition or a page's resources, in the order they run.
class PX8IMPEXP_EXPORT CActionList : public CPx8ComObject,
                                     public CPersistentList,
                                     public virtual CPageElement,
                                     public CJPersist
{
public:
    CActionList() = default;

    BEGIN_COM_MAP(CActionList)
    END_COM_MAP()

    static const char* _GetType() { return "ActionList"; }

    virtual void FinalRelease() { COwner::Destroy(); }
    virtual int Prepare(CPage* pPage, CPx8View* pView);
    virtual int UnPrepare(CPage* pPage, CPx8View* pView);

    /// The list's links, then its owner.
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    GUID GetClassID() override;
    WORD GetVersion() override { return 2; }
    /// Replaces the actions with those of the record; actions of unknown kinds are passed
    /// over.
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

protected:
    void Destroy() override { CChild::Destroy(); }
};
