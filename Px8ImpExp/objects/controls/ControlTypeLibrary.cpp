/*
 * Builds the dispatch descriptions of four scriptable control objects in memory and registers them
 * as one type library under this module's path and an index. Each entry ties a C++ method to a
 * name, a dispatch id and an invoke kind, so that a late-bound script call can be matched to the
 * method. CFlashObject names the same library id, version 1.0 and index in its base class, so
 * these values must change together.
 */
#include "ControlTypeLibrary.h"

#include "IActiveXObject.h"
#include "IIExplorerObject.h"
#include "IMediaPlayerObject.h"
#include "IPx8FlashObject.h"

#include <platform/TypeLibrary.h>

void Px8RegisterControlTypeLibrary()
{
    using platform::DispEntry;
    using M = IMediaPlayerObject;
    using F = IPx8FlashObject;
    using E = IIExplorerObject;
    using X = IActiveXObject;
    // A property's get and put entries share one id and are told apart by the invoke kind: Volume
    // is 103 both times, once as get and once as put. Ids need to be unique only within their
    // interface, so 101 serves FileName, Movie, URL and ActiveX in turn.
    constexpr INVOKEKIND get = INVOKE_PROPERTYGET;
    constexpr INVOKEKIND put = INVOKE_PROPERTYPUT;
    constexpr INVOKEKIND call = INVOKE_FUNC;
    // VT_BOOL is spelled out for the flags because VARIANT_BOOL is a typedef of short, which the
    // C++ type alone cannot tell from a 16-bit integer.
    platform::DispInterface player{
        IID_IMediaPlayerObject,
        "IMediaPlayerObject",
        {
            DispEntry<&M::get_FileName>("FileName", 101, get),
            DispEntry<&M::put_FileName>("FileName", 101, put),
            DispEntry<&M::get_PlayCount>("PlayCount", 102, get),
            DispEntry<&M::put_PlayCount>("PlayCount", 102, put),
            DispEntry<&M::get_Volume>("Volume", 103, get),
            DispEntry<&M::put_Volume>("Volume", 103, put),
            DispEntry<&M::get_Balance>("Balance", 104, get),
            DispEntry<&M::put_Balance>("Balance", 104, put),
            DispEntry<&M::get_EnableContextMenu>("EnableContextMenu", 105, get, VT_BOOL),
            DispEntry<&M::put_EnableContextMenu>("EnableContextMenu", 105, put, VT_BOOL),
            DispEntry<&M::get_MPlayer>("MPlayer", 106, get),
            DispEntry<&M::get_AutoStart>("AutoStart", 107, get, VT_BOOL),
            DispEntry<&M::put_AutoStart>("AutoStart", 107, put, VT_BOOL),
            DispEntry<&M::get_CurrentMarkerName>("CurrentMarkerName", 108, get),
            DispEntry<&M::get_uiMode>("uiMode", 109, get),
            DispEntry<&M::put_uiMode>("uiMode", 109, put),
            DispEntry<&M::get_uiModeEnum>("uiModeEnum", 110, get),
            DispEntry<&M::put_uiModeEnum>("uiModeEnum", 110, put),
            DispEntry<&M::_Buffering>("_Buffering", 111, call, VT_BOOL),
            DispEntry<&M::_MarkerHit>("_MarkerHit", 112, call),
        }};
    platform::DispInterface flash{
        IID_IPx8FlashObject,
        "IPx8FlashObject",
        {
            DispEntry<&F::get_Movie>("Movie", 101, get),
            DispEntry<&F::put_Movie>("Movie", 101, put),
            DispEntry<&F::get_FlashControl>("FlashControl", 102, get),
            DispEntry<&F::get_Loop>("Loop", 103, get, VT_BOOL),
            DispEntry<&F::put_Loop>("Loop", 103, put, VT_BOOL),
            DispEntry<&F::get_BackgroundColor>("BackgroundColor", 104, get),
            DispEntry<&F::put_BackgroundColor>("BackgroundColor", 104, put),
            DispEntry<&F::get_Playing>("Playing", 105, get, VT_BOOL),
            DispEntry<&F::put_Playing>("Playing", 105, put, VT_BOOL),
            DispEntry<&F::get_FrameNum>("FrameNum", 106, get),
            DispEntry<&F::put_FrameNum>("FrameNum", 106, put),
            DispEntry<&F::get_ReadyState>("ReadyState", 107, get),
            DispEntry<&F::get_TotalFrames>("TotalFrames", 108, get),
            DispEntry<&F::get_Quality>("Quality", 109, get),
            DispEntry<&F::put_Quality>("Quality", 109, put),
        }};
    // 102 and 259 are the browser's own ids of its status-text and document-complete events.
    platform::DispInterface browser{
        IID_IIExplorerObject,
        "IIExplorerObject",
        {
            DispEntry<&E::get_URL>("URL", 101, get),
            DispEntry<&E::put_URL>("URL", 101, put),
            DispEntry<&E::_StatusTextChange>("_StatusTextChange", 102, call),
            DispEntry<&E::get_IExplorer>("IExplorer", 103, get),
            DispEntry<&E::get_StatusText>("StatusText", 104, get),
            DispEntry<&E::_DocumentComplete>("_DocumentComplete", 259, call),
        }};
    platform::DispInterface control{IID_IActiveXObject,
                                    "IActiveXObject",
                                    {
                                        DispEntry<&X::get_ActiveX>("ActiveX", 101, get),
                                        DispEntry<&X::get_Event>("Event", 102, get),
                                        DispEntry<&X::get_CLSID>("CLSID", 103, get),
                                    }};
    char module[MAX_PATH] = {};
    // The module is looked up by its file name, so this literal must follow a renamed library: for
    // a name that is not loaded the handle is null, and GetModuleFileNameA then gives the path of
    // the process's executable. GetModuleHandleA adds no reference, so there is nothing to free.
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    platform::RegisterTypeLibrary(
        module, kControlTypeLibraryIndex,
        {LIBID_DCONTROLLib, 1, 0, "DCONTROLLib", {player, flash, browser, control}});
}
