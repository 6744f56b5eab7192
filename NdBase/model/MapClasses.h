#pragma once

#include <ndbase_export.h>

class CFactory;

/// Registers every class of the map model that a map file names, under its stored name: the
/// model's nodes, views, properties, attached objects, links and the planning engine's time
/// infos, tasks, links, calendars and resources. The program's own classes (its document
/// node, icon view, node shapes and time types) are registered by the program; whatever it
/// registers first under a name is kept.
NDBASE_EXPORT void RegisterMapClasses(CFactory& factory);
