#include "Page.h"
#include "PageGroup.h"
#include "PageList.h"
#include "PageManager.h"
#include "PageNode.h"
#include "PageReference.h"
#include "Px8Factory.h"
#include "Reference.h"

#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/StringTable.h>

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
    factory.RegisterFactoryClass<CReference>("Reference");
    factory.RegisterFactoryClass<CPageReference>("PageReference");

    // Created by name from the object table and re-created by name from stored documents,
    // though their owners are the only ones to make them.
    factory.RegisterPlainFactoryClass<CStringTable>(GUID_NULL);
}
