/*
 * Describes four scripting interfaces as dispatch tables and registers them as one type library,
 * so that IDispatch calls by name or id reach the C++ methods. The tables are local values built
 * inside a single function and passed on together at its end, under this module's path and a fixed
 * index. CTextObject names the same library id, version and index in its base class, so both
 * places have to change together. Registration has to come before anything loads the library by
 * that index.
 */
#include "TextTypeLibrary.h"

#include "IHeadlineTextObject.h"
#include "IHyperTextObject.h"
#include "IListboxObject.h"
#include "ITextObject.h"

#include <platform/TypeLibrary.h>

// Each entry ties a member pointer to a name, a dispatch id and a call kind. Ids count from 101
// again in every table, because an id has meaning only within its interface: 106 is ScrollPosition
// for text but SelectedTextColor for the list box. Clients may hold on to ids, so changing one
// breaks callers even when the name stays.
void Px8RegisterTextTypeLibrary()
{
    using platform::DispEntry;
    using H = IHyperTextObject;
    constexpr INVOKEKIND get = INVOKE_PROPERTYGET;
    constexpr INVOKEKIND put = INVOKE_PROPERTYPUT;
    // The getter and the setter share one id and the call kind picks between them: reading Color
    // invokes 101 with INVOKE_PROPERTYGET and reaches get_Color, assigning it invokes 101 with
    // INVOKE_PROPERTYPUT and reaches put_Color.
    platform::DispInterface hyperText{IID_IHyperTextObject,
                                      "IHyperTextObject",
                                      {
                                          DispEntry<&H::get_Color>("Color", 101, get),
                                          DispEntry<&H::put_Color>("Color", 101, put),
                                          DispEntry<&H::get_Type>("Type", 102, get),
                                          DispEntry<&H::put_Type>("Type", 102, put),
                                      }};
    using T = ITextObject;
    // ScrollRange has a getter only, so a script can read it but not assign it. CTextObject's
    // VerticalAlign, AutoAdjustHeight and Scrollbar accessors have no entry here and cannot be
    // reached by name through this table.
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
    // Every property here is readable and writable, so each id from 101 to 111 stands in two
    // entries; a new property needs a fresh id, not a gap in these.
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
    // The page members take what only the list-box action passes: scripts do not see them.
    using B = IListboxObject;
    // Marks entries that are called rather than read or assigned, such as Clear, AddItem and
    // FindItem below.
    constexpr INVOKEKIND method = INVOKE_FUNC;
    // Count and SelectedText are read-only; SelectedIndex can also be set.
    platform::DispInterface listbox{
        IID_IListboxObject,
        "IListboxObject",
        {
            DispEntry<&B::get_BkColor>("BkColor", 101, get),
            DispEntry<&B::put_BkColor>("BkColor", 101, put),
            DispEntry<&B::get_Color>("Color", 102, get),
            DispEntry<&B::put_Color>("Color", 102, put),
            DispEntry<&B::get_ScrollbarButtonColor>("ScrollbarButtonColor", 103, get),
            DispEntry<&B::put_ScrollbarButtonColor>("ScrollbarButtonColor", 103, put),
            DispEntry<&B::get_ScrollbarBarColor>("ScrollbarBarColor", 104, get),
            DispEntry<&B::put_ScrollbarBarColor>("ScrollbarBarColor", 104, put),
            DispEntry<&B::get_SelectedBkColor>("SelectedBkColor", 105, get),
            DispEntry<&B::put_SelectedBkColor>("SelectedBkColor", 105, put),
            DispEntry<&B::get_SelectedTextColor>("SelectedTextColor", 106, get),
            DispEntry<&B::put_SelectedTextColor>("SelectedTextColor", 106, put),
            DispEntry<&B::get_TextColor>("TextColor", 107, get),
            DispEntry<&B::put_TextColor>("TextColor", 107, put),
            DispEntry<&B::get_ScrollPosition>("ScrollPosition", 108, get),
            DispEntry<&B::put_ScrollPosition>("ScrollPosition", 108, put),
            DispEntry<&B::Clear>("Clear", 109, method),
            DispEntry<&B::AddItem>("AddItem", 110, method),
            DispEntry<&B::get_Count>("Count", 111, get),
            DispEntry<&B::get_SelectedIndex>("SelectedIndex", 112, get),
            DispEntry<&B::put_SelectedIndex>("SelectedIndex", 112, put),
            DispEntry<&B::get_SelectedText>("SelectedText", 113, get),
            DispEntry<&B::FindItem>("FindItem", 114, method),
            DispEntry<&B::get_Items>("Items", 115, get),
            DispEntry<&B::put_Items>("Items", 115, put),
        }};
    // Zeroed, so the path stays a terminated string even if the lookup writes nothing.
    char module[MAX_PATH] = {};
    // GetModuleHandleA finds a module already loaded under this name and adds no reference, so the
    // literal has to follow the library's file name.
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    platform::RegisterTypeLibrary(
        module, kTextTypeLibraryIndex,
        {LIBID_DTEXTLib, 1, 0, "DTEXTLib", {hyperText, text, headline, listbox}});
}
