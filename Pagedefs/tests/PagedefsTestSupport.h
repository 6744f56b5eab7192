#pragma once

#include <NdBase/FileHandle.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>
#include <Vault/StorageManager.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pagedefs_test {

/// A factory with the plain page definitions and the model's file handle.
class CPlainFactory : public CFactory
{
public:
    CPlainFactory() { RegisterPageDefinitionClasses<CFileHandle>(*this); }
};

/// A table of page definitions, and what a test needs to store and read them.
class PagedefsFixture : public ::testing::Test
{
protected:
    template <class T> T* Make(const char* pszType)
    {
        return m_table.CreateTypedObject<T>(pszType);
    }

    /// A root with a page 800 x 600, a top bar with two links, a left bar with a group of two
    /// buttons and a level list, a content area with its link style, and a tree list.
    CPageDefinitionGenerator* MakeTemplate(CPOM& table);

    /// Every object of `table` written by `pRoot`'s deep save into a manager of `kind`
    /// ("xml" or "bin"), as bytes.
    static std::string SaveTree(CPOM& table, CPersistentObject* pRoot, const char* pszKind);
    /// The bytes read into `table` by a manager of `kind`; the manager, or null on failure.
    static std::unique_ptr<CStorageManager> LoadTree(CPOM& table, const std::string& bytes,
                                                     const char* pszKind, bool bRemap = false);

    /// The attribute names of the first element named `pszElement` in XML text, in order.
    static std::vector<std::string> AttributeNames(const std::string& xml, const char* pszElement);
    /// The XML text with the attribute `pszName` removed from every element.
    static std::string WithoutAttribute(std::string xml, const char* pszName);

    CPlainFactory m_factory;
    CPOM m_table{&m_factory};
};

} // namespace pagedefs_test
