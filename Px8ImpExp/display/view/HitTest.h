#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CLayoutObject;
class CPx8View;

/// One object of the collision tests, with the overlap state of its pairs with the objects
/// after it.
class PX8IMPEXP_EXPORT CHitTest
{
public:
    explicit CHitTest(CLayoutObject* pObject)
        : m_pObject(pObject)
    {}
    CHitTest(const CHitTest&) = delete;
    CHitTest& operator=(const CHitTest&) = delete;
    virtual ~CHitTest() { CHitTest::Free(); }

    /// n zeroed pair states.
    virtual void Allocate(int n);
    virtual void Free();
    /// Posts the collision of both objects to the view's window when they start to overlap.
    virtual void Test(CLayoutObject* pOther, int pair, CPx8View* pView);

    CLayoutObject* GetObjectA() const { return m_pObject; }
    int GetPairCount() const { return m_nPairs; }

private:
    CLayoutObject* m_pObject;
    BYTE* m_pStates = nullptr;
    int m_nPairs = 0;
};
