/*
 * Serves COM type libraries from tables in memory instead of files. RegisterTypeLibrary stores a
 * module's tables under its resolved path and an index; LoadTypeLib finds them by path and
 * LoadRegTypeLib by id and version, and both wrap them in a TypeLib, which makes a TypeInfo per
 * interface on request. TypeInfo describes the members and forwards Invoke to the function stored
 * with each one. All these objects share the constant tables by shared_ptr, so the registry's
 * mutex is needed only for the lookup, and objects already given out outlive an unregistration.
 */
#include <oaidl.h>

#include <platform/ComObject.h>
#include <platform/TypeLibrary.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// ITypeInfo2 derives from ITypeInfo, so an object that implements the one can answer for the
// other. The specialization has to stand before TypeInfo, which instantiates ComObject for
// ITypeInfo2.
template <> inline bool platform::ExtendsInterface<ITypeInfo2>(REFIID riid)
{
    return IsEqualIID(riid, IID_ITypeInfo);
}

// Named, not anonymous: batched builds compile this file together with the registry's.
namespace typelib {

struct LibraryKey
{
    std::string module;
    UINT index;
    // Orders by module first and by index within a module, so one file can hold several libraries.
    bool operator<(const LibraryKey& other) const
    {
        return module != other.module ? module < other.module : index < other.index;
    }
};

struct Registry
{
    std::mutex mutex;
    std::map<LibraryKey, std::shared_ptr<const platform::TypeLibraryTables>> libraries;
};

// Never destroyed: holders release their type information when their modules go, which may be
// after this file's statics.
Registry& Libraries()
{
    static auto* registry = new Registry;
    return *registry;
}

// Registration and lookup both go through here, so a link or a relative path finds the same entry
// as the real file. A path that cannot be resolved is used as it was given.
std::string ResolvedModule(const std::string& file)
{
    char resolved[4096];
    return realpath(file.c_str(), resolved) ? std::string(resolved) : file;
}

// Turns UTF-16 units into one, two or three bytes by size: U+00E9 becomes C3 A9, and U+20AC
// becomes E2 82 AC. A null text gives an empty string.
std::string Utf8Of(LPCOLESTR text)
{
    std::string out;
    for (; text && *text; ++text) {
        const char16_t c = *text;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Null gives an empty BSTR. The caller owns the result and frees it with SysFreeString.
BSTR BstrOf(const char* ascii)
{
    std::u16string wide;
    for (const char* p = ascii ? ascii : ""; *p; ++p)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Member names are ASCII identifiers.
bool SameNameNoCase(const char* name, LPCOLESTR text)
{
    for (;; ++name, ++text) {
        const char16_t a = static_cast<unsigned char>(*name);
        const char16_t b = *text;
        const auto lower = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        };
        if (lower(a) != lower(b))
            return false;
        // The characters are equal at this point, so a zero means both texts ended together. If
        // one ends earlier, the comparison above has already failed, and neither is read past its
        // end.
        if (!a)
            return true;
    }
}

// The flags are a mask and may name several kinds at once: with DISPATCH_METHOD and
// DISPATCH_PROPERTYGET both set, a method and a property read are each allowed.
bool KindAllowed(INVOKEKIND kind, WORD flags)
{
    switch (kind) {
    case INVOKE_FUNC:
        return flags & DISPATCH_METHOD;
    case INVOKE_PROPERTYGET:
        return flags & DISPATCH_PROPERTYGET;
    case INVOKE_PROPERTYPUT:
        return flags & DISPATCH_PROPERTYPUT;
    case INVOKE_PROPERTYPUTREF:
        return flags & DISPATCH_PROPERTYPUTREF;
    }
    return false;
}

class TypeLib;

class TypeInfo final : public platform::ComObject<ITypeInfo2>
{
public:
    // The index must lie within the tables' interfaces, since Interface() does not check it;
    // TypeLib checks it before it makes a TypeInfo.
    TypeInfo(std::shared_ptr<const platform::TypeLibraryTables> tables, UINT index)
        : m_tables(std::move(tables))
        , m_index(index)
    {}

    // The caller gives the structure back through ReleaseTypeAttr, which matches the allocation
    // here.
    HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** ppTypeAttr) override
    {
        if (!ppTypeAttr)
            return E_POINTER;
        auto* attr = new TYPEATTR{};
        attr->guid = Interface().iid;
        attr->memidConstructor = MEMBERID_NIL;
        attr->memidDestructor = MEMBERID_NIL;
        attr->typekind = TKIND_DISPATCH;
        // Counts table entries, not names: the read and the write of one property are two entries
        // with the same memid.
        attr->cFuncs = static_cast<WORD>(Interface().members.size());
        attr->cbAlignment = 8;
        attr->wTypeFlags = TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE;
        attr->wMajorVerNum = m_tables->major;
        attr->wMinorVerNum = m_tables->minor;
        *ppTypeAttr = attr;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) override
    {
        if (!ppFuncDesc)
            return E_POINTER;
        *ppFuncDesc = nullptr;
        if (index >= Interface().members.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const platform::DispMember& member = Interface().members[index];
        auto* desc = new FUNCDESC{};
        desc->memid = member.memid;
        desc->funckind = FUNC_DISPATCH;
        desc->invkind = member.kind;
        desc->callconv = CC_STDCALL;
        desc->cParams = static_cast<SHORT>(member.params.size());
        // Without parameters the array pointer stays null from the zeroed FUNCDESC, which
        // ReleaseFuncDesc can delete without a check.
        if (!member.params.empty()) {
            desc->lprgelemdescParam = new ELEMDESC[member.params.size()];
            for (size_t i = 0; i < member.params.size(); ++i)
                desc->lprgelemdescParam[i].tdesc.vt = member.params[i];
        }
        desc->elemdescFunc.tdesc.vt = member.result;
        *ppFuncDesc = desc;
        return S_OK;
    }

    // Gives the member's own name only, as the tables are not asked for parameter names. With
    // cMaxNames 0 it still succeeds and reports 0 names.
    HRESULT STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames,
                                       UINT* pcNames) override
    {
        if (!rgBstrNames || !pcNames)
            return E_POINTER;
        *pcNames = 0;
        const platform::DispMember* member = Find(memid);
        if (!member)
            return TYPE_E_ELEMENTNOTFOUND;
        if (cMaxNames > 0) {
            rgBstrNames[0] = BstrOf(member->name);
            *pcNames = 1;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames,
                                            MEMBERID* pMemId) override
    {
        if (!rgszNames || !pMemId)
            return E_POINTER;
        if (cNames == 0)
            return E_INVALIDARG;
        // All ids are set to unknown first, so the caller finds a defined value in each place when
        // the call fails.
        for (UINT i = 0; i < cNames; ++i)
            pMemId[i] = DISPID_UNKNOWN;
        for (const platform::DispMember& member : Interface().members) {
            if (rgszNames[0] && SameNameNoCase(member.name, rgszNames[0])) {
                pMemId[0] = member.memid;
                // Names after the first would be those of parameters, which are not resolved.
                // Asking for two names therefore fills the first id, leaves the second unknown and
                // fails with DISP_E_UNKNOWNNAME.
                return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }

    HRESULT STDMETHODCALLTYPE Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override
    {
        if (!pvInstance || !pDispParams)
            return E_INVALIDARG;
        if (pDispParams->cArgs > 0 && !pDispParams->rgvarg)
            return E_INVALIDARG;
        const platform::DispMember* found = nullptr;
        // The memid alone is not enough, as a property's read and write share it; the flags choose
        // between them. If several entries fit, the first in table order wins.
        for (const platform::DispMember& member : Interface().members) {
            if (member.memid == memid && KindAllowed(member.kind, wFlags)) {
                found = &member;
                break;
            }
        }
        if (!found)
            return DISP_E_MEMBERNOTFOUND;
        // A put names its value DISPID_PROPERTYPUT; methods take positional arguments only.
        const bool put = found->kind == INVOKE_PROPERTYPUT || found->kind == INVOKE_PROPERTYPUTREF;
        // A put may carry one named argument or none, any other call none. The check below then
        // makes sure that a put's single name is DISPID_PROPERTYPUT.
        if (pDispParams->cNamedArgs > (put ? 1u : 0u))
            return DISP_E_PARAMNOTFOUND;
        if (put && pDispParams->cNamedArgs == 1
            && (!pDispParams->rgdispidNamedArgs
                || pDispParams->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
            return DISP_E_PARAMNOTFOUND;
        // Initialized, not cleared: the result is treated as raw memory, so a value the caller
        // left in it is not released.
        if (pVarResult)
            VariantInit(pVarResult);
        const HRESULT hr = found->invoke(pvInstance, pDispParams, pVarResult, puArgErr);
        // Wrong argument counts and types go back as they are, since they are the caller's to
        // correct. Any other failure becomes DISP_E_EXCEPTION with the real code in scode: E_FAIL
        // from the member reaches the caller as pExcepInfo->scode, and is not reported if
        // pExcepInfo is null.
        if (hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_TYPEMISMATCH || SUCCEEDED(hr))
            return hr;
        if (pExcepInfo) {
            *pExcepInfo = EXCEPINFO{};
            pExcepInfo->bstrSource = BstrOf(Interface().name);
            pExcepInfo->scode = hr;
        }
        return DISP_E_EXCEPTION;
    }

    HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* pBstrName,
                                               BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                               BSTR* pBstrHelpFile) override
    {
        const char* name = nullptr;
        // MEMBERID_NIL asks about the interface itself, any other id about a member. Each output
        // is optional, and those the tables have no text for are set to null or 0.
        if (memid == MEMBERID_NIL) {
            name = Interface().name;
        } else if (const platform::DispMember* member = Find(memid)) {
            name = member->name;
        } else {
            return TYPE_E_ELEMENTNOTFOUND;
        }
        if (pBstrName)
            *pBstrName = BstrOf(name);
        if (pBstrDocString)
            *pBstrDocString = nullptr;
        if (pdwHelpContext)
            *pdwHelpContext = 0;
        if (pBstrHelpFile)
            *pBstrHelpFile = nullptr;
        return S_OK;
    }

    // Defined below TypeLib, because creating one needs the complete class.
    HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override;

    void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* pTypeAttr) override { delete pTypeAttr; }

    void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* pFuncDesc) override
    {
        // The parameter array is a separate allocation and must go before the structure that
        // points to it. The check is needed only because the pointer is read here; deleting null
        // does nothing.
        if (pFuncDesc)
            delete[] pFuncDesc->lprgelemdescParam;
        delete pFuncDesc;
    }

    HRESULT STDMETHODCALLTYPE GetTypeKind(TYPEKIND* pTypeKind) override
    {
        if (!pTypeKind)
            return E_POINTER;
        *pTypeKind = TKIND_DISPATCH;
        return S_OK;
    }

    // Needs the kind as well as the memid to tell a property's read from its write. The index
    // found is the one GetFuncDesc takes.
    HRESULT STDMETHODCALLTYPE GetFuncIndexOfMemId(MEMBERID memid, INVOKEKIND invKind,
                                                  UINT* pFuncIndex) override
    {
        if (!pFuncIndex)
            return E_POINTER;
        const auto& members = Interface().members;
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].memid == memid && members[i].kind == invKind) {
                *pFuncIndex = static_cast<UINT>(i);
                return S_OK;
            }
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }

private:
    const platform::DispInterface& Interface() const { return m_tables->interfaces[m_index]; }

    // Returns the first entry with this memid whatever its kind, which is enough for looking up a
    // name. The pointer leads into m_tables and lives as long as they do.
    const platform::DispMember* Find(MEMBERID memid) const
    {
        for (const platform::DispMember& member : Interface().members)
            if (member.memid == memid)
                return &member;
        return nullptr;
    }

    // Shared with the library and its other type infos, so this object stays usable after they are
    // released.
    std::shared_ptr<const platform::TypeLibraryTables> m_tables;
    UINT m_index;
};

class TypeLib final : public platform::ComObject<ITypeLib>
{
public:
    explicit TypeLib(std::shared_ptr<const platform::TypeLibraryTables> tables)
        : m_tables(std::move(tables))
    {}

    UINT STDMETHODCALLTYPE GetTypeInfoCount() override
    {
        return static_cast<UINT>(m_tables->interfaces.size());
    }

    // Each call makes a new object, so two pointers for the same index differ although they
    // describe the same interface.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override
    {
        if (!ppTInfo)
            return E_POINTER;
        *ppTInfo = nullptr;
        if (index >= m_tables->interfaces.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *ppTInfo = new TypeInfo(m_tables, index);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* pTKind) override
    {
        if (!pTKind)
            return E_POINTER;
        if (index >= m_tables->interfaces.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *pTKind = TKIND_DISPATCH;
        return S_OK;
    }

    // Searches the interfaces in table order by their iid; if two had the same one, the first
    // would be returned.
    HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override
    {
        if (!ppTinfo)
            return E_POINTER;
        *ppTinfo = nullptr;
        for (size_t i = 0; i < m_tables->interfaces.size(); ++i) {
            if (IsEqualGUID(m_tables->interfaces[i].iid, guid)) {
                *ppTinfo = new TypeInfo(m_tables, static_cast<UINT>(i));
                return S_OK;
            }
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }

    HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** ppTLibAttr) override
    {
        if (!ppTLibAttr)
            return E_POINTER;
        auto* attr = new TLIBATTR{};
        attr->guid = m_tables->libid;
        attr->syskind = SYS_WIN64;
        attr->wMajorVerNum = m_tables->major;
        attr->wMinorVerNum = m_tables->minor;
        *ppTLibAttr = attr;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString,
                                               DWORD* pdwHelpContext, BSTR* pBstrHelpFile) override
    {
        const char* name = nullptr;
        // Index -1 asks about the library itself, 0 and up about an interface. The sign is tested
        // before the cast to size_t, which would turn a negative index into a huge one.
        if (index == -1)
            name = m_tables->name;
        else if (index >= 0 && static_cast<size_t>(index) < m_tables->interfaces.size())
            name = m_tables->interfaces[static_cast<size_t>(index)].name;
        else
            return TYPE_E_ELEMENTNOTFOUND;
        if (pBstrName)
            *pBstrName = BstrOf(name);
        if (pBstrDocString)
            *pBstrDocString = nullptr;
        if (pdwHelpContext)
            *pdwHelpContext = 0;
        if (pBstrHelpFile)
            *pBstrHelpFile = nullptr;
        return S_OK;
    }

    void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* pTLibAttr) override { delete pTLibAttr; }

private:
    std::shared_ptr<const platform::TypeLibraryTables> m_tables;
};

// Makes a fresh TypeLib over the same tables, not the object this TypeInfo came from, so callers
// must not compare the pointers.
HRESULT TypeInfo::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex)
{
    if (!ppTLib)
        return E_POINTER;
    *ppTLib = new TypeLib(m_tables);
    if (pIndex)
        *pIndex = m_index;
    return S_OK;
}

} // namespace typelib

namespace platform {

// Registering the same file and index again replaces the entry. Objects made from the old tables
// keep them, as each holds its own reference.
void RegisterTypeLibrary(const char* moduleFile, UINT index, TypeLibraryTables tables)
{
    auto shared = std::make_shared<const TypeLibraryTables>(std::move(tables));
    typelib::Registry& registry = typelib::Libraries();
    std::lock_guard lock(registry.mutex);
    registry.libraries[{typelib::ResolvedModule(moduleFile ? moduleFile : ""), index}] =
        std::move(shared);
}

// Returns false if nothing was registered under this file and index. The tables themselves go when
// the last object using them does.
bool UnregisterTypeLibrary(const char* moduleFile, UINT index)
{
    typelib::Registry& registry = typelib::Libraries();
    std::lock_guard lock(registry.mutex);
    return registry.libraries.erase({typelib::ResolvedModule(moduleFile ? moduleFile : ""), index})
           > 0;
}

namespace dispatch_detail {

// Converts one call argument to the type the member expects and keeps it in m_value.
// VariantCopyInd first follows a by-reference argument to its value, so the caller's variant is
// never changed. If that copy fails, m_value keeps what it held.
HRESULT Argument::Load(const VARIANTARG& source, VARTYPE vt)
{
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = VariantCopyInd(&value, &source);
    if (FAILED(hr))
        return hr;
    VariantClear(&m_value);
    if (vt == VT_VARIANT) {
        // A plain assignment moves ownership, so value must not be cleared afterwards: both would
        // release the same string or object.
        m_value = value;
        return S_OK;
    }
    // Scripts pass nothing or null for "no object".
    if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && (value.vt == VT_EMPTY || value.vt == VT_NULL)) {
        m_value.vt = vt;
        m_value.punkVal = nullptr;
        return S_OK;
    }
    // The conversion makes its own copy in m_value, so the temporary one is cleared whether it
    // succeeds or not.
    hr = VariantChangeType(&m_value, &value, 0, vt);
    VariantClear(&value);
    return hr;
}

} // namespace dispatch_detail

} // namespace platform

