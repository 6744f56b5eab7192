#pragma once

#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/PersistentList.h>

#include <px8impexp_export.h>
#include <windows.h>

class CLayoutObject;
class CPx8View;

/// The ordered objects of a page or a container; the head is drawn first.
class PX8IMPEXP_EXPORT CLayoutObjectList : public CPersistentList, public virtual CPageElement
{
public:
    CLayoutObjectList() = default;

    static const char* _GetType() { return "LayoutObjectList"; }

    /// The top-most qualifying object under the point, or its top-most sub-object.
    virtual CLayoutObject* GetObjectAtPos(const POINT& point, int bVisibleOnly, int bRecursive,
                                          int bSkipLocked, int bMouseTransparent);
    /// Makes the list the owner of each object, then prepares it.
    virtual int Prepare(CPx8View* pView);
    virtual int UnPrepare(CPx8View* pView);
    /// 1 when every object succeeded; every object is asked.
    virtual int PrepareWinCtrls(CPx8View* pView);
    virtual int RemoveWinCtrls(CPx8View* pView);
    virtual void Show(CPx8View* pView);
    virtual void Hide(CPx8View* pView);
    virtual void PostShow(CPx8View* pView);
    virtual void PostHide(CPx8View* pView);

    HRESULT get_Count(long* pCount);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CLayoutObject* GetFirstObject() const;

protected:
    void Destroy() override;
};
