#include "Page.h"
#include "PageGroup.h"
#include "PageList.h"
#include "PageManager.h"
#include "PageNode.h"
#include "PageReference.h"
#include "Px8Factory.h"
#include "Reference.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/BoolVariable.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/FloatVariable.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/ObjectVariable.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/StringTable.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/SysVarList.h>
#include <Px8ImpExp/VarList.h>

// Type names and class ids are stored in files: the order and the texts are part of the
// formats. Each kind of object joins this table where its own code lands.
void InitializeFactory(CPx8Factory& factory)
{
    factory.RegisterFactoryClass<CPage>("Page");
    factory.RegisterFactoryClass<CPageNode>("PageNode");
    factory.RegisterFactoryClass<CPageList>("PageList");
    factory.RegisterFactoryClass<CPageManager>("PageManager");
    factory.RegisterFactoryClass<CPageGroup>("PageGroup");
    factory.RegisterComFactoryClass<CLayoutObjectList>(GUID_NULL);
    factory.RegisterComFactoryClass<CVarList>(GUID_NULL);
    factory.RegisterFactoryClass<CReference>("Reference");
    factory.RegisterFactoryClass<CPageReference>("PageReference");

    // Created by name from the object table and re-created by name from stored documents,
    // though their owners are the only ones to make them.
    factory.RegisterPlainFactoryClass<CIntVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CFloatVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CStringVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CBoolVariable>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CObjectVariable>(GUID_NULL);
    factory.RegisterComFactoryClass<CSysVarList>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CStringTable>(GUID_NULL);
    factory.RegisterComFactoryClass<CEventList>(GUID_NULL);
    factory.RegisterComFactoryClass<CPx8Event>(GUID_NULL);
    factory.RegisterComFactoryClass<CActionList>(GUID_NULL);
    factory.RegisterPlainFactoryClass<CExpression>(GUID_NULL);
}
