// ATL's COM objects: one shared count, FinalRelease once, interface maps with chaining, dual
// interfaces over registered type information, enumerators.

#include <atlcom.h>

#include <gtest/gtest.h>
#include <platform/TypeLibrary.h>

#include <string>
#include <vector>

namespace atlcom_test {

DEFINE_GUID(kShapesLibId, 0x5B2D0001, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x01);
DEFINE_GUID(kLateLibId, 0x5B2D0002, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02);
DEFINE_GUID(IID_ICommon, 0x5B2D0010, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x10);
DEFINE_GUID(IID_IBox, 0x5B2D0011, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11);
DEFINE_GUID(IID_ILate, 0x5B2D0012, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12);
DEFINE_GUID(IID_INobody, 0x5B2D0013, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x13);
DEFINE_GUID(CLSID_Box, 0x5B2D0020, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20);

} // namespace atlcom_test

struct ICommon : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pVisible) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL visible) = 0;
};
struct IBox : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Corner(LONG* pCorner) = 0;
};
struct ILate : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Answer(LONG* pAnswer) = 0;
};
struct INobody : public IUnknown
{
};
// Ties each interface type to its IID, for code that is given the type alone, such as
// CBox::CreateInstance(&box).
PLATFORM_DECLARE_IID(ICommon, atlcom_test::IID_ICommon);
PLATFORM_DECLARE_IID(IBox, atlcom_test::IID_IBox);
PLATFORM_DECLARE_IID(ILate, atlcom_test::IID_ILate);
PLATFORM_DECLARE_IID(INobody, atlcom_test::IID_INobody);

namespace atlcom_test {

struct Counts
{
    int finalReleases = 0;
    LONG countInFinalRelease = 0;
    int destroyed = 0;
};

Counts g_counts;

class CShapeBase : public CComObjectRootEx<CComMultiThreadModel>,
                   public IDispatchImpl<ICommon, &IID_ICommon, &kShapesLibId, 1, 0>
{
public:
    BEGIN_COM_MAP(CShapeBase)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ICommon)
    END_COM_MAP()

    virtual ~CShapeBase() { ++g_counts.destroyed; }

    void FinalRelease()
    {
        ++g_counts.finalReleases;
        // Notes the count as FinalRelease finds it: far below zero, so the AddRef and Release that
        // follow move it by one and back without meeting zero.
        g_counts.countInFinalRelease = m_dwRef;
        // References taken and dropped while cleaning up must not delete the object again.
        static_cast<ICommon*>(this)->AddRef();
        static_cast<ICommon*>(this)->Release();
    }

    STDMETHOD(get_Visible)(VARIANT_BOOL* pVisible)
    {
        *pVisible = m_visible;
        return S_OK;
    }
    STDMETHOD(put_Visible)(VARIANT_BOOL visible)
    {
        // Keeps the value as given. A test puts VT_I4 1 through Invoke and gets VARIANT_TRUE back,
        // so the conversion has happened before this call.
        m_visible = visible;
        return S_OK;
    }

    VARIANT_BOOL m_visible = VARIANT_FALSE;
};

class CBox : public CShapeBase,
             public IDispatchImpl<IBox, &IID_IBox, &kShapesLibId, 1, 0>,
             public CComCoClass<CBox, &CLSID_Box>,
             public ISupportErrorInfoImpl<&IID_IBox>
{
public:
    // The first row serves as the object's IUnknown, so IBox must stay on top. IDispatch has no
    // row here, although CBox inherits it twice; it is found in the chained map and leads to
    // ICommon.
    BEGIN_COM_MAP(CBox)
    COM_INTERFACE_ENTRY(IBox)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_CHAIN(CShapeBase)
    END_COM_MAP()

    STDMETHOD(get_Corner)(LONG* pCorner)
    {
        *pCorner = 7;
        return S_OK;
    }
};

// Built on a library that the fixture does not register, so its type information is missing until
// the test adds it.
class CLate : public CComObjectRootEx<CComMultiThreadModel>,
              public IDispatchImpl<ILate, &IID_ILate, &kLateLibId, 1, 0>
{
public:
    BEGIN_COM_MAP(CLate)
    COM_INTERFACE_ENTRY(ILate)
    END_COM_MAP()

    STDMETHOD(get_Answer)(LONG* pAnswer)
    {
        *pAnswer = 42;
        return S_OK;
    }
};

