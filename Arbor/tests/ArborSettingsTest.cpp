/*
 * Checks settings files, the shared icon list and the search paths against real files in a
 * temporary folder, then in-place renaming through a list box window and its messages. The first
 * fixture builds that folder and resets the static members of CArborNode that its tests change.
 * The second opens the editor with F2, waits until it is active and hands keys straight to its
 * PreTranslateMessage.
 */
#include <Arbor/ArborCtrl.h>
#include <Arbor/NodeNameEdit.h>

#include <unistd.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The language prefix and search paths are static and outlive a test, so TearDown restores the one
// and empties the other; otherwise one test's folders would be searched in the next.
class ArborSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir + "/icons");
        fs::create_directories(m_dir + "/more");
        fs::copy_file(ARBOR_TEST_DATA "/leaf.ico", m_dir + "/leaf.ico");
        fs::copy_file(ARBOR_TEST_DATA "/chosen.ico", m_dir + "/icons/chosen.ico");
        m_tree = std::make_unique<CArborCtrl>(); // makes the shared icon list
        m_savedPrefix = CArborNode::m_sLanguagePrefix;
        CArborNode::m_sLanguagePrefix = "EN";
    }
    void TearDown() override
    {
        CArborNode::m_sLanguagePrefix = m_savedPrefix;
        CArborNode::m_saSearchPaths.RemoveAll();
        m_tree.reset();
        // Both tests of a process share this folder name, and copy_file fails on an existing
        // target, so the folder must be gone before the next SetUp.
        fs::remove_all(m_dir);
    }
    std::string Write(const std::string& name, const std::string& body)
    {
        const std::string path = m_dir + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anyone reads it.
        std::ofstream(path) << "[Settings]\n" << body;
        return path;
    }

    // The process id keeps test processes that run side by side out of each other's folder.
    std::string m_dir = ::testing::TempDir() + "arbor-" + std::to_string(getpid());
    std::unique_ptr<CArborCtrl> m_tree;
    CString m_savedPrefix;
};

TEST_F(ArborSettingsTest, ASettingsFileGivesNameColoursFontAndIcons)
{
    CArborNode node;
    node.SetNodeName("Old");
    ASSERT_TRUE(node.LoadSettingsFromFile(Write("a.ini", "Name=Plain\nNameEN=Pictures\n"
                                                         "TextColor=255\nFontHeight=12\n"
                                                         "FontFace=Verdana\nIcon=leaf.ico\n"
                                                         "SelectIcon=\nVertGap=3\n")
                                              .c_str()));
    // With the prefix EN, NameEN wins over the plain Name.
    EXPECT_EQ(node.GetNodeName(), "Pictures");
    // A COLORREF keeps red in its lowest byte, so 255 is pure red.
    EXPECT_EQ(node.GetTxtColor(), 0x000000FFu);
    // The height 12 is stored negated; Windows fonts take a negative height as character height
    // instead of cell height.
    EXPECT_EQ(node.GetFontHeight(), -12);
    EXPECT_EQ(node.GetFontFace(), "Verdana");
    EXPECT_EQ(node.GetVertGap(), 3);
    EXPECT_GE(node.GetIcon(), 0);        // found beside the settings file
    EXPECT_EQ(node.GetSelectIcon(), -1); // an empty value keeps the icon

    // A second file without those keys keeps what the first one gave.
    ASSERT_TRUE(node.LoadSettingsFromFile(Write("b.ini", "Name=Other\n").c_str()));
    // This file has a plain Name but no NameEN, and the name stays as it was.
    EXPECT_EQ(node.GetNodeName(), "Pictures");
    EXPECT_EQ(node.GetFontHeight(), -12);
    EXPECT_EQ(node.GetTxtColor(), 0x000000FFu);

    EXPECT_FALSE(node.LoadSettingsFromFile((m_dir + "/none.ini").c_str()));
    // A failed load leaves the path of the last file that did load.
    EXPECT_EQ(node.GetSettingsFile(), CString((m_dir + "/b.ini").c_str()));
}

