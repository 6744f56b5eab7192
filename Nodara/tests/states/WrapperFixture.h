#pragma once

// The map-view fixture with attached objects and comments, a find dialog with its "Look in"
// boxes, the spelling library on the test dictionary, and a main window whose active view is
// the map view.

#include "MapViewFixture.h"
#include "document/IFindReplaceBase.h"
#include "document/ISpellCheckBase.h"
#include "document/LookupHookT.h"
#include "editing/FindReplaceDlg.h"

#include <NdBase/ObjectRes.h>
#include <NdBase/TextNote.h>

#include <SpellerTestSupport.h>

#include <list>
#include <string>
#include <vector>

namespace wrappertest {

class WrapperTest : public mapviewtest::MapViewTest
{
protected:
    WrapperTest();
    ~WrapperTest() override;

    /// A map of "Centre" with "Branch 1" and "Branch 2", opened in the view; changes made
    /// afterwards are the test's own undo steps.
    void SetUp() override;

    /// An attached object of the stored type (made by the map's factory) with that label.
    CObjectRes* Attach(CBaseNode* pNode, const char* pszType, const char* pszLabel);
    /// The node's comment, made by the map's factory when it has none, with that text.
    CTextNote* Comment(CBaseNode* pNode, const char* pszText);
    /// Everything so far counts as one undo step, so that the test sees only its own.
    void Settle();

    /// The find dialog with its search texts, flags and "Look in" boxes as given.
    CFindReplaceDlg* Dialog(const char* pszFind, const char* pszReplace = "", DWORD nFlags = 0,
                            bool bLabels = true, bool bComments = true);
    /// The map's objects that are an I, in the order of the map.
    template <class I> std::vector<I*> ObjectsOf() const
    {
        std::list<CDisplayableObject*> objects;
        m_pDocument->GetDocumentNode()->GetDisplayableObjects(objects, true);
        std::vector<I*> result;
        for (CDisplayableObject* pObject : objects)
            if (auto* p = dynamic_cast<I*>(pObject))
                result.push_back(p);
        return result;
    }
    std::vector<IFindReplaceBase*> Searchable() const { return ObjectsOf<IFindReplaceBase>(); }
    std::vector<ISpellCheckBase*> Checkable() const { return ObjectsOf<ISpellCheckBase>(); }
    /// Finds through the map as the find state does: each object from the top until it has no
    /// further match. One line per match: "<text of the object>@<start>".
    std::vector<std::string> FindAll(CFindReplaceDlg* pDialog);

    /// The view's state of that class, or null.
    template <class S> S* State() const { return LookupHookT<S>(m_pView); }
    /// Removes the view's state of that class.
    template <class S> void DropState()
    {
        if (S* pState = State<S>()) {
            m_pView->RemoveHook(pState);
            delete pState;
        }
    }
    /// A main window whose active child view is the map view (null: none).
    void SetActiveView(CView* pView);

    speller::test::SpellerEnvironment m_env;
    CFrameWnd* m_pMainFrame = nullptr;
    CFindReplaceDlg* m_pDialog = nullptr;
    CButton m_labelsBox;
    CButton m_commentsBox;
};

/// The first match's start and length of an object.
int FoundStart(IFindReplaceBase* pObject);
int FoundLength(IFindReplaceBase* pObject);
std::string TextOfObject(IFindReplaceBase* pObject);

} // namespace wrappertest