// No interface at all: only the count, the module lock and FinalRelease.
class CQuiet : public CComObjectRootEx<CComMultiThreadModel>
{
public:
    // With no rows there is nothing to serve as the identity, so even IUnknown is refused.
    BEGIN_COM_MAP(CQuiet)
    END_COM_MAP()
};

// The path is one half of the key under which a library is registered; the same path and number
// are given to unregister it.
std::string ProgramFile()
{
    char path[4096];
    GetModuleFileNameA(nullptr, path, sizeof(path));
    return path;
}

// The getter and the putter of Visible share id 1 and are told apart by the kind of call. Their
// type is given as VT_BOOL because VARIANT_BOOL is a plain 16-bit integer in C++, which the member
// pointer alone could not tell from a number; Corner returns a LONG and needs no such hint.
void RegisterShapes()
{
    platform::RegisterTypeLibrary(
        ProgramFile().c_str(), 31,
        {kShapesLibId,
         1,
         0,
         "ShapesLib",
         {{IID_ICommon,
           "ICommon",
           {platform::DispEntry<&ICommon::get_Visible>("Visible", 1, INVOKE_PROPERTYGET, VT_BOOL),
            platform::DispEntry<&ICommon::put_Visible>("Visible", 1, INVOKE_PROPERTYPUT, VT_BOOL)}},
          {IID_IBox,
           "IBox",
           {platform::DispEntry<&IBox::get_Corner>("Corner", 100, INVOKE_PROPERTYGET)}}}});
}

// Starts each test with zeroed counters and the shapes library registered, and unregisters it
// afterwards so that no registration outlives the test.
class AtlComTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_counts = {};
        RegisterShapes();
    }
    void TearDown() override { platform::UnregisterTypeLibrary(ProgramFile().c_str(), 31); }
};

TEST_F(AtlComTest, OneCountAndFinalReleaseOnceWhenItReachesZero)
{
    const LONG locks = _pAtlModule->GetLockCount();
    CComObject<CBox>* box = nullptr;
    ASSERT_EQ(CComObject<CBox>::CreateInstance(&box), S_OK);
    // A new object starts with count 0 and belongs to nobody yet: the caller must AddRef it before
    // passing it on, or the first AddRef and Release pair would delete it.
    EXPECT_EQ(box->m_dwRef, 0);
    EXPECT_EQ(_pAtlModule->GetLockCount(), locks + 1);

    IBox* asBox = box;
    ICommon* asCommon = box;
    EXPECT_EQ(asBox->AddRef(), 1u);
    EXPECT_EQ(asCommon->AddRef(), 2u); // both interfaces count on the one root
    EXPECT_EQ(asBox->Release(), 1u);
    EXPECT_EQ(g_counts.destroyed, 0);

    // The object is gone after this call, so the checks below touch nothing but g_counts and the
    // module.
    EXPECT_EQ(asCommon->Release(), 0u);
    EXPECT_EQ(g_counts.finalReleases, 1);
    // ATL sets the count to -(LONG_MAX / 2) before FinalRelease; 2147483647 / 2 is 1073741823.
    EXPECT_EQ(g_counts.countInFinalRelease, -1073741823);
    EXPECT_EQ(g_counts.destroyed, 1);
    EXPECT_EQ(_pAtlModule->GetLockCount(), locks);
}

