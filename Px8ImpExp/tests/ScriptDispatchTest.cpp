// Scripts reach page objects by name: the common interface, an object's own interface, and the
// page's object list as a collection.

#include "PresentationFixture.h"

#include <Px8ImpExp/ComTypeInfoHolder2.h>
#include <Px8ImpExp/IScriptLayoutObject.h>
#include <Px8ImpExp/IScriptLayoutObjectList.h>
#include <Px8ImpExp/KernelTypeLibrary.h>
#include <Px8ImpExp/Px8DispatchImpl.h>

#include <oleauto.h>

#include <platform/TypeLibrary.h>

#include <string>

namespace scriptdispatch_test {

// Both classes below name this library and version 8.0. They differ only in the index of their
// type information holder, so registering the library under one index gives one class its own type
// information and leaves the other without.
DEFINE_GUID(kShapeLibId, 0x5C1D0001, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x01);
DEFINE_GUID(IID_ITestShape, 0x5C1D0002, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x02);
DEFINE_GUID(IID_ITestOrphan, 0x5C1D0003, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x03);

// Each index picks a separate holder, so a library registered for one is not found through
// another. Registering 43 anywhere would defeat the orphan test, and 44 must still be free when
// the holder test starts.
constexpr UINT kShapeIndex = 42;  // registered by the tests
constexpr UINT kOrphanIndex = 43; // never registered
constexpr UINT kLateIndex = 44;   // registered after a failed load
// The 1001 range holds the own members as registered below. The small ids are those the common
// interface's library is expected to give. "Width" exists in both: 1002 is the own setter and 4
// the common one, and the tests tell by the id which of the two answered.
constexpr DISPID kCornersId = 1001;
constexpr DISPID kWidthId = 1002;
constexpr DISPID kKernelXId = 2;
constexpr DISPID kKernelNameId = 6;
constexpr DISPID kKernelWidthId = 4;

struct ITestShape : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Corners(LONG* pValue) = 0;
    // Scripts know it as "Width", a name of the common interface too; it refuses negative
    // widths.
    virtual HRESULT STDMETHODCALLTYPE put_OwnWidth(LONG value) = 0;
};

// Has the same getter as ITestShape but is described in no registered library, so scripts cannot
// find "Corners" here although the class implements it.
struct ITestOrphan : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Corners(LONG* pValue) = 0;
};

} // namespace scriptdispatch_test

// These stand at global scope with qualified names, which is why the namespace is closed and
// reopened around them.
PLATFORM_DECLARE_IID(scriptdispatch_test::ITestShape, scriptdispatch_test::IID_ITestShape);
PLATFORM_DECLARE_IID(scriptdispatch_test::ITestOrphan, scriptdispatch_test::IID_ITestOrphan);

namespace scriptdispatch_test {

// Counts only CTestShape objects. It is global because it must outlive the object it reports on,
// so the fixture sets it back to 0 before each test.
int g_finalReleases = 0;

// The library id, the version 8.0 and the holder index must match what
// ScriptDispatchRegisterShapes registers, or the own members are not found and only those of the
// common interface remain.
class CTestShape : public IPx8DispatchImpl<CLayoutObject, ITestShape, &IID_ITestShape, &kShapeLibId,
                                           8, 0, CComTypeInfoHolder2<kShapeIndex>>
{
public:
    // The order matters: the first row supplies the pointer given out for IUnknown, and a test
    // compares it with the ITestShape base. The chained row lets the object answer the interfaces
    // of CLayoutObject as well.
    BEGIN_COM_MAP(CTestShape)
    COM_INTERFACE_ENTRY(ITestShape)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "TestShape"; }
    // Runs when the last reference goes, not when the object is deleted from its page; the
    // lifetime test relies on that difference.
    void FinalRelease() override { ++g_finalReleases; }

    STDMETHOD(get_Corners)(LONG* pValue) override
    {
        *pValue = 4;
        return S_OK;
    }
    STDMETHOD(put_OwnWidth)(LONG value) override
    {
        // The refusal must come before the base is called, because the common setter accepts a
        // negative value and makes the width 0. For -5 this returns an error with the rectangle
        // untouched.
        if (value < 0)
            return E_INVALIDARG;
        return CLayoutObject::put_Width(value);
    }
};

