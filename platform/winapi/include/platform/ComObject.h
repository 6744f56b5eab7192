#pragma once

#pragma GCC visibility push(default)

// The reference count and QueryInterface that the layer's COM objects share.

#include "../objidl.h"
#include "../unknwn.h"

#include <atomic>

namespace platform {

/// Whether riid names an interface that I extends (IUnknown aside), which an object answers
/// with its I. Specialised for such interfaces.
template <class I> inline bool ExtendsInterface(REFIID)
{
    return false;
}

template <> inline bool ExtendsInterface<IStream>(REFIID riid)
{
    return IsEqualIID(riid, IID_ISequentialStream);
}

template <> inline bool ExtendsInterface<IPersistFile>(REFIID riid)
{
    return IsEqualIID(riid, IID_IPersist);
}

/// A COM object implementing First and Rest (each declared with PLATFORM_DECLARE_IID). It starts
/// with one reference, its creator's, and deletes itself when the last one goes; QueryInterface
/// answers IUnknown with First, and each interface's IID and those of the interfaces it extends.
template <class First, class... Rest> class ComObject : public First, public Rest...
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        void* found =
            IsEqualIID(riid, IID_IUnknown) ? static_cast<First*>(this) : Find<First, Rest...>(riid);
        *ppv = found;
        if (!found)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

protected:
    ComObject() = default;
    virtual ~ComObject() = default; // Release deletes the most derived object

private:
    template <class I, class... More> void* Find(REFIID riid)
    {
        if (IsEqualIID(riid, IidOf<I>()) || ExtendsInterface<I>(riid))
            return static_cast<I*>(this);
        if constexpr (sizeof...(More) > 0)
            return Find<More...>(riid);
        else
            return nullptr;
    }

    std::atomic<ULONG> m_refs{1};
};

} // namespace platform

#pragma GCC visibility pop
