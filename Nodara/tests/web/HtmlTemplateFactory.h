#pragma once

#include "document/ExportObjectStruct.h"
#include "document/HtmlExportRow.h"
#include "web/HtmlBar.h"
#include "web/HtmlButton.h"
#include "web/HtmlContentArea.h"
#include "web/HtmlExportPageContainer.h"
#include "web/HtmlLevelList.h"
#include "web/HtmlLink.h"
#include "web/HtmlPage.h"
#include "web/HtmlPageGenerator.h"
#include "web/HtmlPageItem.h"
#include "web/HtmlPageItemGroup.h"
#include "web/HtmlText.h"

#include <NdBase/FileHandle.h>
#include <NdBase/TextNote.h>
#include <Pagedefs/TreeListDef.h>
#include <Vault/Factory.h>

namespace htmltest {

/// The web export's item classes under the template's type names.
class HtmlItemFactory : public CFactory
{
public:
    HtmlItemFactory()
    {
        RegisterFactoryClass<CHtmlPageItem>("CPageItemDef");
        RegisterFactoryClass<CHtmlText>("CTextDef");
        RegisterFactoryClass<CHtmlLink>("CLinkDef");
        RegisterFactoryClass<CHtmlPageItemGroup>("CPageItemGroupDef");
        RegisterFactoryClass<CHtmlLevelList>("CLevelListDef");
        RegisterFactoryClass<CHtmlBar>("CBarDef");
        RegisterFactoryClass<CHtmlButton>("CButtonDef");
        RegisterFactoryClass<CFileHandle>("CFileHandle");
        RegisterFactoryClass<CHtmlContentArea>("CContentAreaDef");
        RegisterFactoryClass<CHtmlExportPageContainer>("CHtmlExportPageContainer");
        RegisterFactoryClass<CHtmlExportRow>("CHtmlExportRow");
        RegisterFactoryClass<CExportObjectStruct>("CExportObjectStruct");
        RegisterFactoryClass<CTextNote>("CTextNote");
        RegisterFactoryClass<CTreeListDef>("CTreeListDef");
        RegisterFactoryClass<CHtmlPageGenerator>("CPageDefinitionGenerator");
        RegisterFactoryClass<CHtmlPage>("CPageDef");
    }
};

} // namespace htmltest
