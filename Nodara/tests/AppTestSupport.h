#pragma once

// A private profile and data folder for each test, and message boxes answered without a person.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

/// Points the registry and the user's folders at a fresh temporary folder for the test.
class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A file below the test's folder with the text, its folders made.
    std::string WriteFile(const std::string& relative, const std::string& text = "x");

    std::filesystem::path m_dir;
    std::vector<std::string> m_messages; // texts of the message boxes shown
};
