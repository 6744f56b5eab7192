// Type libraries registered from code: finding them, describing members, calling by name.

#include <oaidl.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/TypeLibrary.h>

#include <string>

namespace typelib_test {

DEFINE_GUID(kShapeLibId, 0x3A1C0001, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x01);
DEFINE_GUID(IID_IShape, 0x3A1C0002, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02);

struct IShape : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Width(LONG* pWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Width(LONG width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pVisible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE Scale(double factor, LONG offset, LONG* pWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE Fail() = 0;
};

class Shape final : public IShape
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_Width(LONG* pWidth) override
    {
        *pWidth = m_width;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Width(LONG width) override
    {
        m_width = width;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pVisible) override
    {
        *pVisible = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) override
    {
        *pName = SysAllocString(u"box");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override
    {
        m_nameSeen = name ? std::u16string(name) : std::u16string();
        return S_FALSE; // the name stays
    }
    HRESULT STDMETHODCALLTYPE Scale(double factor, LONG offset, LONG* pWidth) override
    {
        m_width = static_cast<LONG>(m_width * factor) + offset;
        *pWidth = m_width;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Fail() override { return E_FAIL; }

    LONG m_width = 10;
    std::u16string m_nameSeen;
};

enum : DISPID { kWidth = 1, kVisible, kName, kScale, kFail };

platform::TypeLibraryTables ShapeTables(WORD minor)
{
    return {kShapeLibId,
            2,
            minor,
            "ShapeLib",
            {{IID_IShape,
              "IShape",
              {
                  platform::DispEntry<&IShape::get_Width>("Width", kWidth, INVOKE_PROPERTYGET),
                  platform::DispEntry<&IShape::put_Width>("Width", kWidth, INVOKE_PROPERTYPUT),
                  platform::DispEntry<&IShape::get_Visible>("Visible", kVisible, INVOKE_PROPERTYGET,
                                                            VT_BOOL),
                  platform::DispEntry<&IShape::get_Name>("Name", kName, INVOKE_PROPERTYGET),
                  platform::DispEntry<&IShape::put_Name>("Name", kName, INVOKE_PROPERTYPUT),
                  platform::DispEntry<&IShape::Scale>("Scale", kScale, INVOKE_FUNC),
                  platform::DispEntry<&IShape::Fail>("Fail", kFail, INVOKE_FUNC),
              }}}};
}

std::string ProgramFile()
{
    char path[4096];
    GetModuleFileNameA(nullptr, path, sizeof(path));
    return path;
}

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

class TypeLibTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::RegisterTypeLibrary(ProgramFile().c_str(), 7, ShapeTables(3));
        ITypeLib* lib = nullptr;
        ASSERT_EQ(LoadTypeLib(Wide(ProgramFile() + "\\7").c_str(), &lib), S_OK);
        ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IShape, &m_info), S_OK);
        lib->Release();
    }
    void TearDown() override
    {
        if (m_info)
            m_info->Release();
        platform::UnregisterTypeLibrary(ProgramFile().c_str(), 7);
    }

    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                 UINT* argErr = nullptr, EXCEPINFO* excep = nullptr)
    {
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params{args.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                          static_cast<UINT>(args.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        return m_info->Invoke(static_cast<IShape*>(&m_shape), id, flags, &params, result, excep,
                              argErr);
    }

    ITypeInfo* m_info = nullptr;
    Shape m_shape;
};

VARIANT Long(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT Text(const char16_t* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

TEST_F(TypeLibTest, LibrariesAreFoundByModuleAndIndexOrByIdAndVersion)
{
    platform::RegisterTypeLibrary(ProgramFile().c_str(), 8, ShapeTables(5));
    struct Case
    {
        WORD major;
        WORD minor;
        HRESULT expected;
        WORD foundMinor;
    };
    // The same major and at least the minor asked for; the highest such wins.
    const Case cases[] = {{2, 0, S_OK, 5},
                          {2, 4, S_OK, 5},
                          {2, 6, TYPE_E_LIBNOTREGISTERED, 0},
                          {1, 0, TYPE_E_LIBNOTREGISTERED, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        ITypeLib* lib = nullptr;
        ASSERT_EQ(LoadRegTypeLib(kShapeLibId, c.major, c.minor, 0, &lib), c.expected);
        if (c.expected != S_OK) {
            EXPECT_EQ(lib, nullptr);
            continue;
        }
        TLIBATTR* attr = nullptr;
        ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
        EXPECT_EQ(attr->wMinorVerNum, c.foundMinor);
        EXPECT_TRUE(IsEqualGUID(attr->guid, kShapeLibId));
        lib->ReleaseTLibAttr(attr);
        lib->Release();
    }
    EXPECT_TRUE(platform::UnregisterTypeLibrary(ProgramFile().c_str(), 8));
    EXPECT_FALSE(platform::UnregisterTypeLibrary(ProgramFile().c_str(), 8));

    ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
    EXPECT_EQ(LoadTypeLib(Wide(ProgramFile() + "\\8").c_str(), &lib), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(lib, nullptr);
    EXPECT_EQ(LoadTypeLib(u"/no/such/module.so\\7", &lib), TYPE_E_CANTLOADLIBRARY);
}

TEST_F(TypeLibTest, TypeInformationDescribesTheInterfaceAndItsMembers)
{
    ITypeInfo2* info2 = nullptr;
    ASSERT_EQ(m_info->QueryInterface(IID_ITypeInfo2, reinterpret_cast<void**>(&info2)), S_OK);
    info2->Release();

    TYPEATTR* attr = nullptr;
    ASSERT_EQ(m_info->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, IID_IShape));
    EXPECT_EQ(attr->cFuncs, 7);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    m_info->ReleaseTypeAttr(attr);

    struct Case
    {
        UINT index;
        MEMBERID memid;
        INVOKEKIND kind;
        std::vector<VARTYPE> params;
        VARTYPE result;
        const char16_t* name;
    };
    const Case cases[] = {
        {0, kWidth, INVOKE_PROPERTYGET, {}, VT_I4, u"Width"},
        {1, kWidth, INVOKE_PROPERTYPUT, {VT_I4}, VT_VOID, u"Width"},
        {2, kVisible, INVOKE_PROPERTYGET, {}, VT_BOOL, u"Visible"},
        {4, kName, INVOKE_PROPERTYPUT, {VT_BSTR}, VT_VOID, u"Name"},
        {5, kScale, INVOKE_FUNC, {VT_R8, VT_I4}, VT_I4, u"Scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        FUNCDESC* desc = nullptr;
        ASSERT_EQ(m_info->GetFuncDesc(c.index, &desc), S_OK);
        EXPECT_EQ(desc->memid, c.memid);
        EXPECT_EQ(desc->invkind, c.kind);
        ASSERT_EQ(desc->cParams, static_cast<SHORT>(c.params.size()));
        for (size_t i = 0; i < c.params.size(); ++i)
            EXPECT_EQ(desc->lprgelemdescParam[i].tdesc.vt, c.params[i]);
        EXPECT_EQ(desc->elemdescFunc.tdesc.vt, c.result);
        BSTR name = nullptr;
        ASSERT_EQ(m_info->GetDocumentation(desc->memid, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(std::u16string(name), c.name);
        SysFreeString(name);
        m_info->ReleaseFuncDesc(desc);
    }
    FUNCDESC* desc = nullptr;
    EXPECT_EQ(m_info->GetFuncDesc(7, &desc), TYPE_E_ELEMENTNOTFOUND);

    BSTR name = nullptr;
    ASSERT_EQ(m_info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::u16string(name), u"IShape");
    SysFreeString(name);
}

TEST_F(TypeLibTest, NamesResolveWithoutRegardToCase)
{
    const std::pair<const char16_t*, HRESULT> cases[] = {
        {u"Width", S_OK}, {u"WIDTH", S_OK}, {u"scale", S_OK}, {u"Height", DISP_E_UNKNOWNNAME}};
    for (const auto& [text, expected] : cases) {
        std::u16string copy = text;
        SCOPED_TRACE(std::string(copy.begin(), copy.end()));
        LPOLESTR names[] = {copy.data()};
        MEMBERID id = 0;
        EXPECT_EQ(m_info->GetIDsOfNames(names, 1, &id), expected);
        EXPECT_EQ(id, expected == S_OK ? (copy[0] == u'W' ? kWidth : kScale) : DISPID_UNKNOWN);
    }
}

TEST_F(TypeLibTest, InvokeConvertsArgumentsAndResults)
{
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(Call(kWidth, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 10);

    // A script passes text where a number is wanted, and a method and get may be asked at once.
    VARIANT width = Text(u"42");
    EXPECT_EQ(Call(kWidth, DISPATCH_PROPERTYPUT, {width}, nullptr), S_OK);
    VariantClear(&width);
    EXPECT_EQ(m_shape.m_width, 42);

    ASSERT_EQ(Call(kVisible, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);

    ASSERT_EQ(Call(kName, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"box");
    VariantClear(&result);

    // Arguments come last first: Scale(0.5, 3).
    VARIANT args[] = {Long(3), Long(0)};
    args[1].vt = VT_R8;
    args[1].dblVal = 0.5;
    ASSERT_EQ(Call(kScale, DISPATCH_METHOD, {args[0], args[1]}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 24); // 42 * 0.5 + 3
}

TEST_F(TypeLibTest, InvokeReportsWhatWentWrong)
{
    VARIANT result;
    VariantInit(&result);
    UINT argErr = 99;
    // Scale's first argument (the last in rgvarg) is no number.
    VARIANT notNumber = Text(u"wide");
    EXPECT_EQ(Call(kScale, DISPATCH_METHOD, {Long(1), notNumber}, &result, &argErr),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 1u);
    VariantClear(&notNumber);

    EXPECT_EQ(Call(kScale, DISPATCH_METHOD, {Long(1)}, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(kVisible, DISPATCH_PROPERTYPUT, {Long(1)}, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(99, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);

    EXCEPINFO excep{};
    EXPECT_EQ(Call(kFail, DISPATCH_METHOD, {}, &result, nullptr, &excep), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, E_FAIL);
    SysFreeString(excep.bstrSource);

    // A member's own success code reaches the caller.
    VARIANT name = Text(u"other");
    EXPECT_EQ(Call(kName, DISPATCH_PROPERTYPUT, {name}, nullptr), S_FALSE);
    EXPECT_EQ(m_shape.m_nameSeen, u"other");
    VariantClear(&name);
}

} // namespace typelib_test
