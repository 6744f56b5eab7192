#include "TextTypeLibrary.h"

#include "IHyperTextObject.h"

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
    char module[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), module, MAX_PATH);
    platform::RegisterTypeLibrary(module, kTextTypeLibraryIndex,
                                  {LIBID_DTEXTLib, 1, 0, "DTEXTLib", {hyperText}});
}
