#include "TextTypeLibrary.h"

#include "IHeadlineTextObject.h"
#include "IHyperTextObject.h"
#include "ITextObject.h"

#include <platform/TypeLibrary.h>

void Px8RegisterTextTypeLibrary()
{
    using platform::DispEntry;
    using H = IHyperTextObject;
    constexpr INVOKEKIND get = INVOKE_PROPERTYGET;
    constexpr INVOKEKIND put = INVOKE_PROPERTYPUT;
    platform::DispInterface hyperText{IID_IHyperTextObject,
                                      "IHyperTextObject",
                                      {
                                          DispEntry<&H::get_Color>("Color", 101, get),
                                          DispEntry<&H::put_Color>("Color", 101, put),
                                          DispEntry<&H::get_Type>("Type", 102, get),
                                          DispEntry<&H::put_Type>("Type", 102, put),
                                      }};
    using T = ITextObject;
    platform::DispInterface text{
        IID_ITextObject,
        "ITextObject",
        {
            DispEntry<&T::get_BkColor>("BkColor", 101, get),
            DispEntry<&T::put_BkColor>("BkColor", 101, put),
            DispEntry<&T::get_FrameColor>("FrameColor", 102, get),
            DispEntry<&T::put_FrameColor>("FrameColor", 102, put),
            DispEntry<&T::get_ScrollbarButtonColor>("ScrollbarButtonColor", 103, get),
            DispEntry<&T::put_ScrollbarButtonColor>("ScrollbarButtonColor", 103, put),
            DispEntry<&T::get_ScrollbarBarColor>("ScrollbarBarColor", 104, get),
            DispEntry<&T::put_ScrollbarBarColor>("ScrollbarBarColor", 104, put),
            DispEntry<&T::get_Transparent>("Transparent", 105, get),
            DispEntry<&T::put_Transparent>("Transparent", 105, put),
            DispEntry<&T::get_ScrollPosition>("ScrollPosition", 106, get),
            DispEntry<&T::put_ScrollPosition>("ScrollPosition", 106, put),
            DispEntry<&T::get_ScrollRange>("ScrollRange", 107, get),
            DispEntry<&T::get_Line>("Line", 108, get),
            DispEntry<&T::put_Line>("Line", 108, put),
        }};
    using L = IHeadlineTextObject;
    platform::DispInterface headline{
        IID_IHeadlineTextObject,
        "IHeadlineTextObject",
        {
            DispEntry<&L::get_Rotate>("Rotate", 101, get),
            DispEntry<&L::put_Rotate>("Rotate", 101, put),
            DispEntry<&L::get_Text>("Text", 102, get),
            DispEntry<&L::put_Text>("Text", 102, put),
            DispEntry<&L::get_Bold>("Bold", 103, get),
            DispEntry<&L::put_Bold>("Bold", 103, put),
            DispEntry<&L::get_Italic>("Italic", 104, get),
            DispEntry<&L::put_Italic>("Italic", 104, put),
            DispEntry<&L::get_Underline>("Underline", 105, get),
            DispEntry<&L::put_Underline>("Underline", 105, put),
            DispEntry<&L::get_Font>("Font", 106, get),
            DispEntry<&L::put_Font>("Font", 106, put),
            DispEntry<&L::get_TextColor>("TextColor", 107, get),
            DispEntry<&L::put_TextColor>("TextColor", 107, put),
            DispEntry<&L::get_Weight>("Weight", 108, get),
            DispEntry<&L::put_Weight>("Weight", 108, put),
            DispEntry<&L::get_RotateCenterX>("RotateCenterX", 109, get),
            DispEntry<&L::put_RotateCenterX>("RotateCenterX", 109, put),
            DispEntry<&L::get_RotateCenterY>("RotateCenterY", 110, get),
            DispEntry<&L::put_RotateCenterY>("RotateCenterY", 110, put),
            DispEntry<&L::get_Antialiasing>("Antialiasing", 111, get),
            DispEntry<&L::put_Antialiasing>("Antialiasing", 111, put),
        }};
    char module[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    platform::RegisterTypeLibrary(module, kTextTypeLibraryIndex,
                                  {LIBID_DTEXTLib, 1, 0, "DTEXTLib", {hyperText, text, headline}});
}
