/*
 * Stores an INI file access that either writes a value or reads one into a variable. The write
 * flag goes first in the plug stream because it decides what follows the path, section and entry,
 * and both load methods set it before they branch. The expressions of the branch not chosen are
 * neither saved nor touched by a load, so a reused object keeps them.
 */
#include "IniAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {C2176400-D36A-11D1-A1C7-080009AB3411}
const GUID CLSID_IniActionPlug = {
    0xC2176400, 0xD36A, 0x11D1, {0xA1, 0xC7, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CIniAction::GetClassIDM7Plug()
{
    return CLSID_IniActionPlug;
}

int CIniAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << static_cast<unsigned char>(m_bWrite);
        SaveSlotM7(out, m_path);
        SaveSlotM7(out, m_section);
        SaveSlotM7(out, m_entry);
        // With the flag at 1 the stream holds 1, path, section, entry, value; with 0 it holds 0,
        // path, section, entry, variable name, default. Nothing marks the difference except the
        // flag.
        if (m_bWrite) {
            SaveSlotM7(out, m_value);
        } else {
            out << m_varName;
            SaveSlotM7(out, m_default);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CIniAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        unsigned char bWrite = 0;
        in >> bWrite;
        // Assigned before the slots are read, since the branch below tests the member.
        m_bWrite = bWrite;
        LoadSlotM7(in, m_path);
        LoadSlotM7(in, m_section);
        LoadSlotM7(in, m_entry);
        if (m_bWrite) {
            LoadSlotM7(in, m_value);
        } else {
            in >> m_varName;
            LoadSlotM7(in, m_default);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CIniAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Write", static_cast<LONG>(m_bWrite));
    SaveSlot(pStorage, "Path", m_path, bDeep);
    SaveSlot(pStorage, "Section", m_section, bDeep);
    SaveSlot(pStorage, "Entry", m_entry, bDeep);
    if (m_bWrite) {
        SaveSlot(pStorage, "Value", m_value, bDeep);
    } else {
        pStorage->Save("VarName", m_varName.c_str());
        SaveSlot(pStorage, "Delault", m_default, bDeep);
    }
    return true;
}

bool CIniAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    // Starts at 0, so if Load leaves it untouched the action becomes a reading one.
    LONG bWrite = 0;
    pStorage->Load("Write", bWrite);
    m_bWrite = bWrite;
    LoadSlot(pStorage, "Path", m_path);
    LoadSlot(pStorage, "Section", m_section);
    LoadSlot(pStorage, "Entry", m_entry);
    if (m_bWrite) {
        LoadSlot(pStorage, "Value", m_value);
    } else {
        if (pStorage->Load("VarName", text))
            m_varName = text.GetString();
        // The key has to match the one in Save letter for letter, or the default is not found in
        // existing files.
        LoadSlot(pStorage, "Delault", m_default);
    }
    return true;
}
