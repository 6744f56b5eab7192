/*
 * Persists a cursor action's file path and cursor kind to an M7 stream and to a CStorage. Prepare
 * and LoadM7Plug send the path through AdjustPath and wrap the result in a new CFileWrapper; Load
 * wraps the stored path as it is, leaving the adjustment to Prepare. The stream carries a version,
 * since its first form ends after the path.
 */
#include "SetCursorAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxstr.h>

namespace {

// {6D0CD7E2-7905-11D0-89C5-444553540000}
const GUID CLSID_SetCursorActionPlug = {
    0x6D0CD7E2, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CSetCursorAction::GetClassIDM7Plug()
{
    return CLSID_SetCursorActionPlug;
}

int CSetCursorAction::Prepare(CPage* pPage, CPx8View* pView)
{
    CAction::Prepare(pPage, pView);
    m_path = CFileWrapper(AdjustPath(m_path.c_str()).c_str());
    return 1;
}

int CSetCursorAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << static_cast<const CStringEx&>(m_path) << m_type;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CSetCursorAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        // Replaces the member's default of 1, so a version 1 record, which carries no kind, ends
        // up as 0 whatever the action held before.
        m_type = 0;
        in >> m_path;
        if (version > 1)
            in >> m_type;
        // Both values have been read by now, so a read that throws leaves the path unadjusted.
        m_path = CFileWrapper(AdjustPath(m_path.c_str()).c_str());
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CSetCursorAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Path", m_path.c_str());
    pStorage->Save("Type", static_cast<SHORT>(m_type));
    return true;
}

bool CSetCursorAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("Path", text))
        m_path = CFileWrapper(text.GetString());
    SHORT type = 0;
    // A missing "Type" entry keeps the current kind, which is 1 in a new action, unlike the 0
    // given by an old stream.
    if (pStorage->Load("Type", type))
        m_type = type;
    return true;
}
