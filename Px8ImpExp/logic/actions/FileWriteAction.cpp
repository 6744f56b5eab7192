/*
 * Reports the outcome of a file write to a variable of the page, and stores the result name with
 * the expression that gives the data. The variable is looked up by name when the outcome arrives.
 * Plug data depends on order and storage on key names, so a change on the saving side needs the
 * same change in the matching load.
 */
#include "FileWriteAction.h"

#include "Expression.h"
#include "Variable.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Px8Variant.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {0BB9B193-8644-11D0-A060-080009AB3411}
const GUID CLSID_FileWriteActionPlug = {
    0x0BB9B193, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CFileWriteAction::GetClassIDM7Plug()
{
    return CLSID_FileWriteActionPlug;
}

void CFileWriteAction::SetResult(bool bOk)
{
    CPage* pPage = GetPage();
    // An action without a page or a result name is a normal case: the outcome is dropped without
    // an error.
    if (!pPage || m_result.IsEmpty())
        return;
    if (CVariable* pResult = pPage->GetVariable(m_result.c_str())) {
        CPx8Variant value(bOk);
        pResult->SetVariant(&value);
    }
}

int CFileWriteAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // The name comes before the expression here, the reverse of the delete action, so the two
        // layouts cannot share a reader.
        out << m_result;
        SaveSlotM7(out, m_data);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CFileWriteAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        in >> m_result;
        LoadSlotM7(in, m_data);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CFileWriteAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "Data", m_data, bDeep);
    pStorage->Save("Result", m_result.c_str());
    return true;
}

bool CFileWriteAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    LoadSlot(pStorage, "Data", m_data);
    if (pStorage->Load("Result", text))
        m_result = text.GetString();
    return true;
}
