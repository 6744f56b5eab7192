#pragma once

// Every part of the program that reads or edits templates registers the page definitions, or
// its own subclasses of them, under these type names; the set here is the plain one.

#include "BarDef.h"
#include "ButtonDef.h"
#include "ContentAreaDef.h"
#include "LevelListDef.h"
#include "LinkDef.h"
#include "PageDef.h"
#include "PageDefinitionGenerator.h"
#include "PageItemDef.h"
#include "PageItemGroupDef.h"
#include "TextDef.h"
#include "TreeListDef.h"

#include <Vault/Factory.h>

/// Registers the plain page-definition classes under their own names, in the order templates
/// list them, and `TFileHandle` (the program's file handle) under "CFileHandle".
template <class TFileHandle> void RegisterPageDefinitionClasses(CFactory& factory)
{
    factory.RegisterFactoryClass<CPageDefinitionGenerator>("CPageDefinitionGenerator");
    factory.RegisterFactoryClass<CPageDef>("CPageDef");
    factory.RegisterFactoryClass<CPageItemDef>("CPageItemDef");
    factory.RegisterFactoryClass<CBarDef>("CBarDef");
    factory.RegisterFactoryClass<CContentAreaDef>("CContentAreaDef");
    factory.RegisterFactoryClass<CPageItemGroupDef>("CPageItemGroupDef");
    factory.RegisterFactoryClass<CButtonDef>("CButtonDef");
    factory.RegisterFactoryClass<CLinkDef>("CLinkDef");
    factory.RegisterFactoryClass<CTextDef>("CTextDef");
    factory.RegisterFactoryClass<CTreeListDef>("CTreeListDef");
    factory.RegisterFactoryClass<CLevelListDef>("CLevelListDef");
    factory.RegisterFactoryClass<TFileHandle>("CFileHandle");
}