TEST_F(ArborSettingsTest, IconsAreSharedAndFoundOnTheSearchPaths)
{
    const CString leaf = (m_dir + "/leaf.ico").c_str();
    CArborNode node; // its collapser icons join the list first
    const int count = CArborNode::GetIconsList().GetImageCount();
    const int first = node.AddIcon(leaf);
    ASSERT_GE(first, 0);
    // The second request for the same path returns the cached index, so the image count below
    // grows by one, not two.
    EXPECT_EQ(node.AddIcon(leaf), first);
    EXPECT_EQ(CArborNode::GetIconsList().GetImageCount(), count + 1);
    EXPECT_EQ(CArborNode::GetIconIndex(leaf), first);
    EXPECT_EQ(node.AddIcon(CString((m_dir + "/missing.ico").c_str())), -1);

    CString paths = (m_dir + "/nowhere;" + m_dir + "/icons;" + m_dir + "/more/").c_str();
    node.InitSearchPaths(paths);
    EXPECT_TRUE(paths.IsEmpty());
    // Of the three entries, nowhere does not exist and is dropped. The icons entry gains a closing
    // slash, while more/ already has one and gets no second.
    ASSERT_EQ(CArborNode::m_saSearchPaths.GetSize(), 2);
    EXPECT_EQ(CArborNode::m_saSearchPaths[0], CString((m_dir + "/icons/").c_str()));
    EXPECT_EQ(CArborNode::m_saSearchPaths[1], CString((m_dir + "/more/").c_str()));
    EXPECT_EQ(CArborNode::ExtractFilePath("chosen.ico"),
              CString((m_dir + "/icons/chosen.ico").c_str()));
    EXPECT_EQ(CArborNode::ExtractFilePath("gone.ico"), "");

    // The icon is not beside c.ini, so it is found only through the search paths set above.
    ASSERT_TRUE(node.LoadSettingsFromFile(Write("c.ini", "SelectIcon=chosen.ico\n").c_str()));
    EXPECT_GE(node.GetSelectIcon(), 0);
    EXPECT_NE(node.GetSelectIcon(), first);
}

class ArborNameEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "catalogue", WS_POPUP | WS_VISIBLE,
                                      0, 0, 240, 200, nullptr, nullptr));
        m_tree = new CArborCtrl;
        ASSERT_TRUE(
            m_tree->CListBox::Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY,
                                     CRect(0, 0, 240, 200), &m_parent, 100));
        m_node = new CArborNode;
        m_node->SetNodeName("Maps");
        m_tree->AddChild(m_node);
        int row = 0;
        // Gives the new node its row, number 0, which is then selected so that F2 has a node to
        // rename.
        m_tree->UpdateList(row);
        m_tree->SetCurSel(0);
        m_tree->Invalidate();
        m_tree->UpdateWindow();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The list box goes before the parent window it was created in.
        delete m_tree;
        m_parent.DestroyWindow();
    }
    // Opens the editor with F2 and lets it become active.
    HWND Open()
    {
        m_tree->SendMessage(WM_KEYDOWN, VK_F2, 0);
        HWND editor = ::GetDlgItem(m_tree->m_hWnd, CNodeNameEdit::ControlId);
        // Fifty rounds of 2 ms wait about 100 ms, well past the editor's 10 ms timer. Before that
        // timer fires, Enter would close the editor without committing.
        for (int i = 0; i < 50; ++i) {
            Sleep(2);
            platform::PumpMessages();
        }
        return editor;
    }
    void Key(HWND editor, UINT vk)
    {
        MSG msg{};
        msg.hwnd = editor;
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        auto* edit = static_cast<CNodeNameEdit*>(CWnd::FromHandlePermanent(editor));
        ASSERT_NE(edit, nullptr);
        // The editor destroys its window and deletes itself inside this call, so edit must not be
        // used afterwards.
        EXPECT_TRUE(edit->PreTranslateMessage(&msg));
        platform::PumpMessages();
    }

    CWnd m_parent;
    CArborCtrl* m_tree = nullptr;
    CArborNode* m_node = nullptr;
};

TEST_F(ArborNameEditTest, EnterRenamesAndEscapeKeepsTheName)
{
    HWND editor = Open();
    ASSERT_TRUE(::IsWindow(editor));
    CRect placed;
    ::GetWindowRect(editor, &placed);
    // A short name such as Maps still gets an editor at least 100 wide.
    EXPECT_GE(placed.Width(), 100);
    char text[32] = {};
    ::GetWindowText(editor, text, sizeof(text));
    EXPECT_STREQ(text, "Maps");
    ::SetWindowText(editor, "Charts");
    Key(editor, VK_RETURN);
    EXPECT_FALSE(::IsWindow(editor));
    EXPECT_EQ(m_node->GetNodeName(), "Charts");

    editor = Open();
    ::SetWindowText(editor, "Plans");
    // Escape puts the old name back into the box before committing, so Plans never reaches the
    // node.
    Key(editor, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(editor));
    EXPECT_EQ(m_node->GetNodeName(), "Charts");
}

TEST_F(ArborNameEditTest, AnEmptyNameOpensAsASpace)
{
    m_node->SetNodeName("");
    HWND editor = Open();
    char text[8] = {};
    ::GetWindowText(editor, text, sizeof(text));
    EXPECT_STREQ(text, " ");
    Key(editor, VK_ESCAPE);
    // Escape restores the saved empty name, not the space that the box displayed.
    EXPECT_EQ(m_node->GetNodeName(), "");
}

} // namespace
