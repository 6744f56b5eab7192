/*
 * Builds, resizes, copies and frees COM safe arrays on the C heap. One zero-filled block holds a
 * type prefix followed by the descriptor and its bounds; a second block, reached through pvData,
 * holds the elements. The feature flags set at creation later decide whether an element is handled
 * as a string, a VARIANT, an interface pointer or plain bytes, and so how it is copied and
 * released. Single elements are reached through Offset, which checks the indices, while cLocks
 * keeps a locked array from being resized or destroyed.
 */
#include <oleauto.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The element type lives in front of the descriptor, where SafeArrayGetVartype finds it.
struct alignas(16) ArrayPrefix
{
    // The alignment pads the prefix to 16 bytes, so the descriptor behind it starts 16 bytes into
    // the block.
    VARTYPE vt;
};

// Gives the bytes one element takes, or 0 for a type these arrays do not hold; SafeArrayCreate
// refuses such a type.
ULONG ElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void*);
    case VT_DECIMAL:
        return sizeof(DECIMAL);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

// The ownership flags steer ReleaseElements, CopyElements and the element accessors. Plain types
// get FADF_HAVEVARTYPE alone and are therefore moved as raw bytes.
USHORT FeaturesOf(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
        return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
        return FADF_HAVEVARTYPE;
    }
}

// Valid only for a descriptor made by AllocateDescriptor, because the prefix is the start of that
// same block.
ArrayPrefix* PrefixOf(SAFEARRAY* psa)
{
    return reinterpret_cast<ArrayPrefix*>(psa) - 1;
}

// Reads the prefix only when the flag vouches for it and otherwise infers the type from the
// ownership flags. Plain numbers without the flag cannot be told apart and give VT_EMPTY.
VARTYPE TypeOf(SAFEARRAY* psa)
{
    if (psa->fFeatures & FADF_HAVEVARTYPE)
        return PrefixOf(psa)->vt;
    if (psa->fFeatures & FADF_BSTR)
        return VT_BSTR;
    if (psa->fFeatures & FADF_VARIANT)
        return VT_VARIANT;
    if (psa->fFeatures & FADF_DISPATCH)
        return VT_DISPATCH;
    if (psa->fFeatures & FADF_UNKNOWN)
        return VT_UNKNOWN;
    return VT_EMPTY;
}

// Bound of dimension nDim (1 = leftmost); the descriptor keeps them rightmost first.
SAFEARRAYBOUND& Bound(SAFEARRAY* psa, UINT nDim)
{
    // With three dimensions, nDim 1 reads rgsabound[2] and nDim 3 reads rgsabound[0]. nDim must
    // lie between 1 and cDims; callers check this or loop within it.
    return psa->rgsabound[psa->cDims - nDim];
}

// Multiplies the dimension sizes and returns false when the element count, or that count times
// cbElements, would not fit in size_t. A single empty dimension makes the count 0.
bool CountElements(const SAFEARRAY* psa, size_t& count)
{
    count = 1;
    for (USHORT i = 0; i < psa->cDims; ++i) {
        const size_t n = psa->rgsabound[i].cElements;
        // Dividing the limit keeps the test itself from overflowing, and testing n first avoids a
        // division by zero.
        if (n != 0 && count > std::numeric_limits<size_t>::max() / n)
            return false;
        count *= n;
    }
    return count <= std::numeric_limits<size_t>::max() / (psa->cbElements ? psa->cbElements : 1);
}

// Drops the overflow result, so it is meant for bounds that CountElements has already accepted.
size_t ElementCount(const SAFEARRAY* psa)
{
    size_t count = 0;
    CountElements(psa, count);
    return count;
}

// Covers the half-open range from..to. Owning slots are left empty, so releasing the same range
// again does nothing; plain types own nothing and keep their bytes.
void ReleaseElements(SAFEARRAY* psa, size_t from, size_t to)
{
    if (!psa->pvData)
        return;
    auto* data = static_cast<char*>(psa->pvData);
    if (psa->fFeatures & FADF_BSTR) {
        for (size_t i = from; i < to; ++i) {
            auto& s = reinterpret_cast<BSTR*>(data)[i];
            SysFreeString(s);
            s = nullptr;
        }
    } else if (psa->fFeatures & FADF_VARIANT) {
        for (size_t i = from; i < to; ++i)
            VariantClear(reinterpret_cast<VARIANT*>(data) + i);
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        for (size_t i = from; i < to; ++i) {
            // IDispatch derives from IUnknown, so one Release path serves both kinds of pointer.
            auto& p = reinterpret_cast<IUnknown**>(data)[i];
            if (p)
                p->Release();
            p = nullptr;
        }
    }
}

