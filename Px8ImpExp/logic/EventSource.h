#pragma once

#include <Px8ImpExp/PageElement.h>
#include <Vault/Owner.h>

#include <px8impexp_export.h>
#include <windows.h>

class CEventList;
class CPx8Event;

/// Gives an object an event list of its own, made on first use and deleted with the object.
class PX8IMPEXP_EXPORT CEventSource : public virtual CPageElement, public COwner
{
public:
    CEventSource() = default;

    /// Made on first use whatever the argument; null only when the table cannot make one.
    CEventList* GetEventList(int bCreate);
    /// The event of that id, made when the list has none.
    CPx8Event* CreateEventA(const GUID& id);
    /// The list, without making one.
    CEventList* PeekEventList() const { return m_pEventList; }
    /// Whether the object has a list with at least one event.
    bool HasEvents() const;

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    /// "Events", then the owner.
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override;
    /// Takes a loaded list as the object's own.
    void AdoptEventList(CEventList* pList);

private:
    CEventList* m_pEventList = nullptr;
};
