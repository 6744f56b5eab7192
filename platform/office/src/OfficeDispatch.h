#pragma once

#include <oleauto.h>

#include <atomic>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform::office {

/// What an automation member throws to fail its call: Invoke answers DISP_E_EXCEPTION with the
/// code and the text in the caller's EXCEPINFO, as the applications do.
struct DispatchError
{
    HRESULT code;
    std::string description;
};

/// An automation object answering IDispatch::Invoke by dispatch id only (no type information,
/// no names). It starts with one reference, its creator's.
class DispatchObject : public IDispatch
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID,
                                            DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

protected:
    /// The interfaces the object answers besides IUnknown and IDispatch, each with this object.
    explicit DispatchObject(std::initializer_list<IID> interfaces);
    virtual ~DispatchObject() = default;

    /// One member call: the arguments in the order the caller wrote them (the value of a
    /// property put last). DISP_E_MEMBERNOTFOUND for an id or kind the object does not have.
    virtual HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args,
                         VARIANT* pResult) = 0;

    /// An argument passed as missing, or not passed at all.
    static bool IsOmitted(const std::vector<const VARIANT*>& args, size_t index);
    /// The argument as UTF-8 text; empty when omitted. Throws DispatchError when it is no text.
    static std::string TextArgument(const std::vector<const VARIANT*>& args, size_t index);
    static void SetText(VARIANT* pResult, const std::string& text);
    /// Hands the caller the object's reference (the object's creator gives it up).
    static void SetObject(VARIANT* pResult, IDispatch* pObject);

private:
    std::vector<IID> m_interfaces;
    std::atomic<ULONG> m_refs{1};
};

} // namespace platform::office