SAFEARRAY* AllocateDescriptor(VARTYPE vt, UINT cDims)
{
    // SAFEARRAY already contains one bound, so only the others add to the size: three dimensions
    // need two more.
    const size_t size = sizeof(ArrayPrefix) + sizeof(SAFEARRAY)
                        + (cDims > 1 ? cDims - 1 : 0) * sizeof(SAFEARRAYBOUND);
    // Zero filling gives the new descriptor no locks and a null pvData, so it can be destroyed
    // before any data is attached.
    auto* block = static_cast<ArrayPrefix*>(std::calloc(1, size));
    if (!block)
        return nullptr;
    block->vt = vt;
    auto* psa = reinterpret_cast<SAFEARRAY*>(block + 1);
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = FeaturesOf(vt);
    psa->cbElements = ElementSize(vt);
    return psa;
}

// Copies the elements of source into target, which has the same shape and holds nothing yet.
HRESULT CopyElements(SAFEARRAY* source, SAFEARRAY* target)
{
    // If a copy fails part way, the slots not yet reached stay zero, so the caller can still
    // destroy the target normally.
    const size_t count = ElementCount(source);
    if (!source->pvData || count == 0)
        return S_OK;
    auto* from = static_cast<char*>(source->pvData);
    auto* to = static_cast<char*>(target->pvData);
    if (source->fFeatures & FADF_BSTR) {
        for (size_t i = 0; i < count; ++i) {
            BSTR s = reinterpret_cast<BSTR*>(from)[i];
            if (!s)
                continue;
            // Copying by byte length keeps embedded null characters and odd-length binary content.
            BSTR copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s));
            if (!copy)
                return E_OUTOFMEMORY;
            reinterpret_cast<BSTR*>(to)[i] = copy;
        }
    } else if (source->fFeatures & FADF_VARIANT) {
        for (size_t i = 0; i < count; ++i) {
            // VariantCopy clears its target first, which works here because zeroed memory reads as
            // VT_EMPTY.
            const HRESULT hr = VariantCopy(reinterpret_cast<VARIANT*>(to) + i,
                                           reinterpret_cast<VARIANT*>(from) + i);
            if (FAILED(hr))
                return hr;
        }
    } else {
        // For interface arrays this duplicates bare pointers, so each non-null one then needs its
        // own reference: both arrays will release it.
        std::memcpy(to, from, count * source->cbElements);
        if (source->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH))
            for (size_t i = 0; i < count; ++i)
                if (auto* p = reinterpret_cast<IUnknown**>(to)[i])
                    p->AddRef();
    }
    return S_OK;
}

