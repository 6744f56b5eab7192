/*
 * Publishes the button and input field interfaces as in-memory type tables, so that they can be
 * loaded without a registry entry. One table per interface ties names and dispatch ids to the C++
 * accessor methods; both are then registered together under this module's path and
 * kButtonTypeLibraryIndex. Px8EnsureTypeLibraries runs the function once, before any
 * CComTypeInfoHolder2 loads its type information.
 */
#include "ButtonTypeLibrary.h"

#include "IButtonObject.h"
#include "IPx8InputObject.h"

#include <platform/TypeLibrary.h>

void Px8RegisterButtonTypeLibrary()
{
    using platform::DispEntry;
    using B = IButtonObject;
    constexpr INVOKEKIND get = INVOKE_PROPERTYGET;
    constexpr INVOKEKIND put = INVOKE_PROPERTYPUT;
    // Ids 101 to 114 cover fourteen properties, each with a get and a put entry. Both entries of a
    // pair must carry the same name and id, since automation treats them as one property and picks
    // the accessor by the invoke kind. Scripts may bind by id, so existing numbers should stay as
    // they are.
    platform::DispInterface button{
        IID_IButtonObject,
        "IButtonObject",
        {
            DispEntry<&B::get_Text>("Text", 101, get),
            DispEntry<&B::put_Text>("Text", 101, put),
            DispEntry<&B::get_NormalColor>("NormalColor", 102, get),
            DispEntry<&B::put_NormalColor>("NormalColor", 102, put),
            DispEntry<&B::get_FocusColor>("FocusColor", 103, get),
            DispEntry<&B::put_FocusColor>("FocusColor", 103, put),
            DispEntry<&B::get_PressedColor>("PressedColor", 104, get),
            DispEntry<&B::put_PressedColor>("PressedColor", 104, put),
            DispEntry<&B::get_FontSize>("FontSize", 105, get),
            DispEntry<&B::put_FontSize>("FontSize", 105, put),
            DispEntry<&B::get_TextColor>("TextColor", 106, get),
            DispEntry<&B::put_TextColor>("TextColor", 106, put),
            DispEntry<&B::get_NormalPath>("NormalPath", 107, get),
            DispEntry<&B::put_NormalPath>("NormalPath", 107, put),
            DispEntry<&B::get_NormalAlphaPath>("NormalAlphaPath", 108, get),
            DispEntry<&B::put_NormalAlphaPath>("NormalAlphaPath", 108, put),
            DispEntry<&B::get_PressedPath>("PressedPath", 109, get),
            DispEntry<&B::put_PressedPath>("PressedPath", 109, put),
            DispEntry<&B::get_PressedAlphaPath>("PressedAlphaPath", 110, get),
            DispEntry<&B::put_PressedAlphaPath>("PressedAlphaPath", 110, put),
            DispEntry<&B::get_FocusPath>("FocusPath", 111, get),
            DispEntry<&B::put_FocusPath>("FocusPath", 111, put),
            DispEntry<&B::get_FocusAlphaPath>("FocusAlphaPath", 112, get),
            DispEntry<&B::put_FocusAlphaPath>("FocusAlphaPath", 112, put),
            DispEntry<&B::get_TransparentColor>("TransparentColor", 113, get),
            DispEntry<&B::put_TransparentColor>("TransparentColor", 113, put),
            DispEntry<&B::get_Transparent>("Transparent", 114, get),
            DispEntry<&B::put_Transparent>("Transparent", 114, put),
        }};
    using I = IPx8InputObject;
    // Ids start again at 101 because they count within one interface only: Text is 101 on a button
    // but 111 here. The flags name VT_BOOL explicitly, as VARIANT_BOOL is a plain short in C++ and
    // the accessor's signature cannot tell it from a number.
    platform::DispInterface input{
        IID_IPx8InputObject,
        "IPx8InputObject",
        {
            DispEntry<&I::get_BkColor>("BkColor", 101, get),
            DispEntry<&I::put_BkColor>("BkColor", 101, put),
            DispEntry<&I::get_FrameColor>("FrameColor", 102, get),
            DispEntry<&I::put_FrameColor>("FrameColor", 102, put),
            DispEntry<&I::get_TextColor>("TextColor", 103, get),
            DispEntry<&I::put_TextColor>("TextColor", 103, put),
            DispEntry<&I::get_FontSize>("FontSize", 104, get),
            DispEntry<&I::put_FontSize>("FontSize", 104, put),
            DispEntry<&I::get_TransparencyAllowed>("TransparencyAllowed", 105, get, VT_BOOL),
            DispEntry<&I::put_TransparencyAllowed>("TransparencyAllowed", 105, put, VT_BOOL),
            DispEntry<&I::get_Bold>("Bold", 106, get, VT_BOOL),
            DispEntry<&I::put_Bold>("Bold", 106, put, VT_BOOL),
            DispEntry<&I::get_Italic>("Italic", 107, get, VT_BOOL),
            DispEntry<&I::put_Italic>("Italic", 107, put, VT_BOOL),
            DispEntry<&I::get_Font>("Font", 108, get),
            DispEntry<&I::put_Font>("Font", 108, put),
            DispEntry<&I::get_FrameWidth>("FrameWidth", 109, get),
            DispEntry<&I::put_FrameWidth>("FrameWidth", 109, put),
            DispEntry<&I::get_TextAlign>("TextAlign", 110, get),
            DispEntry<&I::put_TextAlign>("TextAlign", 110, put),
            DispEntry<&I::get_Text>("Text", 111, get),
            DispEntry<&I::put_Text>("Text", 111, put),
            DispEntry<&I::get_Value>("Value", 112, get),
            DispEntry<&I::put_Value>("Value", 112, put),
        }};
    // Zero-filled, so that it still holds a terminated string if the call below writes nothing.
    char module[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    // Path and index together are the key: Px8TypeLibraryFile builds the same module path followed
    // by a backslash and the index, here 105. A holder looking for these interfaces needs N = 105,
    // LIBID_DPRGLib and the same module name.
    platform::RegisterTypeLibrary(module, kButtonTypeLibraryIndex,
                                  {LIBID_DPRGLib, 1, 0, "DPRGLib", {button, input}});
}