TEST_F(AtlComTest, QueryInterfaceFollowsTheMapAndItsChain)
{
    CComObject<CBox>* box = nullptr;
    ASSERT_EQ(CComObject<CBox>::CreateInstance(&box), S_OK);
    box->AddRef();

    struct Case
    {
        const IID* iid;
        HRESULT expected;
        void* pointer;
    };
    // The identity is the first row; IDispatch comes through the chain, from the common part.
    const Case cases[] = {
        {&IID_IUnknown, S_OK, static_cast<IBox*>(box)},
        {&IID_IBox, S_OK, static_cast<IBox*>(box)},
        {&IID_ISupportErrorInfo, S_OK, static_cast<ISupportErrorInfo*>(box)},
        {&IID_IDispatch, S_OK, static_cast<ICommon*>(box)},
        {&IID_ICommon, S_OK, static_cast<ICommon*>(box)},
        {&IID_INobody, E_NOINTERFACE, nullptr},
    };
    for (const Case& c : cases) {
        // Starts out non-null, so the last case proves that a refusal writes null to the output.
        void* found = reinterpret_cast<void*>(1);
        EXPECT_EQ(box->QueryInterface(*c.iid, &found), c.expected);
        EXPECT_EQ(found, c.pointer);
        if (found)
            static_cast<IUnknown*>(found)->Release();
    }
    EXPECT_EQ(box->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(box->m_dwRef, 1);
    box->Release();

    CComObject<CQuiet>* quiet = nullptr;
    ASSERT_EQ(CComObject<CQuiet>::CreateInstance(&quiet), S_OK);
    quiet->AddRef();
    void* found = reinterpret_cast<void*>(1);
    EXPECT_EQ(quiet->QueryInterface(IID_IUnknown, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(quiet->Release(), 0u);
}

TEST_F(AtlComTest, EachDualInterfaceAnswersThroughItsOwnTypeInformation)
{
    // This form creates the object and queries it for the type of the pointer, so box already
    // holds a reference, unlike the CreateInstance of CComObject above.
    IBox* box = nullptr;
    ASSERT_EQ(CBox::CreateInstance(&box), S_OK);
    IDispatch* common = nullptr;
    ASSERT_EQ(box->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&common)), S_OK);

    UINT count = 0;
    EXPECT_EQ(common->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(common->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    ASSERT_EQ(common->GetTypeInfo(0, 0, &info), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, IID_ICommon));
    info->ReleaseTypeAttr(attr);
    info->Release();

    // Names are matched without regard to case: VISIBLE finds Visible. LPOLESTR is not const, so
    // the text lives in a string that can be written to.
    std::u16string visible = u"VISIBLE";
    LPOLESTR names[] = {visible.data()};
    DISPID id = 0;
    ASSERT_EQ(common->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = 1;
    // COM passes the new value of a property as a named argument with this id, hence one argument
    // and one name in putParams.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS putParams{&value, &put, 1, 1};
    EXPECT_EQ(common->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParams, nullptr, nullptr,
                             nullptr),
              S_OK);
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(
        common->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);

    // The box's own interface knows only its own members.
    std::u16string corner = u"corner";
    names[0] = corner.data();
    ASSERT_EQ(box->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    ASSERT_EQ(box->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.lVal, 7);
    names[0] = visible.data();
    EXPECT_EQ(box->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);

    common->Release();
    EXPECT_EQ(box->Release(), 0u);
}

TEST_F(AtlComTest, AMissingLibraryFailsUntilItIsRegistered)
{
    CComObject<CLate>* late = nullptr;
    ASSERT_EQ(CComObject<CLate>::CreateInstance(&late), S_OK);
    late->AddRef();
    std::u16string answer = u"Answer";
    LPOLESTR names[] = {answer.data()};
    DISPID id = 0;
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(late->GetTypeInfo(0, 0, &info), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(late->GetIDsOfNames(IID_NULL, names, 1, 0, &id), TYPE_E_LIBNOTREGISTERED);

    // Registered as 1.2 while CLate asks for 1.0, so a higher minor version is accepted. The same
    // object then finds its names, which means the earlier failure was not kept.
    platform::RegisterTypeLibrary(
        ProgramFile().c_str(), 32,
        {kLateLibId,
         1,
         2,
         "LateLib",
         {{IID_ILate,
           "ILate",
           {platform::DispEntry<&ILate::get_Answer>("Answer", 5, INVOKE_PROPERTYGET)}}}});
    EXPECT_EQ(late->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 5);
    // TearDown removes library 31 alone, so this one has to go here.
    platform::UnregisterTypeLibrary(ProgramFile().c_str(), 32);
    late->Release();
}

TEST_F(AtlComTest, ErrorLeavesAnErrorObjectForTheCaller)
{
    CComObject<CBox>* box = nullptr;
    ASSERT_EQ(CComObject<CBox>::CreateInstance(&box), S_OK);
    box->AddRef();
    EXPECT_EQ(box->InterfaceSupportsErrorInfo(IID_IBox), S_OK);
    EXPECT_EQ(box->InterfaceSupportsErrorInfo(IID_ICommon), S_FALSE);

    // Error returns the HRESULT it was given and leaves the text and IID in an error object, which
    // GetErrorInfo hands over together with its reference.
    EXPECT_EQ(CBox::Error("No view", IID_IBox, E_FAIL), E_FAIL);
    IErrorInfo* error = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
    BSTR description = nullptr;
    ASSERT_EQ(error->GetDescription(&description), S_OK);
    EXPECT_EQ(std::u16string(description), u"No view");
    GUID iid{};
    error->GetGUID(&iid);
    EXPECT_TRUE(IsEqualGUID(iid, IID_IBox));
    SysFreeString(description);
    error->Release();
    box->Release();
}

using CEnumVariant =
    CComObject<CComEnum<IEnumVARIANT, &IID_IEnumVARIANT, VARIANT, ATL::_Copy<VARIANT>>>;

TEST(AtlComEnum, EnumeratesCopiesAndClonesKeepTheirPlace)
{
    std::vector<VARIANT> values(3);
    for (LONG i = 0; i < 3; ++i) {
        VariantInit(&values[i]);
        values[i].vt = VT_I4;
        values[i].lVal = i + 1;
    }
    VariantClear(&values[1]);
    values[1].vt = VT_BSTR;
    // A string among the numbers shows whether copies are deep: a shared BSTR would be freed by
    // the clearing below.
    values[1].bstrVal = SysAllocString(u"two");

    CEnumVariant* made = nullptr;
    ASSERT_EQ(CEnumVariant::CreateInstance(&made), S_OK);
    made->AddRef();
    ASSERT_EQ(made->Init(values.data(), values.data() + values.size(), nullptr, AtlFlagCopy), S_OK);
    for (VARIANT& v : values)
        VariantClear(&v); // the enumerator has its own copies
    IEnumVARIANT* items = nullptr;
    ASSERT_EQ(made->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&items)), S_OK);
    // The pointer in items holds its own reference, so the enumerator stays alive without made.
    made->Release();

    VARIANT got[3];
    for (VARIANT& v : got)
        VariantInit(&v);
    ULONG fetched = 0;
    // A null count is allowed when one element is asked for. The refused call does not advance, as
    // the next one still starts at 1.
    EXPECT_EQ(items->Next(2, got, nullptr), E_POINTER);
    ASSERT_EQ(items->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].lVal, 1);
    EXPECT_EQ(std::u16string(got[1].bstrVal), u"two");
    VariantClear(&got[0]);
    VariantClear(&got[1]);

    // The clone starts at the position reached so far, after two elements, and moves on its own:
    // the original's next call does not affect it.
    IEnumVARIANT* clone = nullptr;
    ASSERT_EQ(items->Clone(&clone), S_OK);
    EXPECT_EQ(items->Next(2, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].lVal, 3);
    items->Release(); // the clone keeps the elements alive

    ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].lVal, 3);
    EXPECT_EQ(clone->Skip(1), S_FALSE);
    ASSERT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(clone->Skip(1), S_OK);
    ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(std::u16string(got[0].bstrVal), u"two");
    VariantClear(&got[0]);
    EXPECT_EQ(clone->Release(), 0u);
}

TEST(AtlModule, TerminationRunsTheLastAddedFirst)
{
    // Static because the lambdas capture nothing and could not reach an ordinary local vector. It
    // is cleared first in case the test runs again in the same process.
    static std::vector<DWORD_PTR> order;
    order.clear();
    {
        // The functions run when the module is destroyed at the end of this block; each gets the
        // number it was added with, so the order comes out as 2, 1.
        CAtlModule module;
        module.AddTermFunc([](DWORD_PTR dw) { order.push_back(dw); }, 1);
        module.AddTermFunc([](DWORD_PTR dw) { order.push_back(dw); }, 2);
    }
    EXPECT_EQ(order, (std::vector<DWORD_PTR>{2, 1}));
}

} // namespace atlcom_test
