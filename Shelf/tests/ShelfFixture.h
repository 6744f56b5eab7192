/*
 * Gives the catalogue tests a common base: an object table of their own and a folder on disk that
 * is emptied before each test and deleted after it. A test typically lays out files with Write,
 * builds a category over a folder with Node and fills it with objects from Make. The language
 * prefixes are static members of the program's classes, so SetUp blanks them and TearDown puts
 * them back. A derived fixture that overrides either method has to call the base version too.
 */
#pragma once

#include <Shelf/ImageResourceItem.h>
#include <Shelf/ShelfTreeNode.h>
#include <Shelf/ShelfUserNode.h>
#include <Shelf/UnknownResourceItem.h>
#include <Shelf/VideoResourceItem.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace shelftest {

/// A fresh folder, and an object table whose factory knows the item and node types the
/// program registers for pictures, videos and other files.
class ShelfFixture : public ::testing::Test
{
protected:
    ShelfFixture()
    {
        // The key is the type name that a test passes to Make; several keys may share one class.
        m_factory.RegisterFactoryClass<CImageResourceItem>("shelf.jpg");
        m_factory.RegisterFactoryClass<CImageResourceItem>("shelf.png");
        m_factory.RegisterFactoryClass<CImageResourceItem>("shelf.bmp");
        m_factory.RegisterFactoryClass<CVideoResourceItem>("shelf.mpg");
        m_factory.RegisterFactoryClass<CUnknownResourceItem>("shelfunknown");
        m_factory.RegisterFactoryClass<CImageResourceItem>("user.jpg");
        m_factory.RegisterFactoryClass<CImageResourceItem>("user.png");
        m_factory.RegisterFactoryClass<CUnknownResourceItem>("userunknown");
        m_factory.RegisterFactoryClass<CShelfTreeNode>("CShelfTreeNode");
        m_factory.RegisterFactoryClass<CShelfUserNode>("CShelfUserNode");
    }
    void SetUp() override
    {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_savedPrefix = CResourceItem::m_sLanguagePrefix;
        m_savedTreePrefix = CArborNode::m_sLanguagePrefix;
        CResourceItem::m_sLanguagePrefix = "";
        CArborNode::m_sLanguagePrefix = "";
    }
    void TearDown() override
    {
        CResourceItem::m_sLanguagePrefix = m_savedPrefix;
        CArborNode::m_sLanguagePrefix = m_savedTreePrefix;
        std::filesystem::remove_all(m_dir);
    }

    /// Writes `body` to the file `name` below the fixture's folder; returns its path.
    std::string Write(const std::string& name, const std::string& body = "x")
    {
        const std::string path = m_dir + "/" + name;
        // `name` may contain subfolders, as in "Std/Animals/Dog.png"; ofstream would not create
        // them.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << body;
        return path;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    template <class T> T* Make(const char* type)
    {
        // Yields null when the created object is not a T, because the cast is checked at run time.
        return dynamic_cast<T*>(m_pom.CreateObject(type, ID_NULL_OBJECT));
    }
    /// A category of the table mirroring `folder` (below the fixture's), without listing it.
    CShelfTreeNode* Node(const std::string& folder, const char* type = "CShelfTreeNode")
    {
        auto* pNode = Make<CShelfTreeNode>(type);
        std::filesystem::create_directories(m_dir + "/" + folder);
        pNode->SetBaseFolder((m_dir + "/" + folder).c_str(), false);
        return pNode;
    }

    // The process id separates test programs that run side by side; tests of one process share the
    // folder.
    std::string m_dir = ::testing::TempDir() + "shelf-" + std::to_string(getpid());
    CFactory m_factory;
    // Declared after m_factory, whose address it takes, so it is also destroyed before it.
    CPOM m_pom{&m_factory};
    CString m_savedPrefix;
    CString m_savedTreePrefix;
};

} // namespace shelftest