// The counterpart of CTestShape for the case where loading the own type information fails: the
// index in its holder is never registered.
class CTestOrphan : public IPx8DispatchImpl<CLayoutObject, ITestOrphan, &IID_ITestOrphan,
                                            &kShapeLibId, 8, 0, CComTypeInfoHolder2<kOrphanIndex>>
{
public:
    BEGIN_COM_MAP(CTestOrphan)
    COM_INTERFACE_ENTRY(ITestOrphan)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "TestOrphan"; }
    STDMETHOD(get_Corners)(LONG* pValue) override
    {
        *pValue = 3;
        return S_OK;
    }
};

// Type libraries are registered and removed under this path together with an index, so both calls
// must get it from here to mean the same entry.
std::string ScriptDispatchModule()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), path, MAX_PATH);
    return path;
}

// Describes ITestShape in code rather than in a resource. Corners gets only a getter and Width
// only a setter, and the setter's script name differs from its method name so that it collides
// with the common "Width". ITestOrphan is left out on purpose. The index decides which holder will
// find the library.
void ScriptDispatchRegisterShapes(UINT index)
{
    platform::DispInterface shape{
        IID_ITestShape,
        "ITestShape",
        {
            platform::DispEntry<&ITestShape::get_Corners>("Corners", kCornersId,
                                                          INVOKE_PROPERTYGET),
            platform::DispEntry<&ITestShape::put_OwnWidth>("Width", kWidthId, INVOKE_PROPERTYPUT),
        }};
    platform::RegisterTypeLibrary(ScriptDispatchModule().c_str(), index,
                                  {kShapeLibId, 8, 0, "TestShapeLib", {shape}});
}

// Looks up one name and hands the result code back unchanged, so callers can check failures too.
// The cast is there because GetIDsOfNames takes non-const strings.
HRESULT ScriptDispatchIds(IDispatch* pDispatch, const char16_t* pszName, DISPID* pId)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(pszName)};
    return pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, pId);
}

// The default flags value 2 is DISPATCH_PROPERTYGET. The result is initialised, not cleared, so an
// unset VARIANT may be passed in, but one that still holds a string or an object must be cleared
// by the caller first or its reference leaks.
HRESULT ScriptDispatchGet(IDispatch* pDispatch, DISPID id, VARIANT* pResult, WORD flags = 2)
{
    DISPPARAMS params = {};
    VariantInit(pResult);
    return pDispatch->Invoke(id, IID_NULL, 0, flags, &params, pResult, nullptr, nullptr);
}

HRESULT ScriptDispatchPut(IDispatch* pDispatch, DISPID id, VARIANT value)
{
    // Automation expects the new value of a property as a named argument with this special id. The
    // single value is therefore counted twice below, once among the arguments and once among the
    // named ones. The value stays the caller's to clear.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&value, &named, 1, 1};
    return pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                             nullptr);
}

