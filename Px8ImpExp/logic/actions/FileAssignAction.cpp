/*
 * Opens the current file for reading or appending, reports success to a page variable, and stores
 * the path, result variable and mode. File name, mode and read position are static and so shared
 * by all these actions. They must be set before GetFileHandle is called, as it uses them and not
 * the action's own path and mode.
 */
#include "FileAssignAction.h"

#include "Expression.h"
#include "Variable.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Px8Variant.h>
#include <Px8ImpExp/SystemHelpers.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxstr.h>

namespace {

// {0BB9B191-8644-11D0-A060-080009AB3411}
const GUID CLSID_FileAssignActionPlug = {
    0x0BB9B191, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CFileAssignAction::GetClassIDM7Plug()
{
    return CLSID_FileAssignActionPlug;
}

CStringEx CFileAssignAction::m_CurrentFile;
int CFileAssignAction::m_CurrentMode = 0;
long CFileAssignAction::m_CurrentPos = 0;

// Reporting is optional: without a variable name, a page or a matching variable, nothing happens.
void CFileAssignAction::SetResult(bool bOk)
{
    CPage* pPage = GetPage();
    if (m_result.IsEmpty() || !pPage)
        return;
    if (CVariable* pResult = pPage->GetVariable(m_result.c_str())) {
        CPx8Variant value(bOk);
        pResult->SetVariant(&value);
    }
}

// Failure gives 0, not HFILE_ERROR, so callers test for zero. A handle that is returned is open
// and theirs to close.
HFILE CFileAssignAction::GetFileHandle(bool bFirst)
{
    const char* pszFile = m_CurrentFile.c_str();
    // The existence test matters because _lcreat empties a file that is already there. Creation is
    // limited to the first access in mode 1; otherwise a missing file makes the open below fail.
    if (bFirst && m_CurrentMode == 1 && !pravex::FileExists(pszFile)) {
        const HFILE hCreated = _lcreat(pszFile, 0);
        if (hCreated == HFILE_ERROR)
            return 0;
        _lclose(hCreated);
    }
    const HFILE hFile = _lopen(pszFile, m_CurrentMode ? OF_WRITE : OF_READ);
    if (hFile == HFILE_ERROR)
        return 0;
    // Writing moves to the end on every call, so earlier content stays. A first read starts at 0,
    // where a newly opened file already stands; a later one resumes at m_CurrentPos, for example
    // at byte 120 if that is its value.
    if (m_CurrentMode)
        _llseek(hFile, 0, FILE_END);
    else if (bFirst)
        m_CurrentPos = 0;
    else
        _llseek(hFile, m_CurrentPos, FILE_BEGIN);
    return hFile;
}

int CFileAssignAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        SaveSlotM7(out, m_path);
        out << m_result << static_cast<unsigned char>(m_mode);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CFileAssignAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        if (version > 1) {
            LoadSlotM7(in, m_path);
        } else {
            // Version 1 kept the path as plain text, which is turned into a constant expression.
            CStringEx path;
            in >> path;
            if (CExpression* pPath = GetSlotExpression(m_path))
                pPath->SetConstString(path.c_str());
        }
        unsigned char mode = 0;
        in >> m_result >> mode;
        m_mode = mode;
        // Version 1 records end with one more byte. It is read and dropped so that the stream
        // stands behind the whole record.
        if (version < 2) {
            unsigned char unused = 0;
            in >> unused;
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CFileAssignAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "Path", m_path, bDeep);
    pStorage->Save("Result", m_result.c_str());
    pStorage->Save("Mode", m_mode);
    return true;
}

bool CFileAssignAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Path", m_path);
    CString text;
    if (pStorage->Load("Result", text))
        m_result = text.GetString();
    pStorage->Load("Mode", m_mode);
    return true;
}
