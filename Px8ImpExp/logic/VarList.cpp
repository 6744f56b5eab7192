/*
 * Keeps variables in a linked list and serves them in three ways: by name to C++ callers, by
 * position through IDispatch, and as a tagged stream record. The record is a run of kind code and
 * variable body, closed by a zero code; loading turns each code into a new variable before reading
 * its body. A script first resolves a name to a position and then gets or puts by that position,
 * so an id holds only while the order of the list stays the same.
 */
#include "VarList.h"

#include "BoolVariable.h"
#include "FloatVariable.h"
#include "IntVariable.h"
#include "ObjectVariable.h"
#include "StringVariable.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/POM.h>

#include <afxstr.h>

namespace {

// {4701D360-2032-11D0-89C3-444553540000}
const GUID CLSID_VarList = {
    0x4701D360, 0x2032, 0x11D0, {0x89, 0xC3, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The type names are those the object table creates variables by. An unknown code gives null,
// which LoadM7 turns into a failure.
const char* VarListTypeOf(unsigned short code)
{
    switch (code) {
    case CVariable::kInteger:
        return CIntVariable::_GetType();
    case CVariable::kFloat:
        return CFloatVariable::_GetType();
    case CVariable::kString:
        return CStringVariable::_GetType();
    case CVariable::kBool:
        return CBoolVariable::_GetType();
    case CVariable::kObject:
        return CObjectVariable::_GetType();
    default:
        return nullptr;
    }
}

// Steps id - 1 times from the head: id 3 takes two steps. An id below 1, one past the end, or an
// element that is no variable gives null.
CVariable* VarListAt(const CVarList& list, DISPID id)
{
    if (id < 1)
        return nullptr;
    CPersistentListElement* p = list.GetHead();
    for (DISPID i = 1; p && i < id; ++i)
        p = p->GetNextElement();
    return dynamic_cast<CVariable*>(p);
}

} // namespace

CVariable* CVarList::GetVar(const char* pszName)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        auto* pVariable = dynamic_cast<CVariable*>(p);
        // A null name is compared as empty text, so it finds the first variable without a name.
        if (pVariable && lstrcmpiA(pVariable->GetName().GetString(), pszName ? pszName : "") == 0)
            return pVariable;
    }
    return nullptr;
}

void CVarList::Init()
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (auto* pVariable = dynamic_cast<CVariable*>(p))
            pVariable->Init();
    }
}

GUID CVarList::GetClassID()
{
    return CLSID_VarList;
}

int CVarList::LoadM7(CJInStream* pStream, WORD version)
{
    // The old variables go before anything is read, so a record that fails at its first code
    // leaves an empty list.
    DeleteAll();
    try {
        CJInStreamWrapper in(pStream);
        for (;;) {
            unsigned short code = 0;
            in >> code;
            if (code == 0)
                break;
            const char* pszType = VarListTypeOf(code);
            CPOM* pPOM = GetPOM();
            CVariable* pVariable =
                pszType && pPOM
                    ? pPOM->CreateTypedObject<CVariable>(pszType, CPOM::CreateObjectId())
                    : nullptr;
            // Without the variable its body cannot be passed over.
            if (!pVariable)
                throw CHResultExcept(E_FAIL);
            // The variable joins the list only once it is read whole. Until then nothing else
            // would delete it, so a failure has to do so here.
            try {
                pVariable->LoadM7(in, version);
            } catch (const CHResultExcept&) {
                pVariable->Delete();
                throw;
            }
            AddLast(pVariable);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    // Brings each current value in line with the initial value just read; a failed load returns
    // before this.
    Init();
    return 1;
}

int CVarList::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
            auto* pVariable = dynamic_cast<CVariable*>(p);
            // An element without a kind code is left out whole, as LoadM7 could not make it again.
            if (!pVariable)
                continue;
            out << pVariable->GetVarId();
            pVariable->SaveM7(out);
        }
        // Ends the record. Without it LoadM7 would take the data that follows for another kind
        // code.
        out << static_cast<unsigned short>(0);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

HRESULT CVarList::GetTypeInfoCount(UINT* pctinfo)
{
    // A count of 0 tells callers not to ask for type information, which GetTypeInfo does not give.
    if (pctinfo)
        *pctinfo = 0;
    return S_OK;
}

HRESULT CVarList::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CVarList::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgdispid)
{
    if (!rgszNames || !rgdispid)
        return E_POINTER;
    for (UINT i = 0; i < cNames; ++i) {
        const CString name(CW2A(rgszNames[i] ? rgszNames[i] : u""));
        DISPID id = 1;
        // The id also advances over elements that are no variables, just as VarListAt counts them,
        // so both agree on each position.
        for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement(), ++id) {
            auto* pVariable = dynamic_cast<CVariable*>(p);
            if (pVariable && lstrcmpiA(pVariable->GetName().GetString(), name.GetString()) == 0) {
                rgdispid[0] = id;
                return S_OK;
            }
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CVarList::Invoke(DISPID dispidMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pdispparams,
                         VARIANT* pvarResult, EXCEPINFO*, UINT*)
{
    CVariable* pVariable = VarListAt(*this, dispidMember);
    if (!pVariable)
        return E_FAIL;
    // The flags are compared as a whole. A get may come as 2 or, joined with the method flag, as
    // 3, and a put as 4 or 5; a plain method call (1) is refused.
    switch (wFlags) {
    case DISPATCH_PROPERTYGET:
    case DISPATCH_PROPERTYGET | DISPATCH_METHOD:
        if (pvarResult) {
            // GetVariant does not clear its target, so the result must be a valid empty VARIANT
            // first.
            VariantInit(pvarResult);
            pVariable->GetVariant(pvarResult);
        }
        return S_OK;
    case DISPATCH_PROPERTYPUT:
    case DISPATCH_PROPERTYPUT | DISPATCH_METHOD:
        if (!pdispparams || pdispparams->cArgs != 1 || !pdispparams->rgvarg)
            return DISP_E_BADPARAMCOUNT;
        if (pVariable->SetVariant(&pdispparams->rgvarg[0]) < 0)
            return DISP_E_BADVARTYPE;
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
