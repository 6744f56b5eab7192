#include "afxobject.h"

#include <platform/Text.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct ClassRegistry
{
    std::mutex mutex;
    std::vector<const CRuntimeClass*> classes;
};

ClassRegistry& Registry()
{
    static ClassRegistry* registry = new ClassRegistry; // modules unregister during exit
    return *registry;
}

} // namespace

// Diagnostics

void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine)
{
    std::fprintf(stderr, "Assertion failed: %s(%d)\n", lpszFileName ? lpszFileName : "?", nLine);
    std::abort();
}

void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine)
{
    if (pOb == NULL)
        AfxAssertFailedLine(lpszFileName, nLine);
    else
        pOb->AssertValid();
}

void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    std::vfprintf(stderr, lpszFormat, args);
    va_end(args);
}

// CRuntimeClass

CObject* CRuntimeClass::CreateObject()
{
    if (m_pfnCreateObject == NULL)
        return NULL;
    return (*m_pfnCreateObject)();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* pClass = this; pClass != NULL; pClass = pClass->m_pBaseClass) {
        if (pClass == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == NULL)
        return NULL;
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (const CRuntimeClass* pClass : registry.classes) {
        if (std::strcmp(pClass->m_lpszClassName, lpszClassName) == 0)
            return const_cast<CRuntimeClass*>(pClass);
    }
    return NULL;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == NULL)
        return NULL;
    return FromName(platform::Utf8FromUtf16(lpszClassName).c_str());
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass ? pClass->CreateObject() : NULL;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass ? pClass->CreateObject() : NULL;
}

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass)
    : m_pClass(pNewClass)
{
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.classes.push_back(pNewClass);
}

// A module unloaded with FreeLibrary takes its classes with it.
AFX_CLASSINIT::~AFX_CLASSINIT()
{
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto it = std::find(registry.classes.begin(), registry.classes.end(), m_pClass);
    if (it != registry.classes.end())
        registry.classes.erase(it);
}

// CObject

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             NULL, NULL};

CRuntimeClass* PASCAL CObject::GetThisClass()
{
    return const_cast<CRuntimeClass*>(&classCObject);
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return GetThisClass();
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const
{
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this)
       << "\n";
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    if (pObject != NULL && pObject->IsKindOf(pClass))
        return pObject;
    return NULL;
}

CObject* AFXAPI AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    ASSERT(pObject == NULL || pObject->IsKindOf(pClass));
    return pObject;
}

// CDumpContext

CDumpContext afxDump;

void CDumpContext::Flush()
{
    std::fflush(stderr);
}

CDumpContext& CDumpContext::operator<<(LPCSTR lpsz)
{
    std::fputs(lpsz ? lpsz : "(null)", stderr);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* lp)
{
    std::fprintf(stderr, "%p", lp);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CObject* pOb)
{
    if (pOb == NULL)
        return *this << "NULL";
    pOb->Dump(*this);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CObject& ob)
{
    return *this << &ob;
}

CDumpContext& CDumpContext::operator<<(int n)
{
    std::fprintf(stderr, "%d", n);
    return *this;
}

CDumpContext& CDumpContext::operator<<(UINT u)
{
    std::fprintf(stderr, "%u", u);
    return *this;
}

CDumpContext& CDumpContext::operator<<(LONGLONG n)
{
    std::fprintf(stderr, "%lld", static_cast<long long>(n));
    return *this;
}

CDumpContext& CDumpContext::operator<<(ULONGLONG n)
{
    std::fprintf(stderr, "%llu", static_cast<unsigned long long>(n));
    return *this;
}

CDumpContext& CDumpContext::operator<<(double d)
{
    std::fprintf(stderr, "%g", d);
    return *this;
}
