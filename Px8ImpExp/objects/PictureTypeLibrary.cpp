/*
 * Builds the dispatch tables of three scripting interfaces and registers them together as one type
 * library. Each table entry ties a getter or setter to a script name and a number, so a call by
 * name or number ends in the matching interface method. The library is filed under this module's
 * path and an index, and CPictureObject looks it up with the same index, so registration has to
 * come before that lookup.
 */
#include "PictureTypeLibrary.h"

#include "IHotSpotObject.h"
#include "IPictureObject.h"
#include "IVectorDrawObject.h"

#include <platform/TypeLibrary.h>

void Px8RegisterPictureTypeLibrary()
{
    using platform::DispEntry;
    using P = IPictureObject;
    using H = IHotSpotObject;
    using V = IVectorDrawObject;
    // The kind tells two entries with the same name and number apart: "Path" is 101 for both
    // reading and writing, and only the kind selects get_Path or put_Path.
    constexpr INVOKEKIND get = INVOKE_PROPERTYGET;
    constexpr INVOKEKIND put = INVOKE_PROPERTYPUT;
    // Numbers are what compiled scripts may hold, so an entry keeps its number when others are
    // added; 108 is not used. PicWidth and PicHeight have a get entry only and cannot be assigned
    // from a script.
    platform::DispInterface picture{
        IID_IPictureObject,
        "IPictureObject",
        {
            DispEntry<&P::get_Path>("Path", 101, get),
            DispEntry<&P::put_Path>("Path", 101, put),
            DispEntry<&P::get_TransparentColor>("TransparentColor", 102, get),
            DispEntry<&P::put_TransparentColor>("TransparentColor", 102, put),
            DispEntry<&P::get_AlphaPath>("AlphaPath", 103, get),
            DispEntry<&P::put_AlphaPath>("AlphaPath", 103, put),
            DispEntry<&P::get_ScrollButtonColor>("ScrollButtonColor", 104, get),
            DispEntry<&P::put_ScrollButtonColor>("ScrollButtonColor", 104, put),
            DispEntry<&P::get_ScrollBarColor>("ScrollBarColor", 105, get),
            DispEntry<&P::put_ScrollBarColor>("ScrollBarColor", 105, put),
            DispEntry<&P::get_ScrollFrameColor>("ScrollFrameColor", 106, get),
            DispEntry<&P::put_ScrollFrameColor>("ScrollFrameColor", 106, put),
            DispEntry<&P::get_Transparent>("Transparent", 107, get),
            DispEntry<&P::put_Transparent>("Transparent", 107, put),
            DispEntry<&P::get_Rotate>("Rotate", 109, get),
            DispEntry<&P::put_Rotate>("Rotate", 109, put),
            DispEntry<&P::get_RotateCenterX>("RotateCenterX", 110, get),
            DispEntry<&P::put_RotateCenterX>("RotateCenterX", 110, put),
            DispEntry<&P::get_RotateCenterY>("RotateCenterY", 111, get),
            DispEntry<&P::put_RotateCenterY>("RotateCenterY", 111, put),
            DispEntry<&P::get_PicWidth>("PicWidth", 112, get),
            DispEntry<&P::get_PicHeight>("PicHeight", 113, get),
            DispEntry<&P::get_ScrollX>("ScrollX", 114, get),
            DispEntry<&P::put_ScrollX>("ScrollX", 114, put),
            DispEntry<&P::get_ScrollY>("ScrollY", 115, get),
            DispEntry<&P::put_ScrollY>("ScrollY", 115, put),
        }};
    // Numbers count within one interface, so 101 can be used again here and in the next table.
    platform::DispInterface relief{IID_IHotSpotObject,
                                   "IHotSpotObject",
                                   {
                                       DispEntry<&H::get_Path>("Path", 101, get),
                                       DispEntry<&H::put_Path>("Path", 101, put),
                                   }};
    platform::DispInterface drawing{IID_IVectorDrawObject,
                                    "IVectorDrawObject",
                                    {
                                        DispEntry<&V::get_Path>("Path", 101, get),
                                        DispEntry<&V::put_Path>("Path", 101, put),
                                        DispEntry<&V::get_Rotate>("Rotate", 102, get),
                                        DispEntry<&V::put_Rotate>("Rotate", 102, put),
                                        DispEntry<&V::get_RotateCenterX>("RotateCenterX", 103, get),
                                        DispEntry<&V::put_RotateCenterX>("RotateCenterX", 103, put),
                                        DispEntry<&V::get_RotateCenterY>("RotateCenterY", 104, get),
                                        DispEntry<&V::put_RotateCenterY>("RotateCenterY", 104, put),
                                    }};
    // GetModuleHandleA finds the module only under this exact file name and only while it is
    // loaded; it adds no reference, so nothing is freed here.
    char module[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    // The library id, version 1.0 and index must match the template arguments of CPictureObject's
    // dispatch base.
    platform::RegisterTypeLibrary(module, kPictureTypeLibraryIndex,
                                  {LIBID_DPICLib, 1, 0, "DPICLib", {picture, relief, drawing}});
}
