/*
 * Describes two scripting interfaces, IScriptLayoutObject and IScriptLayoutObjectList, as tables
 * of dispatch entries and registers both as one type library. Each entry ties a script name and a
 * dispatch id to a C++ interface method, so the tables must agree with the interface headers. The
 * registration ties them to a module path, an index and the library's GUID and version.
 */
#include "KernelTypeLibrary.h"

#include "ComTypeInfoHolder2.h"
#include "IScriptLayoutObject.h"
#include "IScriptLayoutObjectList.h"

#include <platform/TypeLibrary.h>

void Px8RegisterKernelTypeLibrary()
{
    using platform::DispEntry;
    using I = IScriptLayoutObject;
    // A readable and writable property takes two entries with the same name and id, told apart
    // only by these kinds; ObjectType has a get entry alone and is read-only to scripts.
    constexpr INVOKEKIND get = INVOKE_PROPERTYGET;
    constexpr INVOKEKIND put = INVOKE_PROPERTYPUT;
    // Visible names VT_BOOL itself because VARIANT_BOOL is a typedef of short, so the method's
    // signature alone cannot tell a boolean from a 16-bit number.
    platform::DispInterface layoutObject{
        IID_IScriptLayoutObject,
        "IScriptLayoutObject",
        {
            DispEntry<&I::get_Visible>("Visible", 1, get, VT_BOOL),
            DispEntry<&I::put_Visible>("Visible", 1, put, VT_BOOL),
            DispEntry<&I::get_X>("X", 2, get),
            DispEntry<&I::put_X>("X", 2, put),
            DispEntry<&I::get_Y>("Y", 3, get),
            DispEntry<&I::put_Y>("Y", 3, put),
            DispEntry<&I::get_Width>("Width", 4, get),
            DispEntry<&I::put_Width>("Width", 4, put),
            DispEntry<&I::get_Height>("Height", 5, get),
            DispEntry<&I::put_Height>("Height", 5, put),
            DispEntry<&I::get_Name>("Name", 6, get),
            DispEntry<&I::put_Name>("Name", 6, put),
            DispEntry<&I::get_Opacity>("Opacity", 7, get),
            DispEntry<&I::put_Opacity>("Opacity", 7, put),
            DispEntry<&I::get_ShadowColor>("ShadowColor", 8, get),
            DispEntry<&I::put_ShadowColor>("ShadowColor", 8, put),
            DispEntry<&I::get_ShadowWidth>("ShadowWidth", 9, get),
            DispEntry<&I::put_ShadowWidth>("ShadowWidth", 9, put),
            DispEntry<&I::get_ShadowBlur>("ShadowBlur", 10, get),
            DispEntry<&I::put_ShadowBlur>("ShadowBlur", 10, put),
            DispEntry<&I::get_ShadowX>("ShadowX", 11, get),
            DispEntry<&I::put_ShadowX>("ShadowX", 11, put),
            DispEntry<&I::get_ShadowY>("ShadowY", 12, get),
            DispEntry<&I::put_ShadowY>("ShadowY", 12, put),
            DispEntry<&I::get_ShadowOpacity>("ShadowOpacity", 13, get),
            DispEntry<&I::put_ShadowOpacity>("ShadowOpacity", 13, put),
            DispEntry<&I::get_GlowColor>("GlowColor", 14, get),
            DispEntry<&I::put_GlowColor>("GlowColor", 14, put),
            DispEntry<&I::get_GlowWidth>("GlowWidth", 15, get),
            DispEntry<&I::put_GlowWidth>("GlowWidth", 15, put),
            DispEntry<&I::get_GlowBlur>("GlowBlur", 16, get),
            DispEntry<&I::put_GlowBlur>("GlowBlur", 16, put),
            DispEntry<&I::get_GlowX>("GlowX", 17, get),
            DispEntry<&I::put_GlowX>("GlowX", 17, put),
            DispEntry<&I::get_GlowY>("GlowY", 18, get),
            DispEntry<&I::put_GlowY>("GlowY", 18, put),
            DispEntry<&I::get_GlowOpacity>("GlowOpacity", 19, get),
            DispEntry<&I::put_GlowOpacity>("GlowOpacity", 19, put),
            DispEntry<&I::get_ObjectType>("ObjectType", 20, get),
            DispEntry<&I::get_Size>("Size", 21, get),
            DispEntry<&I::put_Size>("Size", 21, put),
        }};
    using L = IScriptLayoutObjectList;
    // DISPID_VALUE makes Item the default member, which a script can call by indexing the list
    // itself; DISPID_NEWENUM is the id that For Each loops ask for.
    platform::DispInterface objectList{
        IID_IScriptLayoutObjectList,
        "IScriptLayoutObjectList",
        {
            DispEntry<&L::get_Item>("Item", DISPID_VALUE, get),
            DispEntry<&L::get_Count>("Count", 1, get),
            DispEntry<&L::_NewEnum>("_NewEnum", DISPID_NEWENUM, INVOKE_FUNC),
        }};
    // The library is filed under the full path of the loaded DLL, not its bare name. With the DLL
    // not loaded, the null handle would yield the path of the process's executable.
    char module[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    platform::RegisterTypeLibrary(
        module, kKernelTypeLibraryIndex,
        {LIBID_PravexKernelLib, 1, 0, "PravexKernelLib", {layoutObject, objectList}});
}
