/*
 * Builds and takes down the shared state of the wrapper tests: a map with attached objects and
 * comments, a find dialog that is made on first use and then reused, and a main frame around the
 * map view. SetUp opens the map; a test adds objects, calls Settle to close that setup as an undo
 * step, then searches through Dialog and FindAll. The free functions reach a wrapper's match data
 * from its search interface alone.
 */
#include "WrapperFixture.h"

#include "document/CommentWrapT.h"
#include "document/ObjectResWrapT.h"

#include <NdBase/ButtonObjectRes.h>
#include <NdBase/IText.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/Node.h>

#include <afxwin.h>

#include <cstring>
#include <list>

namespace wrappertest {

namespace {

// Calls f with the concrete wrapper type, since the getters are reached through the wrapper and
// not through the interface. An object of another class fails the expectation and still reaches f
// as null, so f must accept null; the callers below answer -1 then.
template <class F> auto WithWrapper(IFindReplaceBase* pObject, F f)
{
    if (auto* p = dynamic_cast<CObjectResWrapT<CImageObjectRes>*>(pObject))
        return f(p);
    if (auto* p = dynamic_cast<CObjectResWrapT<CButtonObjectRes>*>(pObject))
        return f(p);
    auto* p = dynamic_cast<CCommentWrapT<CTextNote>*>(pObject);
    EXPECT_NE(p, nullptr);
    return f(p);
}

} // namespace

int FoundStart(IFindReplaceBase* pObject)
{
    return WithWrapper(pObject, [](auto* p) { return p ? p->GetFoundStart() : -1; });
}

int FoundLength(IFindReplaceBase* pObject)
{
    return WithWrapper(pObject, [](auto* p) { return p ? p->GetFoundLength() : -1; });
}

std::string TextOfObject(IFindReplaceBase* pObject)
{
    auto* pText = dynamic_cast<IText*>(pObject);
    return pText ? std::string(pText->GetText().GetString()) : std::string();
}

WrapperTest::WrapperTest() = default;

WrapperTest::~WrapperTest()
{
    // The frame lets go of the view before the view is destroyed. The two check boxes are members
    // but child windows of the dialog, so their windows end with it, before the members themselves
    // do.
    SetActiveView(nullptr);
    if (m_pDialog && m_pDialog->GetSafeHwnd())
        m_pDialog->DestroyWindow(); // the dialog deletes itself
    // The states are spelling front ends: they go while the spelling library is still set up.
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->DestroyWindow();
    m_pView = nullptr;
    Pump();
}

void WrapperTest::SetUp()
{
    BuildMap(2);
    OpenView();
}

CObjectRes* WrapperTest::Attach(CBaseNode* pNode, const char* pszType, const char* pszLabel)
{
    auto* pObject = m_pDocument->CreateTypedObject<CObjectRes>(pszType);
    // ASSERT_ macros return without a value, so helpers that return something use EXPECT and leave
    // by hand.
    EXPECT_NE(pObject, nullptr);
    if (!pObject)
        return nullptr;
    pObject->SetText(pszLabel);
    pNode->AddResourceObject(pObject);
    return pObject;
}

CTextNote* WrapperTest::Comment(CBaseNode* pNode, const char* pszText)
{
    auto* pTopic = dynamic_cast<CNode*>(pNode);
    EXPECT_NE(pTopic, nullptr);
    if (!pTopic)
        return nullptr;
    CTextNote* pNote = pTopic->GetTextNote();
    if (!pNote) {
        pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
        EXPECT_NE(pNote, nullptr);
        if (!pNote)
            return nullptr;
        // Only a newly made note needs its owner and its place in the topic; a second call for the
        // same node just replaces the text.
        pNote->SetOwner(pTopic);
        pTopic->SetTextNote(pNote);
    }
    pNote->SetText(pszText);
    return pNote;
}

void WrapperTest::Settle()
{
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState("fixture");
    Pump();
}

CFindReplaceDlg* WrapperTest::Dialog(const char* pszFind, const char* pszReplace, DWORD nFlags,
                                     bool bLabels, bool bComments)
{
    if (!m_pDialog) {
        m_pDialog = new CFindReplaceDlg;
        EXPECT_TRUE(m_pDialog->Create(FALSE, "", "", FR_HIDEUPDOWN, &m_parent));
        // The "Look in" group of the program's own template.
        m_labelsBox.Create("Object &labels", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                           CRect(4, 4, 120, 20), m_pDialog,
                           CFindReplaceDlg::IDC_LOOK_IN_OBJECT_LABELS);
        m_commentsBox.Create("&Comments", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                             CRect(4, 24, 120, 40), m_pDialog,
                             CFindReplaceDlg::IDC_LOOK_IN_COMMENTS);
    }
    // strncpy fills the rest of the buffer with zeros, so a short text leaves nothing of a longer
    // earlier one.
    std::strncpy(m_pDialog->m_fr.lpstrFindWhat, pszFind, m_pDialog->m_fr.wFindWhatLen - 1);
    std::strncpy(m_pDialog->m_fr.lpstrReplaceWith, pszReplace, m_pDialog->m_fr.wReplaceWithLen - 1);
    m_pDialog->m_fr.Flags =
        (m_pDialog->m_fr.Flags & ~(FR_MATCHCASE | FR_WHOLEWORD | FR_DOWN)) | nFlags;
    m_labelsBox.SetCheck(bLabels ? BST_CHECKED : BST_UNCHECKED);
    m_commentsBox.SetCheck(bComments ? BST_CHECKED : BST_UNCHECKED);
    return m_pDialog;
}

std::vector<std::string> WrapperTest::FindAll(CFindReplaceDlg* pDialog)
{
    std::vector<std::string> found;
    std::vector<IFindReplaceBase*> list = Searchable();
    IFindReplaceBase* pCurrent = nullptr;
    while (!list.empty() && found.size() < 50) {
        IFindReplaceBase* pObject = list.front();
        // The second argument is true on the first call for an object and false while its matches
        // go on. Two matches give the calls true, false, false; the last one fails and drops the
        // object. The limit of 50 ends a search that never runs out.
        if (pObject->FindNext(pDialog, pObject != pCurrent)) {
            pCurrent = pObject;
            found.push_back(TextOfObject(pObject) + "@" + std::to_string(FoundStart(pObject)));
        } else {
            list.erase(list.begin());
            pCurrent = nullptr;
        }
    }
    return found;
}

void WrapperTest::SetActiveView(CView* pView)
{
    if (!pView) {
        if (m_pMainFrame) {
            m_pMainFrame->SetActiveView(nullptr, FALSE);
            // MFC posts a quit message when the application's main window is destroyed, so the
            // pointer is cleared first.
            if (AfxGetApp()->m_pMainWnd == m_pMainFrame)
                AfxGetApp()->m_pMainWnd = nullptr;
            m_pMainFrame->DestroyWindow(); // deletes itself
            m_pMainFrame = nullptr;
        }
        return;
    }
    if (!m_pMainFrame) {
        m_pMainFrame = new CFrameWnd;
        ASSERT_TRUE(m_pMainFrame->Create(nullptr, "main"));
    }
    AfxGetApp()->m_pMainWnd = m_pMainFrame;
    m_pMainFrame->SetActiveView(pView, FALSE);
}

} // namespace wrappertest