// Finds only libraries that were registered before; the file itself is not read. An unknown path
// gives TYPE_E_CANTLOADLIBRARY.
HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib)
{
    if (!pptlib)
        return E_POINTER;
    *pptlib = nullptr;
    if (!szFile)
        return E_INVALIDARG;
    std::string file = typelib::Utf8Of(szFile);
    UINT index = 1;
    const size_t slash = file.rfind('\\');
    // A path may end in a backslash and a number that picks one of the module's libraries:
    // "/opt/app/a.so\2" is split into the file "/opt/app/a.so" and index 2. If anything but digits
    // follows the last backslash, or nothing does, the whole text is the file and the index stays
    // 1.
    if (slash != std::string::npos && slash + 1 < file.size()
        && file.find_first_not_of("0123456789", slash + 1) == std::string::npos) {
        index = static_cast<UINT>(std::strtoul(file.c_str() + slash + 1, nullptr, 10));
        file.resize(slash);
    }
    std::shared_ptr<const platform::TypeLibraryTables> tables;
    {
        typelib::Registry& registry = typelib::Libraries();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.libraries.find({typelib::ResolvedModule(file), index});
        if (it == registry.libraries.end())
            return TYPE_E_CANTLOADLIBRARY;
        // The copied reference keeps the tables alive once the lock is released, even if another
        // thread unregisters them before the TypeLib is built.
        tables = it->second;
    }
    *pptlib = new typelib::TypeLib(std::move(tables));
    return S_OK;
}

// The major version must match exactly and the minor must be at least the one asked for; the
// highest minor wins. With 1.1, 1.3 and 1.5 registered, asking for 1.2 gives 1.5, while asking for
// 2.0 fails. The locale plays no part.
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID, ITypeLib** pptlib)
{
    if (!pptlib)
        return E_POINTER;
    *pptlib = nullptr;
    std::shared_ptr<const platform::TypeLibraryTables> best;
    {
        typelib::Registry& registry = typelib::Libraries();
        std::lock_guard lock(registry.mutex);
        for (const auto& [key, tables] : registry.libraries) {
            if (!IsEqualGUID(tables->libid, rguid) || tables->major != wVerMajor
                || tables->minor < wVerMinor)
                continue;
            // Strictly greater, so of two entries with the same version the first in key order is
            // kept.
            if (!best || tables->minor > best->minor)
                best = tables;
        }
    }
    if (!best)
        return TYPE_E_LIBNOTREGISTERED;
    *pptlib = new typelib::TypeLib(std::move(best));
    return S_OK;
}
