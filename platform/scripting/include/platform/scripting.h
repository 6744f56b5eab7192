#pragma once

// The script engines this system brings: JavaScript, made by CoCreateInstance from its class
// id and named under HKEY_CLASSES_ROOT as "JavaScript" with its "CLSID" key, so that a script's
// first line can choose it. Other languages are not installed: creating them fails.

#include "guiddef.h"

// {6A0D1E57-3C1A-4B7E-9E55-4E6F64617261}
DEFINE_GUID(CLSID_NodaraJavaScript, 0x6A0D1E57, 0x3C1A, 0x4B7E, 0x9E, 0x55, 0x4E, 0x6F, 0x64, 0x61,
            0x72, 0x61);

// {B54F3741-5B07-11CF-A4B0-00AA004A55E8}: the language of scripts that name none. Its creation
// fails with CLASS_E_CLASSNOTAVAILABLE and an error object whose text says to name JavaScript.
DEFINE_GUID(CLSID_ScriptDefaultLanguage, 0xB54F3741, 0x5B07, 0x11CF, 0xA4, 0xB0, 0x00, 0xAA, 0x00,
            0x4A, 0x55, 0xE8);

namespace platform {

/// Makes the engines known to CoCreateInstance and their language names to the registry; runs
/// once, whoever calls.
__attribute__((visibility("default"))) int RegisterScriptEngines();

} // namespace platform
