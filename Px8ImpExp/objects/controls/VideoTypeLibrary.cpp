/*
 * Describes the scripting interfaces of video and animated-picture objects as dispatch tables and
 * registers them as one type library. Each entry ties an accessor to a name, an id and a get or
 * put kind. The library's id, version and index must agree with those given to the dispatch base
 * of CVideoObject, which looks its type information up by them.
 */
#include "VideoTypeLibrary.h"

#include "IAniGifObject.h"
#include "IVideoObject.h"

#include <platform/TypeLibrary.h>

void Px8RegisterVideoTypeLibrary()
{
    using platform::DispEntry;
    using V = IVideoObject;
    using G = IAniGifObject;
    constexpr INVOKEKIND get = INVOKE_PROPERTYGET;
    constexpr INVOKEKIND put = INVOKE_PROPERTYPUT;
    // A getter and its setter share one id and differ only in the invoke kind. VT_BOOL is spelled
    // out because VARIANT_BOOL is a typedef of short, so the C++ type alone cannot tell a flag
    // from a 16-bit number.
    platform::DispInterface video{
        IID_IVideoObject,
        "IVideoObject",
        {
            DispEntry<&V::get_Path>("Path", 101, get),
            DispEntry<&V::put_Path>("Path", 101, put),
            DispEntry<&V::get_TransparentColor>("TransparentColor", 102, get),
            DispEntry<&V::put_TransparentColor>("TransparentColor", 102, put),
            DispEntry<&V::get_Transparent>("Transparent", 103, get, VT_BOOL),
            DispEntry<&V::put_Transparent>("Transparent", 103, put, VT_BOOL),
            DispEntry<&V::get_AutoStart>("AutoStart", 104, get, VT_BOOL),
            DispEntry<&V::put_AutoStart>("AutoStart", 104, put, VT_BOOL),
            DispEntry<&V::get_Flag8>("Flag8", 105, get, VT_BOOL),
            DispEntry<&V::put_Flag8>("Flag8", 105, put, VT_BOOL),
            DispEntry<&V::get_Rotate>("Rotate", 106, get),
            DispEntry<&V::put_Rotate>("Rotate", 106, put),
            DispEntry<&V::get_RotateCenterX>("RotateCenterX", 107, get),
            DispEntry<&V::put_RotateCenterX>("RotateCenterX", 107, put),
            DispEntry<&V::get_RotateCenterY>("RotateCenterY", 108, get),
            DispEntry<&V::put_RotateCenterY>("RotateCenterY", 108, put),
            DispEntry<&V::get_CurrentFrame>("CurrentFrame", 109, get),
            DispEntry<&V::put_CurrentFrame>("CurrentFrame", 109, put),
        }};
    // Shared properties keep the ids they have in the video table, 101 and 106 to 108.
    platform::DispInterface aniGif{IID_IAniGifObject,
                                   "IAniGifObject",
                                   {
                                       DispEntry<&G::get_Path>("Path", 101, get),
                                       DispEntry<&G::put_Path>("Path", 101, put),
                                       DispEntry<&G::get_Rotate>("Rotate", 106, get),
                                       DispEntry<&G::put_Rotate>("Rotate", 106, put),
                                       DispEntry<&G::get_RotateCenterX>("RotateCenterX", 107, get),
                                       DispEntry<&G::put_RotateCenterX>("RotateCenterX", 107, put),
                                       DispEntry<&G::get_RotateCenterY>("RotateCenterY", 108, get),
                                       DispEntry<&G::put_RotateCenterY>("RotateCenterY", 108, put),
                                   }};
    // The DLL must be loaded under this name: with a null handle GetModuleFileNameA would give the
    // path of the process's executable instead.
    char module[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    // The 8 and 0 are the major and minor version, the same pair CVideoObject passes to
    // IPx8DispatchImpl.
    platform::RegisterTypeLibrary(module, kVideoTypeLibraryIndex,
                                  {LIBID_DVIDEOLib, 8, 0, "DVIDEOLib", {video, aniGif}});
}
