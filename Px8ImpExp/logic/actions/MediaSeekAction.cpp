/*
 * Keeps a reference to the media object, a position and two flags, in the M7 stream and in the
 * storage. The reference is made on demand by GetObjReference, and the M7 methods give up with
 * E_FAIL if there is none. The stream has no names, so the load must read the same types in the
 * same order as the save writes them.
 */
#include "MediaSeekAction.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

namespace {

// {17BF7480-A514-11D0-A094-080009AB3411}
const GUID CLSID_MediaSeekActionPlug = {
    0x17BF7480, 0xA514, 0x11D0, {0xA0, 0x94, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CMediaSeekAction::GetClassIDM7Plug()
{
    return CLSID_MediaSeekActionPlug;
}

CReference* CMediaSeekAction::GetObjReference()
{
    return GetSlotReference(m_object);
}

int CMediaSeekAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CReference* pRef = GetObjReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        CJOutStreamWrapper out(pStream);
        out.Save(pRef);
        // The casts fix the type each value is written as: an unsigned int, two bytes of 0 or 1,
        // and a closing short of 0.
        out << static_cast<unsigned int>(m_position) << static_cast<unsigned char>(m_bFrame ? 1 : 0)
            << static_cast<unsigned char>(m_bSeekKeyFrame ? 1 : 0)
            << static_cast<unsigned short>(0);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CMediaSeekAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CReference* pRef = GetObjReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        CJInStreamWrapper in(pStream);
        in.Load(pRef);
        // The values go into locals first, so a read that throws midway leaves the position and
        // the flags as they were; the reference may already have changed by then.
        unsigned int position = 0;
        unsigned char frame = 0;
        unsigned char keyFrame = 0;
        in >> position >> frame >> keyFrame;
        // The closing short exists from version 2 on. It is read only to move the stream past it,
        // and its value is dropped.
        if (version >= 2) {
            unsigned short unused = 0;
            in >> unused;
        }
        m_position = position;
        m_bFrame = frame != 0;
        m_bSeekKeyFrame = keyFrame != 0;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CMediaSeekAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Object", GetObjReference(), bDeep);
    pStorage->Save("Position", m_position);
    pStorage->Save("Frame", m_bFrame);
    pStorage->Save("SeekKeyFrame", m_bSeekKeyFrame);
    return true;
}

bool CMediaSeekAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    SetSlot(m_object, vault::FastCast<CReference>(pStorage->LoadObjectRef("Object")));
    pStorage->Load("Position", m_position);
    pStorage->Load("Frame", m_bFrame);
    pStorage->Load("SeekKeyFrame", m_bSeekKeyFrame);
    return true;
}