// Turns one index per dimension, leftmost first, into a byte offset, with the leftmost index
// varying fastest. For sizes 3 and 4 with lower bounds 0 and 1, indices {2, 3} give 2 + (3 - 1) *
// 3 = 8, which is byte 32 for 4-byte elements.
HRESULT Offset(SAFEARRAY* psa, const LONG* rgIndices, size_t& offset)
{
    if (!psa || !rgIndices)
        return E_INVALIDARG;
    size_t index = 0;
    size_t stride = 1;
    for (UINT dim = 1; dim <= psa->cDims; ++dim) {
        const SAFEARRAYBOUND& bound = Bound(psa, dim);
        // Widened first, because subtracting a negative lower bound from a large index could
        // overflow a LONG.
        const long long i = static_cast<long long>(rgIndices[dim - 1]) - bound.lLbound;
        if (i < 0 || i >= static_cast<long long>(bound.cElements))
            return DISP_E_BADINDEX;
        index += static_cast<size_t>(i) * stride;
        stride *= bound.cElements;
    }
    offset = index * psa->cbElements;
    return S_OK;
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound)
{
    // cDims is stored in a USHORT, so a larger number would be cut short.
    if (cDims == 0 || cDims > 0xFFFF || !rgsabound || ElementSize(vt) == 0)
        return nullptr;
    SAFEARRAY* psa = AllocateDescriptor(vt, cDims);
    if (!psa)
        return nullptr;
    // The caller lists bounds leftmost first; going through Bound stores them in the descriptor's
    // reverse order.
    for (UINT dim = 1; dim <= cDims; ++dim)
        Bound(psa, dim) = rgsabound[dim - 1];
    size_t count = 0;
    // Must come before the allocation, and is what lets later calls use ElementCount without an
    // overflow check.
    if (!CountElements(psa, count)) {
        SafeArrayDestroyDescriptor(psa);
        return nullptr;
    }
    // Zeroed elements are valid empty ones: null strings, null pointers and VT_EMPTY variants. An
    // empty array still gets room for one element, so a null pvData here means that memory ran
    // out.
    psa->pvData = std::calloc(count ? count : 1, psa->cbElements);
    if (!psa->pvData) {
        SafeArrayDestroyDescriptor(psa);
        return nullptr;
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    SAFEARRAYBOUND bound{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &bound);
}

// Frees the elements but keeps the descriptor and its bounds. A second call finds pvData null and
// does nothing more.
HRESULT SafeArrayDestroyData(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    ReleaseElements(psa, 0, ElementCount(psa));
    std::free(psa->pvData);
    psa->pvData = nullptr;
    return S_OK;
}

// Frees only the descriptor block, starting from the prefix because that is the address calloc
// returned. Elements still attached are not released, so SafeArrayDestroyData has to run first.
HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    std::free(PrefixOf(psa));
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa)
        return S_OK;
    // A locked array fails here, before anything is freed, and stays whole.
    const HRESULT hr = SafeArrayDestroyData(psa);
    if (FAILED(hr))
        return hr;
    return SafeArrayDestroyDescriptor(psa);
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt)
{
    if (!psa || !pvt)
        return E_INVALIDARG;
    *pvt = TypeOf(psa);
    return *pvt == VT_EMPTY ? E_INVALIDARG : S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* psa)
{
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (!psa || !plLbound)
        return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    *plLbound = Bound(psa, nDim).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    // An empty dimension ends one below its lower bound: lower bound 0 with 0 elements gives -1.
    // Lower bound -2 with 5 elements gives 2.
    const SAFEARRAYBOUND& bound = Bound(psa, nDim);
    *plUbound = static_cast<LONG>(static_cast<long long>(bound.lLbound) + bound.cElements - 1);
    return S_OK;
}

// Locks are counted, so each successful call needs its own SafeArrayUnlock before the array can be
// resized or destroyed.
HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks >= 0xFFFF)
        return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

// On success the array stays locked until SafeArrayUnaccessData, which keeps SafeArrayRedim from
// moving the block under the caller's pointer.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (!psa || !ppvData)
        return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(psa);
    *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    return SafeArrayUnlock(psa);
}

// Takes no lock: the pointer refers into the array's own block, and a later SafeArrayRedim may
// move that block.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData)
{
    if (!ppvData)
        return E_INVALIDARG;
    size_t offset = 0;
    const HRESULT hr = Offset(psa, rgIndices, offset);
    if (FAILED(hr))
        return hr;
    *ppvData = static_cast<char*>(psa->pvData) + offset;
    return S_OK;
}

// Hands out an independent element: the caller must free the string, clear the VARIANT or release
// the interface pointer.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (!pv)
        return E_INVALIDARG;
    size_t offset = 0;
    HRESULT hr = Offset(psa, rgIndices, offset);
    if (FAILED(hr))
        return hr;
    void* element = static_cast<char*>(psa->pvData) + offset;
    if (psa->fFeatures & FADF_BSTR) {
        BSTR s = *static_cast<BSTR*>(element);
        BSTR copy = nullptr;
        if (s) {
            copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(pv) = copy;
    } else if (psa->fFeatures & FADF_VARIANT) {
        auto* target = static_cast<VARIANT*>(pv);
        // The caller's memory may be uninitialised, and VariantCopy would otherwise try to clear
        // whatever it held.
        VariantInit(target);
        hr = VariantCopy(target, static_cast<VARIANT*>(element));
    } else {
        std::memcpy(pv, element, psa->cbElements);
        if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH))
            if (auto* p = *static_cast<IUnknown**>(pv))
                p->AddRef();
    }
    return hr;
}

