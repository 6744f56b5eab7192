/*
 * Describes the box's scripting interface as a table of properties and registers it as a type
 * library under this module's path. Each property has one getter and one putter entry, and the ids
 * run from 101 to 111. The finished table is handed over with the library's id, its version and
 * the index that CBoxObject's type information holder also uses, so both sides must keep the same
 * three values.
 */
#include "BoxTypeLibrary.h"

#include "IBoxObject.h"

#include <platform/TypeLibrary.h>

void Px8RegisterBoxTypeLibrary()
{
    using platform::DispEntry;
    using B = IBoxObject;
    constexpr INVOKEKIND get = INVOKE_PROPERTYGET;
    constexpr INVOKEKIND put = INVOKE_PROPERTYPUT;
    // A getter and its putter share one name and one id and differ only in the invoke kind, so a
    // script's read and write of property 104 reach get_Color and put_Color.
    platform::DispInterface box{IID_IBoxObject,
                                "IBoxObject",
                                {
                                    DispEntry<&B::get_FrameColor>("FrameColor", 101, get),
                                    DispEntry<&B::put_FrameColor>("FrameColor", 101, put),
                                    DispEntry<&B::get_VisibleFrame>("VisibleFrame", 102, get),
                                    DispEntry<&B::put_VisibleFrame>("VisibleFrame", 102, put),
                                    DispEntry<&B::get_FrameWidth>("FrameWidth", 103, get),
                                    DispEntry<&B::put_FrameWidth>("FrameWidth", 103, put),
                                    DispEntry<&B::get_Color>("Color", 104, get),
                                    DispEntry<&B::put_Color>("Color", 104, put),
                                    DispEntry<&B::get_Color2>("Color2", 105, get),
                                    DispEntry<&B::put_Color2>("Color2", 105, put),
                                    DispEntry<&B::get_BackgroundStyle>("BackgroundStyle", 106, get),
                                    DispEntry<&B::put_BackgroundStyle>("BackgroundStyle", 106, put),
                                    DispEntry<&B::get_Rotate>("Rotate", 107, get),
                                    DispEntry<&B::put_Rotate>("Rotate", 107, put),
                                    DispEntry<&B::get_RotateCenterX>("RotateCenterX", 108, get),
                                    DispEntry<&B::put_RotateCenterX>("RotateCenterX", 108, put),
                                    DispEntry<&B::get_RotateCenterY>("RotateCenterY", 109, get),
                                    DispEntry<&B::put_RotateCenterY>("RotateCenterY", 109, put),
                                    DispEntry<&B::get_AlphaPath>("AlphaPath", 110, get),
                                    DispEntry<&B::put_AlphaPath>("AlphaPath", 110, put),
                                    DispEntry<&B::get_Antialiasing>("Antialiasing", 111, get),
                                    DispEntry<&B::put_Antialiasing>("Antialiasing", 111, put),
                                }};
    char module[MAX_PATH] = {};
    // The path is that of the library's own module, asked for by name, because a null handle would
    // give the path of the running executable instead.
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    // Version 1, 0 and LIBID_DBOXLib repeat the template arguments of CBoxObject, so a change here
    // needs the same change there.
    platform::RegisterTypeLibrary(module, kBoxTypeLibraryIndex,
                                  {LIBID_DBOXLib, 1, 0, "DBOXLib", {box}});
}
