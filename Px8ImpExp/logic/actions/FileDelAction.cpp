/*
 * Stores and restores the path and result name of a file deletion in two forms. The plug methods
 * use a bare sequence of values without keys, so saving and loading must keep the same order. The
 * storage methods use named keys and give up at once if the base class fails. The path is an
 * expression slot in both forms, apart from the oldest plug data.
 */
#include "FileDelAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {0BB9B194-8644-11D0-A060-080009AB3411}
const GUID CLSID_FileDelActionPlug = {
    0x0BB9B194, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CFileDelAction::GetClassIDM7Plug()
{
    return CLSID_FileDelActionPlug;
}

int CFileDelAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        SaveSlotM7(out, m_path);
        out << m_result;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CFileDelAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        // Plain text becomes a constant expression, so the rest of the class meets only one kind
        // of path. Both branches must stop right before the result name, which follows in either
        // version.
        if (version < 2) {
            CStringEx path;
            in >> path;
            if (CExpression* pPath = GetSlotExpression(m_path))
                pPath->SetConstString(path.c_str());
        } else {
            LoadSlotM7(in, m_path);
        }
        in >> m_result;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CFileDelAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "Path", m_path, bDeep);
    pStorage->Save("Result", m_result.c_str());
    return true;
}

bool CFileDelAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    LoadSlot(pStorage, "Path", m_path);
    if (pStorage->Load("Result", text))
        m_result = text.GetString();
    return true;
}
