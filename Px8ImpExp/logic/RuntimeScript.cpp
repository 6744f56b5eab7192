/*
 * Tells a script engine which presentation objects a script may name and hands them out on
 * request. AddNamedItems registers the names once an engine exists, and GetItemInfo later finds
 * the object behind a name through the document or the page. The two must stay in step, because a
 * registered name that GetItemInfo does not resolve fails when the engine asks for it. A null page
 * marks a document's script, which gets the shorter list.
 */
#include "RuntimeScript.h"

#include "Scripts.h"
#include "VarList.h"

#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Px8Document.h>

#include <activscp.h>
#include <strings.h>

namespace {

// The reference that QueryInterface adds belongs to the caller. A null object is reported like an
// unknown name, and ppUnknown is then left unwritten.
HRESULT RuntimeScriptHandOut(IUnknown* pObject, IUnknown** ppUnknown)
{
    if (!pObject)
        return TYPE_E_ELEMENTNOTFOUND;
    if (!ppUnknown)
        return E_POINTER;
    return pObject->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppUnknown));
}

} // namespace

void CRuntimeScript::AddNamedItems()
{
    if (!m_pEngine)
        return;
    // Visible lets the script write the name directly; source lets it handle events the object
    // raises.
    const DWORD flags = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE;
    m_pEngine->AddNamedItem(u"Pravex", flags);
    m_pEngine->AddNamedItem(u"Px8DocVariables", flags);
    if (m_pPage) {
        m_pEngine->AddNamedItem(u"Px8PageVariables", flags);
        m_pEngine->AddNamedItem(u"Px8Objects", flags);
        m_pEngine->AddNamedItem(u"DocScript", flags);
    }
}

HRESULT CRuntimeScript::GetItemInfo(const char* pszName, DWORD, IUnknown** ppUnknown,
                                    ITypeInfo** ppInfo)
{
    if (ppInfo)
        *ppInfo = nullptr;
    if (!pszName || !m_pDocument)
        return TYPE_E_ELEMENTNOTFOUND;
    if (strcasecmp(pszName, "Px8DocVariables") == 0) {
        CVarList* pList = m_pDocument->GetVarList();
        return RuntimeScriptHandOut(pList ? static_cast<IDispatch*>(pList) : nullptr, ppUnknown);
    }
    if (strcasecmp(pszName, "Pravex") == 0)
        return RuntimeScriptHandOut(m_pDocument->GetScriptsPravexObject(), ppUnknown);
    if (!m_pPage)
        return TYPE_E_ELEMENTNOTFOUND;
    if (strcasecmp(pszName, "Px8PageVariables") == 0) {
        CVarList* pList = m_pPage->GetVarList(TRUE);
        return RuntimeScriptHandOut(pList ? static_cast<IDispatch*>(pList) : nullptr, ppUnknown);
    }
    if (strcasecmp(pszName, "Px8Objects") == 0) {
        CLayoutObjectList* pList = m_pPage->GetObjectList();
        return RuntimeScriptHandOut(pList ? static_cast<IScriptLayoutObjectList*>(pList) : nullptr,
                                    ppUnknown);
    }
    if (strcasecmp(pszName, "DocScript") == 0) {
        CScripts* pScripts = m_pDocument->PeekScripts();
        // This pointer comes with a reference, released below once RuntimeScriptHandOut has taken
        // a separate one for the caller.
        IDispatch* pDispatch = pScripts ? pScripts->GetScriptIDispatch() : nullptr;
        const HRESULT hr = RuntimeScriptHandOut(pDispatch, ppUnknown);
        if (pDispatch)
            pDispatch->Release();
        return hr;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}
