/*
 * Hands the outcome of a file read to variables of the page and stores the action's three
 * settings. SetResult looks the variables up by name on each call, so the action holds no pointer
 * to them. Both save and load pairs carry the same settings, as an ordered sequence in the plug
 * stream and under named keys in storage.
 */
#include "FileReadAction.h"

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

// {0BB9B192-8644-11D0-A060-080009AB3411}
const GUID CLSID_FileReadActionPlug = {
    0x0BB9B192, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CFileReadAction::GetClassIDM7Plug()
{
    return CLSID_FileReadActionPlug;
}

void CFileReadAction::SetResult(bool bOk, CStringEx* pText)
{
    CPage* pPage = GetPage();
    if (!pPage)
        return;
    if (!m_result.IsEmpty()) {
        CVariable* pResult = pPage->GetVariable(m_result.c_str());
        if (!pResult)
            return;
        CPx8Variant value(bOk);
        pResult->SetVariant(&value);
    }
    // Set after Result, so when both names mean the same variable it ends up with the text and not
    // the flag. A null pText leaves the variable as it was.
    if (!m_variable.IsEmpty() && pText) {
        if (CVariable* pVariable = pPage->GetVariable(m_variable.c_str())) {
            CPx8Variant value(pText->c_str());
            pVariable->SetVariant(&value);
        }
    }
}

int CFileReadAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // The reading mode takes one byte, and LoadM7Plug has to read exactly one, or whatever
        // follows in the stream is misread.
        out << m_variable << m_result << static_cast<unsigned char>(m_bLineReading);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CFileReadAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        unsigned char lineReading = 0;
        in >> m_variable >> m_result >> lineReading;
        m_bLineReading = lineReading;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CFileReadAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Variable", m_variable.c_str());
    pStorage->Save("Result", m_result.c_str());
    pStorage->Save("LineReading", m_bLineReading != 0);
    return true;
}

bool CFileReadAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("Variable", text))
        m_variable = text.GetString();
    if (pStorage->Load("Result", text))
        m_result = text.GetString();
    // Storage keeps a yes or no, while the plug stream keeps the byte itself: a mode of 5 loaded
    // from the stream stays 5, but comes back from storage as 1.
    bool bFlag = false;
    if (pStorage->Load("LineReading", bFlag))
        m_bLineReading = bFlag ? 1 : 0;
    return true;
}
