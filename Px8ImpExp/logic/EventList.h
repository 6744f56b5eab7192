#pragma once

#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/PersistentList.h>
#include <Px8ImpExp/Px8ComObject.h>

#include <atlcom.h>
#include <px8impexp_export.h>

class CPage;
class CPx8Event;
class CPx8View;

/// The events of one page, object or action, in the order they were made. Ids are the
/// callers' business: the list only compares them.
class PX8IMPEXP_EXPORT CEventList : public CPx8ComObject,
                                    public CPersistentList,
                                    public virtual CPageElement,
                                    public CJPersist
{
public:
    CEventList() = default;

    BEGIN_COM_MAP(CEventList)
    END_COM_MAP()

    static const char* _GetType() { return "EventList"; }

    virtual void FinalRelease() { COwner::Destroy(); }
    virtual int Prepare(CPage* pPage, CPx8View* pView);
    virtual int UnPrepare(CPage* pPage, CPx8View* pView);

    /// The first event with exactly that id; null when none.
    CPx8Event* GetEvent(const GUID& id);
    /// The event of that id, appended when the list has none; null when none can be made.
    CPx8Event* CreateEventA(const GUID& id);

    /// The list's links only: the owner re-attaches the list when it loads.
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        return CPersistentList::Save(pStorage, bDeep);
    }
    bool Load(CStorage* pStorage) override { return CPersistentList::Load(pStorage); }

    GUID GetClassID() override;
    WORD GetVersion() override { return 2; }
    /// Replaces the events with those of the record; each stored event stays an event of
    /// its own, whatever its id.
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

protected:
    void Destroy() override { CChild::Destroy(); }

private:
    CPx8Event* MakeEvent();
};
