#pragma once

class CFactory;

/// The table of the program's persistent objects: every type name a map, a style or an
/// exporter stores, mapped to the program's class. Names are part of the file format, so the
/// table changes only by adding names. Every CMindMapCreator is filled from it.
class CStoredTypes
{
public:
    static void RegisterClasses(CFactory& factory);
    static void RegisterMMStyleClasses(CFactory& factory);
    static void RegisterTDStyleClasses(CFactory& factory);
    static void RegisterLRStyleClasses(CFactory& factory);
};
