#include "PropertyTrackList.h"

#include "PropertyTrack.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/POM.h>

#include <strings.h>

CPropertyTrack* CPropertyTrackList::FindTrack(const char* pszName)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        auto* pTrack = dynamic_cast<CPropertyTrack*>(p);
        if (pTrack && pszName && strcasecmp(pTrack->GetPropertyName().GetString(), pszName) == 0)
            return pTrack;
    }
    return nullptr;
}

int CPropertyTrackList::LoadM7(CJInStream* pStream, WORD)
{
    DeleteAll();
    try {
        CJInStreamWrapper in(pStream);
        for (;;) {
            unsigned char tag = 0;
            in >> tag;
            if (tag == 0)
                break;
            if (tag != 1 && tag != 2)
                throw CHResultExcept(E_FAIL);
            CStringEx name;
            in >> name;
            CPOM* pPOM = GetPOM();
            auto* pTrack = pPOM ? pPOM->CreateTypedObject<CPropertyTrack>(
                               tag == 1 ? "IntTrack" : "ColorTrack", ID_NULL_OBJECT)
                                : nullptr;
            if (!pTrack)
                throw CHResultExcept(E_FAIL);
            pTrack->SetPropertyName(name.GetString());
            AddLast(pTrack);
            pTrack->LoadTrackM7(in);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CPropertyTrackList::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
            auto* pTrack = dynamic_cast<CPropertyTrack*>(p);
            if (!pTrack)
                continue;
            out << pTrack->GetTrackType();
            out << pTrack->GetPropertyName();
            pTrack->SaveTrackM7(out);
        }
        out << static_cast<unsigned char>(0);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}
