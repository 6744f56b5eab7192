/*
 * Holds what a shell launch needs, a file expression, a verb, a wait value and an install flag,
 * and exposes it to scripts, an M7 stream and a CStorage. Prepare is the one step that interprets
 * the file: it may rewrite a constant path to its adjusted form and raise the install flag. That
 * flag is kept in the storage but not in the stream.
 */
#include "ShellExecuteAction.h"

#include "Expression.h"
#include "StringConstant.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/SystemHelpers.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {F120EDE8-C8D6-11D3-A9DF-00C0268E5C48}
const GUID CLSID_ShellExecuteActionPlug = {
    0xF120EDE8, 0xC8D6, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};

} // namespace

GUID CShellExecuteAction::GetClassIDM7Plug()
{
    return CLSID_ShellExecuteActionPlug;
}

int CShellExecuteAction::Prepare(CPage* pPage, CPx8View* pView)
{
    CAction::Prepare(pPage, pView);
    CExpression* pFile = m_file.pExpression;
    // Reads the slot directly, so preparing an action without a file does not create an
    // expression.
    if (!pFile)
        return 1;
    pFile->LazyUpdate(this);
    // Only a plain string constant has a path that can be tested now. Anything computed is left
    // unchanged, and the install flag is not touched.
    auto* pConstant = dynamic_cast<express::CStringConstant*>(pFile->GetInternalExpression());
    if (!pConstant)
        return 1;
    CStringEx path = pConstant->GetText();
    if (!pravex::FileExists(path.c_str())) {
        path = AdjustPath(path.c_str());
        // SetExpression takes expression text, so the path needs quotes to remain a string
        // constant. If AdjustPath turns setup.exe into D:\show\setup.exe, the text set is
        // "D:\show\setup.exe" with the quotes included. The rewrite happens whether or not the
        // adjusted file exists.
        CStringEx quoted = "\"";
        quoted += path;
        quoted += "\"";
        pFile->SetExpression(quoted.c_str());
    }
    // Tests whichever path is now in force, original or adjusted. The flag is only raised here, so
    // a value of 1 set earlier survives even when the file is absent.
    if (pravex::FileExists(path.c_str()))
        m_bIncluseInInstall = 1;
    return 1;
}

HRESULT CShellExecuteAction::get_Verb(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = SysAllocString(CA2W(m_verb.c_str()));
    return S_OK;
}

HRESULT CShellExecuteAction::put_Verb(BSTR value)
{
    SetDirty();
    m_verb = value ? CString(CW2A(value)).GetString() : "";
    return S_OK;
}

HRESULT CShellExecuteAction::get_Wait(short* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<short>(m_bWait);
    return S_OK;
}

HRESULT CShellExecuteAction::put_Wait(short value)
{
    SetDirty();
    m_bWait = value;
    return S_OK;
}

int CShellExecuteAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        SaveSlotM7(out, m_file);
        // The wait value is narrowed to one byte. A script's -1 is written as 255 and comes back
        // as 255, which is still nonzero.
        out << m_verb << static_cast<unsigned char>(m_bWait);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CShellExecuteAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        LoadSlotM7(in, m_file);
        unsigned char wait = 0;
        in >> m_verb >> wait;
        m_bWait = wait;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CShellExecuteAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "File", m_file, bDeep);
    pStorage->Save("Verb", m_verb.c_str());
    pStorage->Save("Wait", static_cast<LONG>(m_bWait));
    pStorage->Save("IncluseInInstall", static_cast<LONG>(m_bIncluseInInstall));
    return true;
}

bool CShellExecuteAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "File", m_file);
    CString text;
    if (pStorage->Load("Verb", text))
        m_verb = text.GetString();
    // Shared by both reads below; each member is assigned only when its own entry loads, so a
    // missing one keeps its current value.
    LONG value = 0;
    if (pStorage->Load("Wait", value))
        m_bWait = value;
    if (pStorage->Load("IncluseInInstall", value))
        m_bIncluseInInstall = value;
    return true;
}
