#include "FuzzMapClasses.h"

#include "FuzzDocumentNode.h"
#include "FuzzProject.h"

#include <NdBase/BaseView.h>
#include <NdBase/MapClasses.h>
#include <NdBase/NodeView.h>
#include <NdBase/TimeStd.h>
#include <NdBase/TimeType.h>
#include <Vault/Factory.h>

namespace {

/// Stands in for the program's icon view, which the document node makes by name.
class CFuzzIconView : public CBaseView
{
};

/// A calendar time type, as maps of dated topics have it.
class CFuzzDateType : public CTimeType
{
public:
    CFuzzDateType()
    {
        m_pTimeValue = new CTimeStd(0.0);
        m_dMax = 94638844799.0;
        m_Formats = {"%Y", "%m %Y", "%m %d - %Y"};
    }
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Date"; }
    CString GetDescription() override { return "dates"; }
};

} // namespace

void RegisterFuzzMapClasses(CFactory& factory)
{
    factory.RegisterFactoryClass<CFuzzDocumentNode>("CFuzzDocumentNode");
    factory.RegisterFactoryClass<CFuzzIconView>("CIconView");
    // The program's shapes, played by the plain node view.
    for (const char* pszShape :
         {"SubNodeMM", "MapStyle1RootNodeMM", "MapStyle2RootNodeMM", "CSubNode"})
        factory.RegisterFactoryClass<CNodeView>(pszShape);
    factory.RegisterFactoryClass<CFuzzProject>("CTimeTypeProjectManagement");
    factory.RegisterFactoryClass<CFuzzDateType>("CTimeTypeDate");
    RegisterMapClasses(factory);
}
