#pragma once

// A mind map of a few topics in a map view of its own, in a window of 640 x 480: the view's
// states, messages and painting run as in the program, only headless.

#include "document/MindMapDoc.h"
#include "layouts/MMDocumentNode.h"
#include "states/MindMapView.h"

#include <NdBase/Node.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mapviewtest {

/// The text of a node's text view, or "" without one.
std::string TextOf(CBaseNode* pNode);
void SetText(CBaseNode* pNode, const std::string& text);
/// A small picture file in the temporary folder: a red 24-bit bitmap, nSide pixels square.
std::string WritePicture(const std::string& name, int nSide);

/// An application object with a profile of its own in a fresh temporary folder, for what reads
/// options or finds its resources through the application.
class CAppSandbox
{
public:
    CAppSandbox();
    ~CAppSandbox();
    CAppSandbox(const CAppSandbox&) = delete;
    CAppSandbox& operator=(const CAppSandbox&) = delete;

    CWinApp& App() { return *m_pApp; }
    const std::filesystem::path& Folder() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<CWinApp> m_pApp;
};

/// Answers the modal dialog made while it lives: clicks the buttons given (BM_CLICK, as the
/// mouse would) once they exist, then presses OK, or Cancel when `bOk` is false.
class CAnswerDialog
{
public:
    CAnswerDialog(std::vector<int> clicks, bool bOk);
    ~CAnswerDialog();
    CAnswerDialog(const CAnswerDialog&) = delete;
    CAnswerDialog& operator=(const CAnswerDialog&) = delete;

    /// The dialogs shown.
    int m_nShown = 0;

private:
    static LRESULT CALLBACK OnInitialised(int code, WPARAM wParam, LPARAM lParam);
    static inline CAnswerDialog* s_pCurrent = nullptr;
    std::vector<int> m_clicks;
    bool m_bOk;
    HHOOK m_hook = nullptr;
};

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
