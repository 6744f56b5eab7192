#pragma once

// A private profile and data folder for each test, and message boxes answered without a person.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class CMindMapDoc;
class CWinApp;

/// The first map the application's map template holds, or null.
CMindMapDoc* FirstMap(CWinApp& app);

/// Points the registry and the user's folders at a fresh temporary folder for the test.
class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A file below the test's folder with the text, its folders made.
    std::string WriteFile(const std::string& relative, const std::string& text = "x");
    /// A real map below the test's folder, written by the program's document, whose central
    /// topic reads `topic`.
    std::string WriteMap(const std::string& relative, const char* topic = "Plan");

    /// What the desktop's opener was asked to open so far, one line each; the test's stand-in
    /// takes the place of the real one, so no test starts a browser. With `bWait`, waits until
    /// it was asked something.
    std::vector<std::string> OpenedByDesktop(bool bWait = false) const;

    std::filesystem::path m_dir;
    std::vector<std::string> m_messages; // texts of the message boxes shown
    std::string m_oldPath;
};
