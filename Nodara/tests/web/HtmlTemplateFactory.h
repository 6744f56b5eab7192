/*
 * Supplies web export tests with an object factory and a ready application environment. The
 * factory ties type names, as strings, to the classes that stand for them, while the fixture
 * layers an application object and GDI+ over the base profile fixture. A derived fixture that
 * overrides setup or teardown has to call these versions too, or the application and GDI+ token
 * are not managed.
 */
#pragma once

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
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
#include "web/HtmlTreeList.h"

#include <NdBase/FileHandle.h>
#include <NdBase/TextNote.h>
#include <Vault/Factory.h>

#include <gdiplus.h>

#include <memory>

namespace htmltest {

/// The web export's item classes under the template's type names.
class HtmlItemFactory : public CFactory
{
public:
    HtmlItemFactory()
    {
        // The string is the lookup key and need not match the C++ class: "CTextDef" maps to
        // CHtmlText, whereas "CFileHandle" maps to the class of the same name.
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
        RegisterFactoryClass<CHtmlTreeList>("CTreeListDef");
        RegisterFactoryClass<CHtmlPageGenerator>("CPageDefinitionGenerator");
        RegisterFactoryClass<CHtmlPage>("CPageDef");
    }
};

/// The application with its profile, a temporary folder of its own and GDI+ running.
class WebAppTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        // The path's trailing slash survives the join, and the temporary string lives until the
        // call returns, so c_str() stays valid throughout.
        m_app->WriteProfileString("Options", "TempDirectory", (m_dir / "temp/").string().c_str());
        Gdiplus::GdiplusStartupInput input;
        // A null output argument is allowed because default input leaves the GDI+ background
        // thread enabled.
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    void TearDown() override
    {
        // GDI+ objects created by a test must be destroyed before this point.
        Gdiplus::GdiplusShutdown(m_token);
        m_app.reset();
        ProfileTest::TearDown();
    }

    std::unique_ptr<CMindMapApp> m_app;
    ULONG_PTR m_token = 0;
};

} // namespace htmltest
