/*
 * Stores the settings of a web request: address, verb, data and the names of three variables for
 * the answer. The two forms differ in what they keep of the address. Storage saves its expression,
 * while the plug stream takes only the text it evaluates to, so an address that depends on
 * variables is fixed after a plug round trip. The data stays an expression in both.
 */
#include "HttpRequestAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {FD28E430-8455-4554-8C27-93E80C0C9FE2}
const GUID CLSID_HttpRequestActionPlug = {
    0xFD28E430, 0x8455, 0x4554, {0x8C, 0x27, 0x93, 0xE8, 0x0C, 0x0C, 0x9F, 0xE2}};

} // namespace

GUID CHttpRequestAction::GetClassIDM7Plug()
{
    return CLSID_HttpRequestActionPlug;
}

int CHttpRequestAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CExpression* pUrl = GetSlotExpression(m_url);
        // Evaluated with this action as the context. Without an expression an empty text is still
        // written, because the reader expects the address first and would otherwise take the verb
        // for it.
        out << (pUrl ? pUrl->Evaluate(this).GetString() : CStringEx());
        out << m_verb << m_responseVar << m_statusCodeVar << m_statusTextVar;
        SaveSlotM7(out, m_data);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CHttpRequestAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        CStringEx url;
        in >> url;
        // The text is read before this test, so the stream position is right even when no
        // expression can be had.
        if (CExpression* pUrl = GetSlotExpression(m_url))
            pUrl->SetConstString(url.c_str());
        in >> m_verb >> m_responseVar >> m_statusCodeVar >> m_statusTextVar;
        LoadSlotM7(in, m_data);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CHttpRequestAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "Data", m_data, bDeep);
    SaveSlot(pStorage, "Url", m_url, bDeep);
    pStorage->Save("Verb", m_verb.c_str());
    pStorage->Save("ResponseVar", m_responseVar.c_str());
    pStorage->Save("StatusCodeVar", m_statusCodeVar.c_str());
    pStorage->Save("StatusTextVar", m_statusTextVar.c_str());
    return true;
}

bool CHttpRequestAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Data", m_data);
    LoadSlot(pStorage, "Url", m_url);
    CString text;
    // The first pair spells out its type so that the others can be plain braces. Each pointer
    // leads to the member itself, and a member keeps its present value when Load returns false for
    // its key.
    for (auto [pszName, pTarget] : {std::pair{"Verb", &m_verb},
                                    {"ResponseVar", &m_responseVar},
                                    {"StatusCodeVar", &m_statusCodeVar},
                                    {"StatusTextVar", &m_statusTextVar}}) {
        if (pStorage->Load(pszName, text))
            *pTarget = text.GetString();
    }
    return true;
}
