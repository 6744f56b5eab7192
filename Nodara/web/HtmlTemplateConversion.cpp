/*
 * Turns a stored template into the web export's page objects by swapping the creator of the
 * template's table and cloning the generator inside it. Convert remembers the table's own creator,
 * installs m_factory and clones; Restore undoes the swap. A non-null m_pTable marks a swap in
 * force, so the table must still exist when Restore or the destructor runs.
 */
#include "web/HtmlTemplateConversion.h"

#include "app/NdFileHandle.h"
#include "web/HtmlBar.h"
#include "web/HtmlButton.h"
#include "web/HtmlContentArea.h"
#include "web/HtmlLevelList.h"
#include "web/HtmlLink.h"
#include "web/HtmlPage.h"
#include "web/HtmlPageGenerator.h"
#include "web/HtmlPageItem.h"
#include "web/HtmlPageItemGroup.h"
#include "web/HtmlText.h"
#include "web/HtmlTreeList.h"

#include <Vault/POM.h>
#include <Vault/StorageManager.h>

CHtmlTemplateConversion::CHtmlTemplateConversion()
{
    RegisterHtmlExportClasses(m_factory);
}

CHtmlTemplateConversion::~CHtmlTemplateConversion()
{
    // The table points at m_factory, a member, so it has to let go before the members are
    // destroyed.
    Restore();
}

void CHtmlTemplateConversion::RegisterHtmlExportClasses(CFactory& factory)
{
    factory.RegisterFactoryClass<CHtmlPageGenerator>("CPageDefinitionGenerator");
    factory.RegisterFactoryClass<CHtmlPage>("CPageDef");
    factory.RegisterFactoryClass<CHtmlPageItem>("CPageItemDef");
    factory.RegisterFactoryClass<CHtmlBar>("CBarDef");
    factory.RegisterFactoryClass<CHtmlContentArea>("CContentAreaDef");
    factory.RegisterFactoryClass<CHtmlPageItemGroup>("CPageItemGroupDef");
    factory.RegisterFactoryClass<CHtmlButton>("CButtonDef");
    factory.RegisterFactoryClass<CHtmlLink>("CLinkDef");
    factory.RegisterFactoryClass<CHtmlText>("CTextDef");
    factory.RegisterFactoryClass<CHtmlTreeList>("CTreeListDef");
    factory.RegisterFactoryClass<CHtmlLevelList>("CLevelListDef");
    factory.RegisterFactoryClass<CNdFileHandle>("CFileHandle");
}

CPageDefinitionGenerator* CHtmlTemplateConversion::FindGenerator(CStorageManager* pStorage)
{
    CPersistentObjectList generators;
    if (!pStorage || !pStorage->GetObjectsByType("CPageDefinitionGenerator", generators)
        || generators.empty())
        return nullptr;
    return dynamic_cast<CPageDefinitionGenerator*>(generators.front());
}

CHtmlPageGenerator*
CHtmlTemplateConversion::CloneAsHtmlPageGenerator(CPageDefinitionGenerator* pRoot)
{
    auto* pObject = pRoot ? dynamic_cast<CPersistentObject*>(pRoot) : nullptr;
    if (!pObject)
        return nullptr;
    CPersistentObject* pClone = pObject->CloneObject(nullptr);
    auto* pHtml = dynamic_cast<CHtmlPageGenerator*>(pClone);
    // Under a creator that makes other classes the clone has the wrong type; it is deleted so that
    // no stray copy stays behind.
    if (pClone && !pHtml)
        pClone->Delete();
    return pHtml;
}

CHtmlPageGenerator* CHtmlTemplateConversion::Convert(CStorageManager* pStorage)
{
    CPageDefinitionGenerator* pRoot = FindGenerator(pStorage);
    auto* pObject = dynamic_cast<CPersistentObject*>(pRoot);
    CPOM* pTable = pObject ? pObject->GetPOM() : nullptr;
    if (!pTable)
        return nullptr;
    // Must come before GetCreator: on a second Convert of the same table, m_factory would
    // otherwise be saved as the table's own creator. A storage without a generator returns earlier
    // and leaves a previous swap in force.
    Restore();
    m_pTable = pTable;
    m_pSavedCreator = pTable->GetCreator();
    pTable->SetCreator(&m_factory);
    return CloneAsHtmlPageGenerator(pRoot);
}

void CHtmlTemplateConversion::Restore()
{
    if (m_pTable)
        m_pTable->SetCreator(m_pSavedCreator);
    // Clearing the pointer lets the destructor follow an explicit Restore without setting the
    // creator again.
    m_pTable = nullptr;
    m_pSavedCreator = nullptr;
}
