#pragma once

// A mind map of a few topics in a map view of its own, in a window of 640 x 480: the view's
// states, messages and painting run as in the program, only headless.

#include "document/MindMapDoc.h"
#include "layouts/MMDocumentNode.h"
#include "states/MindMapView.h"

#include <NdBase/Node.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mapviewtest {

/// The text of a node's text view, or "" without one.
std::string TextOf(CBaseNode* pNode);
void SetText(CBaseNode* pNode, const std::string& text);

class MapViewTest : public ::testing::Test
{
protected:
    MapViewTest();
    ~MapViewTest() override;

    /// A main topic "Centre" with `nBranches` branches "Branch n", made and laid out.
    void BuildMap(int nBranches);
    /// A node below `pParent` with the text given.
    CBaseNode* AddNode(CBaseNode* pParent, const std::string& text);
    /// Opens the view on the document (its first update).
    void OpenView();

    /// Sends the message to the view as the message loop would hand it over.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void Key(UINT nKey);
    void Char(char ch);
    void Type(const std::string& text);
    /// The key with Shift, Ctrl or Alt held.
    void KeyWith(UINT nModifier, UINT nKey);
    void Command(UINT nID);
    void ClickAt(Gdiplus::Point mapPoint, UINT nFlags = MK_LBUTTON);
    void Click(CBaseNode* pNode, UINT nFlags = MK_LBUTTON);
    /// Runs what was posted to the thread's windows.
    void Pump();
    /// A pixel of what the window shows, as COLORREF.
    DWORD PixelAt(int x, int y);

    CBaseNode* Root() const;
    CBaseNode* Main() const { return m_pMain; }
    /// The n-th child (0-based) of the node.
    static CBaseNode* Child(CBaseNode* pNode, int nIndex);
    CBaseNode* Selected(int nIndex = 1) const;
    std::vector<std::string> UndoNames() const;

    CMindMapDoc* m_pDocument = nullptr;
    CWnd m_parent;
    CMindMapView* m_pView = nullptr;
    CBaseNode* m_pMain = nullptr;
};

} // namespace mapviewtest
