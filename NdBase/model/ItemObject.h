#pragma once

#include <Vault/Child.h>
#include <Vault/Owner.h>

#include <ndbase_export.h>

class CBaseView;

/// How content is placed: as a container node's arrangement, 0x100 items side by side (rows),
/// else stacked; the low four bits choose the placement (1 top, 2 centre, 4 bottom). As an
/// entry's alignment, the low four bits are the vertical alignment (1 top, 2 centre, 4 bottom),
/// 0x10 left and 0x20 right, 0x1000 places all entries of an item as one sequence, left to
/// right with 0x100, else top to bottom aligned by the bits 0x32 (0x02 centred).
using Arrange = int;

/// One entry of a container item: a view with its alignment and the gap to the next entry.
/// The view belongs to the container node; the entry deletes it when it is deleted itself.
class NDBASE_EXPORT CItemObject : public CChild, public COwner
{
public:
    CItemObject() = default;
    ~CItemObject() override;

    /// Marks the entry dirty only when something changes.
    void Initialize(CBaseView* pView, Arrange arrange, int nGap);
    void SetObject(CBaseView* pView);
    CBaseView* GetObjectA() const { return m_pObject; }
    Arrange GetArrangeType() const { return m_arrange; }
    int GetGapToNextObject() const { return m_nGapToNextObject; }

    void Destroy() override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    friend class CBaseView;

    void SetContained(CBaseView* pView);
    /// Makes this entry the one the view tells when it goes; the entry it told before then
    /// no longer knows whether the view lives.
    void Link();
    void Unlink();
    void ViewGone() { m_bLinked = false; }

    Arrange m_arrange = 0;
    CBaseView* m_pObject = nullptr;
    GUID m_objectId = ID_NULL_OBJECT; // tells a live view from one a damaged map let go
    // The view lives and tells this entry when it goes. A damaged map can show one view in
    // two entries: only the last linked knows, the other asks the table by id.
    bool m_bLinked = false;
    int m_nGapToNextObject = 1;
};
