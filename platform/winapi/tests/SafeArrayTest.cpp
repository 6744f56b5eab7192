#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(BSTR s)
{
    return std::u16string(s ? s : u"", SysStringLen(s));
}

TEST(SafeArray, VectorOfBstrCopiesOnPutAndGet)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 1, 3);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(psa), sizeof(BSTR));
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_BSTR);
    LONG lower = 0, upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 3);

    BSTR mine = SysAllocString(u"first");
    LONG index = 1;
    ASSERT_EQ(SafeArrayPutElement(psa, &index, mine), S_OK);
    SysFreeString(mine); // the array keeps its own copy
    index = 3;
    BSTR other = SysAllocString(u"third");
    ASSERT_EQ(SafeArrayPutElement(psa, &index, other), S_OK);
    ASSERT_EQ(SafeArrayPutElement(psa, &index, other), S_OK); // replacing frees the old copy
    SysFreeString(other);

    BSTR got = nullptr;
    index = 1;
    ASSERT_EQ(SafeArrayGetElement(psa, &index, &got), S_OK);
    EXPECT_EQ(Text(got), u"first");
    SysFreeString(got);
    index = 2;
    ASSERT_EQ(SafeArrayGetElement(psa, &index, &got), S_OK);
    EXPECT_EQ(got, nullptr);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    ASSERT_EQ(SafeArrayDestroy(psa), S_OK);
    index = 3;
    ASSERT_EQ(SafeArrayGetElement(copy, &index, &got), S_OK);
    EXPECT_EQ(Text(got), u"third");
    SysFreeString(got);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(SafeArray, IndicesOutsideTheBoundsAreRefused)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, -2, 4);
    ASSERT_NE(psa, nullptr);
    LONG value = 5;
    for (LONG index : {-3, 2, 0x7FFFFFFF}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(SafeArrayPutElement(psa, &index, &value), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayGetElement(psa, &index, &value), DISP_E_BADINDEX);
    }
    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 2, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetLBound(psa, 0, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, TwoDimensionsRunLeftmostFastest)
{
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 10}};
    SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(psa, nullptr);
    for (LONG i = 0; i < 2; ++i)
        for (LONG j = 10; j < 13; ++j) {
            LONG indices[2] = {i, j};
            LONG value = i * 100 + j;
            ASSERT_EQ(SafeArrayPutElement(psa, indices, &value), S_OK);
        }
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &upper), S_OK);
    EXPECT_EQ(upper, 12);
    LONG* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    EXPECT_EQ(data[0], 10);
    EXPECT_EQ(data[1], 110);
    EXPECT_EQ(data[2], 11);
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, VariantsAndRedim)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    ASSERT_NE(psa, nullptr);
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"kept");
    LONG index = 1;
    ASSERT_EQ(SafeArrayPutElement(psa, &index, &text), S_OK);
    VariantClear(&text);

    SAFEARRAYBOUND larger{5, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &larger), S_OK);
    VARIANT got;
    index = 4;
    ASSERT_EQ(SafeArrayGetElement(psa, &index, &got), S_OK);
    EXPECT_EQ(got.vt, VT_EMPTY);
    index = 1;
    ASSERT_EQ(SafeArrayGetElement(psa, &index, &got), S_OK);
    EXPECT_EQ(Text(got.bstrVal), u"kept");
    VariantClear(&got);

    // Shrinking frees the strings cut off.
    SAFEARRAYBOUND smaller{1, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &smaller), S_OK);
    EXPECT_EQ(SafeArrayGetElement(psa, &index, &got), DISP_E_BADINDEX);

    // A variant holding an array owns it.
    VARIANT holder;
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = psa;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
    EXPECT_NE(copy.parray, psa);
    EXPECT_EQ(VariantClear(&holder), S_OK);
    EXPECT_EQ(VariantClear(&copy), S_OK);
}

TEST(SafeArray, RefusesTypesItCannotHold)
{
    SAFEARRAYBOUND bound{1, 0};
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
    SAFEARRAYBOUND huge3[3] = {{0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 3, huge3), nullptr);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

} // namespace
