/*
 * Keeps each test apart from the user's own settings: SetUp makes a folder, points the XDG
 * variables at it, resets the registry, answers message boxes and puts a small script named
 * xdg-open first in PATH. TearDown removes the hook and the folder and puts the path back. The
 * helpers write files and maps below that folder, so they need SetUp to have run.
 */
#include "AppTestSupport.h"

#include "document/MindMapDoc.h"
#include "stock/StockMaps.h"

#include <unistd.h>
#include <windows.h>
#include <winreg.h>

#include <platform/DialogTest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

void ProfileTest::SetUp()
{
    static int counter = 0;
    // Process id and counter keep parallel runs, and the tests of one run, apart; leftovers under
    // a reused id are removed next.
    m_dir = std::filesystem::temp_directory_path()
            / ("nodara-app-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir / "config");
    std::filesystem::create_directories(m_dir / "data");
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    platform::ResetRegistryForTests();
    // The hook holds this fixture, so TearDown has to clear it before the fixture goes.
    platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
        m_messages.emplace_back(text ? text : "");
        return IDOK;
    });
    const std::filesystem::path bin = m_dir / "bin";
    std::filesystem::create_directories(bin);
    // The script adds its first argument as a line to opened.txt; the stream closes with the
    // statement, before the permissions change.
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\necho \"$1\" >> \"" << (m_dir / "opened.txt").string() << "\"\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    m_oldPath = path ? path : "/usr/bin:/bin";
    setenv("PATH", (bin.string() + ":" + m_oldPath).c_str(), 1);
}

std::vector<std::string> ProfileTest::OpenedByDesktop(bool bWait) const
{
    // The desktop's program runs on its own: a loaded machine may take long to start it, so
    // only a limit no healthy run reaches ends the wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::vector<std::string> lines;
    for (;;) {
        // Opened afresh each round; a file not yet made just yields no lines.
        std::ifstream in(m_dir / "opened.txt");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (!lines.empty() || !bWait || std::chrono::steady_clock::now() > giveUp)
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ProfileTest::TearDown()
{
    setenv("PATH", m_oldPath.c_str(), 1);
    platform::SetMessageBoxHook({});
    platform::ResetRegistryForTests();
    std::filesystem::remove_all(m_dir);
}

std::string ProfileTest::WriteFile(const std::string& relative, const std::string& text)
{
    const std::filesystem::path path = m_dir / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
}

std::string ProfileTest::WriteMap(const std::string& relative, const char* topic)
{
    const std::filesystem::path path = m_dir / relative;
    std::filesystem::create_directories(path.parent_path());
    CMindMapDoc document;
    // The document lives on the stack, so the framework must not delete it.
    document.m_bAutoDelete = FALSE;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(stockmaps::BuildMindMap(document, topic, IDocumentView::VIEW_MAP));
    EXPECT_TRUE(document.OnSaveDocument(path.c_str()));
    return path.string();
}

CMindMapDoc* FirstMap(CWinApp& app)
{
    POSITION pos = app.GetFirstDocTemplatePosition();
    CDocTemplate* pTemplate = pos ? app.GetNextDocTemplate(pos) : nullptr;
    POSITION docPos = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr;
    // Null also when the first document is of another class.
    return docPos ? dynamic_cast<CMindMapDoc*>(pTemplate->GetNextDoc(docPos)) : nullptr;
}