VARIANT ScriptDispatchLong(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

class ScriptDispatchTest : public px8test::PresentationTest
{
protected:
    // The library is registered and both classes are made known to the factory before a page
    // exists, so that each test can create shapes by type name straight away.
    ScriptDispatchTest()
    {
        g_finalReleases = 0;
        ScriptDispatchRegisterShapes(kShapeIndex);
        m_factory.RegisterComFactoryClass<CTestShape>(GUID_NULL);
        m_factory.RegisterComFactoryClass<CTestOrphan>(GUID_NULL);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("script.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~ScriptDispatchTest() override
    {
        // The page is null when loading it failed, and then there is nothing to give back.
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // Appends to the page: the new object goes after the current last one, or into an empty list
    // with no predecessor. Objects therefore lie in the order of the calls, which the position
    // tests need. The result is null when the created object is not a T.
    template <class T> T* Make(const char* pszType, const char* pszName)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        return dynamic_cast<T*>(m_pPage->CreateObject(pszType, pszName, pszAfter));
    }
    /// The object's dispatch as a script gets it, with the script's reference.
    static IDispatch* DispatchOf(IUnknown* pObject)
    {
        // An EXPECT is used because an ASSERT cannot stand in a function that returns a value. On
        // failure null is returned; otherwise the caller must release the pointer.
        IDispatch* pDispatch = nullptr;
        EXPECT_EQ(pObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch)),
                  S_OK);
        return pDispatch;
    }

    CPage* m_pPage = nullptr;
};

TEST_F(ScriptDispatchTest, TypeInformationOfTheCommonAndTheOwnInterface)
{
    CTestShape* pShape = Make<CTestShape>("TestShape", "Shape");
    ASSERT_NE(pShape, nullptr);
    IDispatch* pDispatch = DispatchOf(static_cast<ITestShape*>(pShape));
    UINT count = 0;
    EXPECT_EQ(pDispatch->GetTypeInfoCount(&count), S_OK);
    // The count is 1 although two indexes answer below: 0 gives the common interface and 1 the
    // object's own. Only index 2 is out of range.
    EXPECT_EQ(count, 1u);
    const std::pair<UINT, GUID> cases[] = {{0, IID_IScriptLayoutObject}, {1, IID_ITestShape}};
    for (const auto& [index, iid] : cases) {
        SCOPED_TRACE(index);
        ITypeInfo* pInfo = nullptr;
        ASSERT_EQ(pDispatch->GetTypeInfo(index, 0, &pInfo), S_OK);
        TYPEATTR* pAttr = nullptr;
        ASSERT_EQ(pInfo->GetTypeAttr(&pAttr), S_OK);
        EXPECT_TRUE(IsEqualGUID(pAttr->guid, iid));
        pInfo->ReleaseTypeAttr(pAttr);
        pInfo->Release();
        // A missing out pointer is reported even for an index that is valid.
        EXPECT_EQ(pDispatch->GetTypeInfo(index, 0, nullptr), E_POINTER);
    }
    ITypeInfo* pInfo = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(pDispatch->GetTypeInfo(2, 0, &pInfo), DISP_E_BADINDEX);
    pDispatch->Release();
}

TEST_F(ScriptDispatchTest, NamesResolveInTheOwnInterfaceFirstThenTheCommonOneInAnyCase)
{
    CTestShape* pShape = Make<CTestShape>("TestShape", "Shape");
    IDispatch* pDispatch = DispatchOf(static_cast<ITestShape*>(pShape));
    // "Width" is the telling row: both interfaces have it, and 1002 rather than 4 shows that the
    // own one is asked first. "X" and "Name" exist only in the common interface and are found by
    // going on to it.
    const std::pair<const char16_t*, DISPID> cases[] = {
        {u"Corners", kCornersId}, {u"CORNERS", kCornersId}, {u"Width", kWidthId},
        {u"X", kKernelXId},       {u"x", kKernelXId},       {u"Name", kKernelNameId}};
    for (const auto& [name, id] : cases) {
        // Reset for each name, so an id left from the previous row cannot pass for an answer.
        DISPID found = 0;
        EXPECT_EQ(ScriptDispatchIds(pDispatch, name, &found), S_OK);
        EXPECT_EQ(found, id);
    }
    DISPID found = 0;
    EXPECT_EQ(ScriptDispatchIds(pDispatch, u"Nothing", &found), DISP_E_UNKNOWNNAME);
    pDispatch->Release();
}

TEST_F(ScriptDispatchTest, CallsAnswerAlikeThroughEitherInterface)
{
    CTestShape* pShape = Make<CTestShape>("TestShape", "Shape");
    // Left is 7 and the width is 57 - 7 = 50, so the X read below is distinct from Corners, which
    // is 4.
    pShape->SetRect({7, 0, 57, 20});
    IDispatch* own = static_cast<ITestShape*>(pShape);
    IDispatch* common = static_cast<IScriptLayoutObject*>(pShape);
    // The class has two IDispatch bases, one under each interface. Own and common ids must work
    // through both, since a script may hold either.
    for (IDispatch* pDispatch : {own, common}) {
        VARIANT result;
        ASSERT_EQ(ScriptDispatchGet(pDispatch, kCornersId, &result), S_OK);
        EXPECT_EQ(result.lVal, 4);
        ASSERT_EQ(ScriptDispatchGet(pDispatch, kKernelXId, &result), S_OK);
        EXPECT_EQ(result.vt, VT_I4);
        EXPECT_EQ(result.lVal, 7);
    }
    EXPECT_EQ(ScriptDispatchPut(own, kWidthId, ScriptDispatchLong(30)), S_OK);
    EXPECT_EQ(pShape->GetRect().right - pShape->GetRect().left, 30);
    // A failing own member is offered to the common interface, which has no such id.
    EXPECT_EQ(ScriptDispatchPut(own, kWidthId, ScriptDispatchLong(-5)), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(pShape->GetRect().right - pShape->GetRect().left, 30);
    // The common member under its own id takes it and keeps the width at 0.
    EXPECT_EQ(ScriptDispatchPut(common, kKernelWidthId, ScriptDispatchLong(-5)), S_OK);
    EXPECT_EQ(pShape->GetRect().right - pShape->GetRect().left, 0);
    // A script cannot rename an object.
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocString(u"Other");
    // S_FALSE means the call was accepted but changed nothing, so a script that assigns the name
    // goes on without an error.
    EXPECT_EQ(ScriptDispatchPut(common, kKernelNameId, name), S_FALSE);
    // The helper only passes the string along, so the one allocated here has to be freed here.
    VariantClear(&name);
    EXPECT_STREQ(pShape->GetName(), "Shape");
    VARIANT result;
    EXPECT_EQ(ScriptDispatchGet(common, 999, &result), DISP_E_MEMBERNOTFOUND);
}

TEST_F(ScriptDispatchTest, WithoutItsOwnLibraryAnObjectStillAnswersTheCommonMembers)
{
    CTestOrphan* pOrphan = Make<CTestOrphan>("TestOrphan", "Orphan");
    pOrphan->SetRect({3, 0, 10, 10});
    IDispatch* pDispatch = DispatchOf(static_cast<ITestOrphan*>(pOrphan));
    DISPID id = 0;
    EXPECT_EQ(ScriptDispatchIds(pDispatch, u"X", &id), S_OK);
    EXPECT_EQ(id, kKernelXId);
    // The class does implement get_Corners, but with no library behind its holder the name is
    // unknown. The failed load must not stop the lookup of "X" in the common interface above.
    EXPECT_EQ(ScriptDispatchIds(pDispatch, u"Corners", &id), DISP_E_UNKNOWNNAME);
    VARIANT result;
    ASSERT_EQ(ScriptDispatchGet(pDispatch, kKernelXId, &result), S_OK);
    EXPECT_EQ(result.lVal, 3);
    // A non-null start value proves that the failing call itself sets the pointer to null.
    ITypeInfo* pInfo = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_TRUE(FAILED(pDispatch->GetTypeInfo(1, 0, &pInfo)));
    EXPECT_EQ(pInfo, nullptr);
    ASSERT_EQ(pDispatch->GetTypeInfo(0, 0, &pInfo), S_OK);
    pInfo->Release();
    pDispatch->Release();
}

// Uses no fixture, because it needs neither page nor document, only an index that nothing has
// registered yet.
TEST(ScriptDispatchHolderTest, AFailedLoadIsTriedAgainOnTheNextCall)
{
    // Static, as holders are: the module's clean-up at exit reaches it.
    static CComTypeInfoHolder2<kLateIndex> holder = {&IID_ITestShape, &kShapeLibId, 8, 0};
    ITypeInfo* pInfo = reinterpret_cast<ITypeInfo*>(1);
    // Nothing is registered under this index so far, so the load fails. The holder must not
    // remember that: the same call succeeds once the library has been registered.
    EXPECT_TRUE(FAILED(holder.GetTypeInfo(0, 0, &pInfo)));
    EXPECT_EQ(pInfo, nullptr);
    ScriptDispatchRegisterShapes(kLateIndex);
    ASSERT_EQ(holder.GetTypeInfo(0, 0, &pInfo), S_OK);
    pInfo->Release();
    // The name cache answers exact names, the type information other letter cases.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"corners")};
    DISPID id = 0;
    EXPECT_EQ(holder.GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, kCornersId);
    // Drops the cached type information, so the clean-up at exit finds none in this holder.
    // Removing the library afterwards leaves the index unregistered, which this test needs at its
    // start.
    decltype(holder)::Cleanup(reinterpret_cast<DWORD_PTR>(&holder));
    EXPECT_EQ(holder.m_pInfo, nullptr);
    platform::UnregisterTypeLibrary(ScriptDispatchModule().c_str(), kLateIndex);
}

TEST_F(ScriptDispatchTest, ObjectsAnswerTheirInterfacesAndOutliveTheirDeletionWhileHeld)
{
    CTestShape* pShape = Make<CTestShape>("TestShape", "Shape");
    IUnknown* pUnknown = static_cast<ITestShape*>(pShape);
    const std::pair<GUID, bool> cases[] = {{IID_IUnknown, true},
                                           {IID_IDispatch, true},
                                           {IID_IScriptLayoutObject, true},
                                           {IID_ITestShape, true},
                                           {IID_IScriptLayoutObjectList, false},
                                           {IID_IEnumVARIANT, false}};
    for (const auto& [iid, answered] : cases) {
        void* p = nullptr;
        EXPECT_EQ(pUnknown->QueryInterface(iid, &p), answered ? S_OK : E_NOINTERFACE);
        // Each successful query adds a reference. One left behind would keep the object alive past
        // the last Release checked at the end.
        if (p)
            static_cast<IUnknown*>(p)->Release();
    }
    // IUnknown is the identity: the first row of the map.
    void* pIdentity = nullptr;
    pUnknown->QueryInterface(IID_IUnknown, &pIdentity);
    EXPECT_EQ(pIdentity, static_cast<void*>(static_cast<ITestShape*>(pShape)));
    static_cast<IUnknown*>(pIdentity)->Release();

    // This reference is what keeps the object alive. Delete takes it off the page at once, so the
    // list is empty, but the final release waits. From then on the object may be used only through
    // pHeld, whose Release returns 0 and brings the counter to 1.
    IDispatch* pHeld = DispatchOf(pUnknown);
    pShape->Delete();
    EXPECT_EQ(m_pPage->GetObjectList()->GetCount(), 0);
    EXPECT_EQ(g_finalReleases, 0);
    VARIANT result;
    EXPECT_EQ(ScriptDispatchGet(pHeld, kCornersId, &result), S_OK);
    EXPECT_EQ(pHeld->Release(), 0u);
    EXPECT_EQ(g_finalReleases, 1);
}

class ScriptObjectListTest : public ScriptDispatchTest
{
protected:
    ScriptObjectListTest()
    {
        // Make appends, so First is at position 1 and Second at position 2 in the tests below.
        m_pFirst = Make<CLayoutObject>("TestBox", "First");
        m_pSecond = Make<CLayoutObject>("TestShape", "Second");
        m_pList = m_pPage->GetObjectList();
    }
    // Finds the object behind an interface pointer so that results can be compared with the
    // pointers kept by the fixture. The static cast holds only for an IDispatch that is the base
    // of IScriptLayoutObject, as the list hands out; one taken through ITestShape is another base
    // and must not be passed.
    static CLayoutObject* ObjectOf(IDispatch* pDispatch)
    {
        return pDispatch ? dynamic_cast<CLayoutObject*>(
                   static_cast<IScriptLayoutObject*>(static_cast<IDispatch*>(pDispatch)))
                         : nullptr;
    }

    CLayoutObject* m_pFirst = nullptr;
    CLayoutObject* m_pSecond = nullptr;
    CLayoutObjectList* m_pList = nullptr;
};

TEST_F(ScriptObjectListTest, ItemsByPositionAndByName)
{
    struct Case
    {
        VARIANT index;
        HRESULT hr;
        CLayoutObject* pExpected;
    };
    VARIANT byName;
    VariantInit(&byName);
    byName.vt = VT_BSTR;
    byName.bstrVal = SysAllocString(u"sECOND");
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_VARIANT;
    // byRef stores only the address of this variable, so it must live until the loop has finished.
    VARIANT two = ScriptDispatchLong(2);
    byRef.pvarVal = &two;
    VARIANT shortOne;
    VariantInit(&shortOne);
    shortOne.vt = VT_I2;
    shortOne.iVal = 1;
    VARIANT unknownName;
    VariantInit(&unknownName);
    unknownName.vt = VT_BSTR;
    unknownName.bstrVal = SysAllocString(u"Third");
    VARIANT aDouble;
    VariantInit(&aDouble);
    aDouble.vt = VT_R8;
    aDouble.dblVal = 1.0;
    // Positions count from 1, so with two objects 0, -1 and 3 all miss. A miss is S_FALSE with a
    // null item, not an error. Names match in any letter case, a reference is followed to its
    // value, and a double is refused even when it is a whole number.
    const Case cases[] = {{ScriptDispatchLong(1), S_OK, m_pFirst},
                          {shortOne, S_OK, m_pFirst},
                          {byName, S_OK, m_pSecond},
                          {byRef, S_OK, m_pSecond},
                          {ScriptDispatchLong(0), S_FALSE, nullptr},
                          {ScriptDispatchLong(-1), S_FALSE, nullptr},
                          {ScriptDispatchLong(3), S_FALSE, nullptr},
                          {unknownName, S_FALSE, nullptr},
                          {aDouble, S_FALSE, nullptr}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Starts non-null, so the null expected for a miss must have been written by get_Item.
        IDispatch* pItem = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(m_pList->get_Item(cases[i].index, &pItem), cases[i].hr);
        EXPECT_EQ(ObjectOf(pItem), cases[i].pExpected);
        if (pItem)
            pItem->Release();
    }
    // The table rows copied only the string pointers, so each string is freed once, after the last
    // row has used it.
    VariantClear(&byName);
    VariantClear(&unknownName);
    LONG count = -1;
    EXPECT_EQ(m_pList->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
}

TEST_F(ScriptObjectListTest, EnumerationTakesASnapshot)
{
    IUnknown* pUnknown = nullptr;
    ASSERT_EQ(m_pList->_NewEnum(&pUnknown), S_OK);
    IEnumVARIANT* pEnum = nullptr;
    ASSERT_EQ(pUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&pEnum)), S_OK);
    // The enumerator now has its own reference through pEnum. With this one gone, the Release at
    // the end must return 0.
    pUnknown->Release();
    EXPECT_EQ(pEnum->Skip(1), S_OK); // does not move
    IEnumVARIANT* pClone = reinterpret_cast<IEnumVARIANT*>(1);
    EXPECT_EQ(pEnum->Clone(&pClone), E_NOTIMPL);
    // Set to empty beforehand, since asking for three with two available must leave the third
    // element untouched.
    VARIANT items[3];
    for (VARIANT& v : items)
        VariantInit(&v);
    ULONG fetched = 0;
    // S_FALSE means fewer than requested: 3 asked, 2 delivered. The same code comes back with a
    // count of 0 once the end is reached.
    EXPECT_EQ(pEnum->Next(3, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(ObjectOf(items[0].pdispVal), m_pFirst);
    EXPECT_EQ(ObjectOf(items[1].pdispVal), m_pSecond);
    EXPECT_EQ(items[2].vt, VT_EMPTY);
    // Each delivered item holds a reference to its object, which clearing gives back before the
    // array is used again.
    VariantClear(&items[0]);
    VariantClear(&items[1]);
    EXPECT_EQ(pEnum->Next(1, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(pEnum->Reset(), S_OK);
    // The count may be left out here, where one item is requested. Getting First also shows that
    // Reset went back to the start.
    EXPECT_EQ(pEnum->Next(1, items, nullptr), S_OK);
    EXPECT_EQ(ObjectOf(items[0].pdispVal), m_pFirst);
    VariantClear(&items[0]);
    EXPECT_EQ(pEnum->Release(), 0u);
}

TEST_F(ScriptObjectListTest, ObjectNamesAreReadOnlyPropertiesOfTheList)
{
    IDispatch* pDispatch = DispatchOf(static_cast<IScriptLayoutObjectList*>(m_pList));
    DISPID id = 0;
    ASSERT_EQ(ScriptDispatchIds(pDispatch, u"second", &id), S_OK);
    // An object's id is kFirstObjectId plus its position counted from 0, so the second object has
    // offset 1. This differs from get_Item, which counts from 1.
    EXPECT_EQ(id, CLayoutObjectList::kFirstObjectId + 1);
    VARIANT result;
    ASSERT_EQ(ScriptDispatchGet(pDispatch, id, &result, DISPATCH_METHOD | DISPATCH_PROPERTYGET),
              S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    EXPECT_EQ(ObjectOf(result.pdispVal), m_pSecond);
    // The result holds a reference to the object, and the next ScriptDispatchGet would overwrite
    // it without releasing.
    VariantClear(&result);
    // Only a script's plain read reaches the object; a property get alone goes to the library.
    EXPECT_TRUE(FAILED(ScriptDispatchGet(pDispatch, id, &result, DISPATCH_PROPERTYGET)));
    // The library's own members come first.
    ASSERT_EQ(ScriptDispatchIds(pDispatch, u"count", &id), S_OK);
    // Uses the default property get flag alone, which is enough for a member of the library but
    // not for an object's name.
    ASSERT_EQ(ScriptDispatchGet(pDispatch, id, &result), S_OK);
    EXPECT_EQ(result.lVal, 2);
    EXPECT_EQ(ScriptDispatchIds(pDispatch, u"Third", &id), DISP_E_UNKNOWNNAME);
    pDispatch->Release();
}

} // namespace scriptdispatch_test
