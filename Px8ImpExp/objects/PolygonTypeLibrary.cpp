/*
 * Describes two dispatch interfaces, one for polygons and one for animation paths, in code and
 * registers them together as one type library. Each table entry ties a member function of the
 * interface to a property name, a dispatch id and an invoke kind. The finished tables are then
 * registered under the path of the Px8ImpExp.dll module and a library index.
 */
#include "PolygonTypeLibrary.h"

#include "IAnimationPathObject.h"
#include "IPolygonObject.h"

#include <platform/TypeLibrary.h>

void Px8RegisterPolygonTypeLibrary()
{
    using platform::DispEntry;
    using P = IPolygonObject;
    using A = IAnimationPathObject;
    // A property's getter and setter share one name and id, so only the invoke kind tells them
    // apart: 101 in the polygon table is get_Width with get and put_Width with put.
    constexpr INVOKEKIND get = INVOKE_PROPERTYGET;
    constexpr INVOKEKIND put = INVOKE_PROPERTYPUT;
    // The arrow and antialiasing properties that CPolygonObject adds have no entry in this table.
    platform::DispInterface polygon{IID_IPolygonObject,
                                    "IPolygonObject",
                                    {
                                        DispEntry<&P::get_Width>("Width", 101, get),
                                        DispEntry<&P::put_Width>("Width", 101, put),
                                        DispEntry<&P::get_Color>("Color", 102, get),
                                        DispEntry<&P::put_Color>("Color", 102, put),
                                        DispEntry<&P::get_BkColor>("BkColor", 103, get),
                                        DispEntry<&P::put_BkColor>("BkColor", 103, put),
                                        DispEntry<&P::get_VisibleLine>("VisibleLine", 104, get),
                                        DispEntry<&P::put_VisibleLine>("VisibleLine", 104, put),
                                        DispEntry<&P::get_VisibleFill>("VisibleFill", 105, get),
                                        DispEntry<&P::put_VisibleFill>("VisibleFill", 105, put),
                                        DispEntry<&P::get_Rotate>("Rotate", 106, get),
                                        DispEntry<&P::put_Rotate>("Rotate", 106, put),
                                        DispEntry<&P::get_RotateCenterX>("RotateCenterX", 107, get),
                                        DispEntry<&P::put_RotateCenterX>("RotateCenterX", 107, put),
                                        DispEntry<&P::get_RotateCenterY>("RotateCenterY", 108, get),
                                        DispEntry<&P::put_RotateCenterY>("RotateCenterY", 108, put),
                                        DispEntry<&P::get_Start>("Start", 109, get),
                                        DispEntry<&P::put_Start>("Start", 109, put),
                                        DispEntry<&P::get_End>("End", 110, get),
                                        DispEntry<&P::put_End>("End", 110, put),
                                    }};
    // Ids count from 101 again, since they need to be unique only within one interface: Rotate is
    // 101 here but 106 for a polygon.
    platform::DispInterface path{IID_IAnimationPathObject,
                                 "IAnimationPathObject",
                                 {
                                     DispEntry<&A::get_Rotate>("Rotate", 101, get),
                                     DispEntry<&A::put_Rotate>("Rotate", 101, put),
                                     DispEntry<&A::get_RotateCenterX>("RotateCenterX", 102, get),
                                     DispEntry<&A::put_RotateCenterX>("RotateCenterX", 102, put),
                                     DispEntry<&A::get_RotateCenterY>("RotateCenterY", 103, get),
                                     DispEntry<&A::put_RotateCenterY>("RotateCenterY", 103, put),
                                 }};
    char module[MAX_PATH] = {};
    // GetModuleHandleA finds only a module that is already loaded; for a null handle
    // GetModuleFileNameA gives the path of the process's executable instead.
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    // The index, library id and version 8, 0 must stay equal to those in the base class arguments
    // of CPolygonObject.
    platform::RegisterTypeLibrary(module, kPolygonTypeLibraryIndex,
                                  {LIBID_ROVADOve, 8, 0, "ROVADOve", {polygon, path}});
}