// For strings and interfaces pv is the BSTR or interface pointer itself, and null is allowed; for
// other types it points to the value. The array stores its own copy or reference, so the caller
// keeps what it passed.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    size_t offset = 0;
    const HRESULT hr = Offset(psa, rgIndices, offset);
    if (FAILED(hr))
        return hr;
    void* element = static_cast<char*>(psa->pvData) + offset;
    if (psa->fFeatures & FADF_BSTR) {
        auto source = static_cast<BSTR>(pv);
        BSTR copy = nullptr;
        if (source) {
            // The copy is made before the old string is freed, so running out of memory leaves the
            // element unchanged.
            copy =
                SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        SysFreeString(*static_cast<BSTR*>(element));
        *static_cast<BSTR*>(element) = copy;
        return S_OK;
    }
    if (psa->fFeatures & FADF_VARIANT) {
        if (!pv)
            return E_INVALIDARG;
        return VariantCopy(static_cast<VARIANT*>(element), static_cast<VARIANT*>(pv));
    }
    if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        auto* p = static_cast<IUnknown*>(pv);
        // Taking the new reference before dropping the old one keeps the object alive when the
        // same pointer is stored again.
        if (p)
            p->AddRef();
        auto& slot = *static_cast<IUnknown**>(element);
        if (slot)
            slot->Release();
        slot = p;
        return S_OK;
    }
    if (!pv)
        return E_INVALIDARG;
    std::memcpy(element, pv, psa->cbElements);
    return S_OK;
}

// Changes the rightmost dimension only. It varies slowest, so the surviving elements keep their
// offsets and only the tail grows or shrinks: 3 by 4 cut to 3 by 2 drops elements 6 to 11.
HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew)
{
    if (!psa || !psaboundNew || psa->cDims == 0)
        return E_INVALIDARG;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    const size_t oldCount = ElementCount(psa);
    const SAFEARRAYBOUND oldBound = psa->rgsabound[0];
    // CountElements reads the descriptor, so the new bound goes in first and is put back if the
    // size does not fit.
    psa->rgsabound[0] = *psaboundNew;
    size_t newCount = 0;
    if (!CountElements(psa, newCount)) {
        psa->rgsabound[0] = oldBound;
        return E_OUTOFMEMORY;
    }
    // Has to happen before realloc, which may discard the tail along with the only pointers to
    // what it owned.
    if (newCount < oldCount)
        ReleaseElements(psa, newCount, oldCount);
    // At least one element is requested, because realloc to size zero may free the block and
    // return null.
    void* data = std::realloc(psa->pvData, (newCount ? newCount : 1) * psa->cbElements);
    if (!data) {
        if (newCount <= oldCount)
            return S_OK; // the old block is merely larger than needed
        psa->rgsabound[0] = oldBound;
        return E_OUTOFMEMORY;
    }
    psa->pvData = data;
    // realloc leaves added memory undefined; zeroing it makes the new elements empty, so they can
    // be released or overwritten.
    if (newCount > oldCount)
        std::memset(static_cast<char*>(data) + oldCount * psa->cbElements, 0,
                    (newCount - oldCount) * psa->cbElements);
    return S_OK;
}

// A null source counts as success and gives a null copy. The copy starts unlocked whatever the
// source's lock count.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (!ppsaOut)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa)
        return S_OK;
    const VARTYPE vt = TypeOf(psa);
    // Also turns away arrays whose type cannot be determined, since VT_EMPTY has element size 0.
    if (ElementSize(vt) != psa->cbElements)
        return E_INVALIDARG;
    SAFEARRAY* copy = AllocateDescriptor(vt, psa->cDims);
    if (!copy)
        return E_OUTOFMEMORY;
    // Both descriptors use the same reversed order, so the bounds can be copied as they are.
    std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
    const size_t count = ElementCount(psa);
    copy->pvData = std::calloc(count ? count : 1, copy->cbElements);
    if (!copy->pvData) {
        SafeArrayDestroyDescriptor(copy);
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = CopyElements(psa, copy);
    if (FAILED(hr)) {
        // Releases the elements copied so far; the remaining slots are zero and need nothing.
        SafeArrayDestroy(copy);
        return hr;
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayCopyData(SAFEARRAY* psaSource, SAFEARRAY* psaTarget)
{
    // The bounds must match in full, lower bounds included: 0 to 3 and 1 to 4 both hold four
    // elements but are refused.
    if (!psaSource || !psaTarget || psaSource->cDims != psaTarget->cDims
        || psaSource->cbElements != psaTarget->cbElements
        || std::memcmp(psaSource->rgsabound, psaTarget->rgsabound,
                       psaSource->cDims * sizeof(SAFEARRAYBOUND))
               != 0)
        return E_INVALIDARG;
    // The old contents go first, because CopyElements expects an empty target and skips null
    // strings. If copying then fails, the target holds only the elements copied up to that point.
    ReleaseElements(psaTarget, 0, ElementCount(psaTarget));
    if (psaTarget->pvData)
        std::memset(psaTarget->pvData, 0, ElementCount(psaTarget) * psaTarget->cbElements);
    return CopyElements(psaSource, psaTarget);
}
