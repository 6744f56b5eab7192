// The shared COM object base: what QueryInterface answers and when the object goes.

#include <ole2.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/ComObject.h>

namespace {

// Implements two interfaces at once, so the object has two IUnknown bases at different addresses
// and the tests can check which one a query returns.
class DragEnds final : public platform::ComObject<IDropSource, IDropTarget>
{
public:
    explicit DragEnds(bool* pDeleted)
        : m_pDeleted(pDeleted)
    {}

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }

private:
    // Private, so a test can neither put the object on the stack nor delete it directly; it ends
    // through the base's Release. The flag belongs to the test and outlives the object.
    ~DragEnds() override { *m_pDeleted = true; }

    bool* m_pDeleted;
};

TEST(ComObject, AnswersItsInterfacesAndGoesWithTheLastReference)
{
    bool deleted = false;
    auto* object = new DragEnds(&deleted);
    IDropSource* source = object;
    IDropTarget* target = object;

    void* p = nullptr;
    ASSERT_EQ(target->QueryInterface(IID_IUnknown, &p), S_OK);
    EXPECT_EQ(p, static_cast<void*>(source)); // IUnknown is the first interface, from any of them
    ASSERT_EQ(source->QueryInterface(IID_IDropTarget, &p), S_OK);
    EXPECT_EQ(p, static_cast<void*>(target));
    // Filled with a live pointer first, so the null checked below must have been written by the
    // failing call.
    p = source;
    EXPECT_EQ(source->QueryInterface(IID_IDataObject, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(source->QueryInterface(IID_IDropSource, nullptr), E_POINTER);

    // The new object starts with one reference and the two successful queries add one each, making
    // 3; the refused ones add none. The three releases therefore return 2, 1 and 0.
    EXPECT_EQ(source->Release(), 2u);
    EXPECT_EQ(target->Release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(source->Release(), 0u);
    EXPECT_TRUE(deleted);
}

TEST(ComObject, StreamAnswersTheInterfaceItExtends)
{
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    void* p = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_ISequentialStream, &p), S_OK);
    EXPECT_EQ(p, static_cast<void*>(stream));
    // The query took a reference of its own, given back here; otherwise the last Release would
    // return 1.
    static_cast<IUnknown*>(p)->Release();
    EXPECT_EQ(stream->Release(), 0u);
}

} // namespace
