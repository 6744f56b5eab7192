/*
 * Finds, makes, prepares and streams the events of a list. The elements are held as general
 * persistent elements, so each walk casts to CPx8Event and passes over whatever is not one.
 * CreateEventA adds an event for a caller's id and LoadM7 adds those of a stored record; both get
 * new events from MakeEvent, which yields null when the list has no POM.
 */
#include "EventList.h"

#include "Px8Event.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/POM.h>

#include <cstring>

namespace {

// {A96559A0-D41F-11CF-A799-444553540000}
const GUID CLSID_EventList = {
    0xA96559A0, 0xD41F, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

int CEventList::Prepare(CPage* pPage, CPx8View* pView)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (auto* pEvent = dynamic_cast<CPx8Event*>(p))
            pEvent->Prepare(pPage, pView);
    }
    return 1;
}

int CEventList::UnPrepare(CPage* pPage, CPx8View* pView)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (auto* pEvent = dynamic_cast<CPx8Event*>(p))
            pEvent->UnPrepare(pPage, pView);
    }
    return 1;
}

CPx8Event* CEventList::GetEvent(const GUID& id)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        auto* pEvent = dynamic_cast<CPx8Event*>(p);
        if (pEvent && std::memcmp(&pEvent->GetEventId(), &id, sizeof(GUID)) == 0)
            return pEvent;
    }
    return nullptr;
}

// The new event is in no list yet; the caller appends it.
CPx8Event* CEventList::MakeEvent()
{
    CPOM* pPOM = GetPOM();
    return pPOM ? pPOM->CreateTypedObject<CPx8Event>("Event", CPOM::CreateObjectId()) : nullptr;
}

CPx8Event* CEventList::CreateEventA(const GUID& id)
{
    // Looking first means a second call with the same id returns the event the first one made.
    if (CPx8Event* pEvent = GetEvent(id))
        return pEvent;
    CPx8Event* pEvent = MakeEvent();
    if (!pEvent)
        return nullptr;
    pEvent->SetEventId(id);
    AddLast(pEvent);
    return pEvent;
}

GUID CEventList::GetClassID()
{
    return CLSID_EventList;
}

int CEventList::LoadM7(CJInStream* pStream, WORD version)
{
    DeleteAll();
    try {
        CJInStreamWrapper in(pStream);
        unsigned char more = 0;
        in >> more;
        while (more) {
            // A fresh event for every record: looking the null id up would merge two stored
            // events that both carry it.
            CPx8Event* pEvent = MakeEvent();
            if (!pEvent)
                return 0;
            // Appended before it is read, so an event cut short by a stream error still belongs to
            // the list, along with those read before it.
            AddLast(pEvent);
            pEvent->LoadM7(in, version);
            in >> more;
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CEventList::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
            auto* pEvent = dynamic_cast<CPx8Event*>(p);
            if (!pEvent)
                continue;
            // Written only once the cast has succeeded, because LoadM7 expects an event after each
            // 1.
            out << static_cast<unsigned char>(1);
            pEvent->SaveM7(out);
        }
        out << static_cast<unsigned char>(0);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}
