#pragma once

#include <NdBase/ColorList.h>
#include <NdBase/Container.h>
#include <NdBase/ContainerProvider.h>
#include <NdBase/PropertyMap.h>
#include <NdBase/StyleGroup.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace props_test {

/// A table whose factory knows the property classes, and a round trip of its objects through
/// the binary object stream into a second table.
class PropsFixture : public ::testing::Test
{
protected:
    PropsFixture()
    {
        for (CFactory* pFactory : {&m_factory, &m_otherFactory}) {
            pFactory->RegisterFactoryClass<CBaseProperty>();
            pFactory->RegisterFactoryClass<CNamedProperty>();
            pFactory->RegisterFactoryClass<CPropertyMap>();
            pFactory->RegisterFactoryClass<CStyleGroup>();
            pFactory->RegisterFactoryClass<CContainer>();
            pFactory->RegisterFactoryClass<CColorList>();
            pFactory->RegisterFactoryClass<CContainerProvider>();
        }
    }

    template <class T> T* Make() { return m_table.CreateTypedObject<T>(); }

    /// `pRoot` saved deeply into a stream and loaded into the second table; its copy there.
    template <class T> T* RoundTrip(T* pRoot)
    {
        void* pData = nullptr;
        LONG nLength = 0;
        {
            CBinStorageManager source(&m_table);
            pRoot->Save(source.CreateStorage(pRoot), true);
            EXPECT_TRUE(source.Save(pData, nLength));
        }
        CBinStorageManager target(&m_other);
        EXPECT_TRUE(target.Load(pData, nLength, false));
        std::free(pData);
        return dynamic_cast<T*>(m_other.GetObjectA(pRoot->GetObjectId()));
    }

    CFactory m_factory;
    CPOM m_table{&m_factory};
    CFactory m_otherFactory;
    CPOM m_other{&m_otherFactory};
};

} // namespace props_test
