/*
 * Gives transitions their common ground: the run's source and sizes, default frames that draw
 * nothing, and storage of the parameters as a category and sub-type. Derived classes override the
 * type methods, and Save, Load and Clone then work through those overrides. Separate static
 * helpers split rectangles and announce effects in the registry.
 */
#include "EffectBase.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/SystemHelpers.h>
#include <Vault/BinStorageManager.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

namespace {

const char kEffectRegistryRoot[] = "Software/Tarnvale/Pravex 8.0 Exp/";
const DWORD kShortEffectRecord = 92;
const DWORD kLongEffectRecord = 348;

// Copies at most size - 1 characters, so the zeroed record keeps a terminator: a 32-byte field
// holds 31 characters. A null text leaves the field empty.
void EffectRecordText(BYTE* pField, size_t size, const char* pszText)
{
    if (pszText)
        std::strncpy(reinterpret_cast<char*>(pField), pszText, size - 1);
}

// Writes the low byte first whatever the alignment of the offset; 92 is stored as 5C 00 00 00.
void EffectRecordDword(BYTE* pRecord, size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        pRecord[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

/// The file name and extension of the module whose resources are current: in this build the
/// program itself.
std::string EffectRecordModuleFile()
{
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path);
    size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

void WriteEffectRecord(DWORD category, const char* pszValueName, const BYTE* pRecord, DWORD size)
{
    // The category's display name is also its key name, so changing a text in GetCatName moves
    // where effects are registered.
    std::string path =
        std::string(kEffectRegistryRoot) + CEffectBase::GetCatName(category).GetString();
    HKEY hKey = pravex::GetRegistryKey(HKEY_CURRENT_USER, path.c_str(), KEY_WRITE);
    if (!hKey)
        hKey = pravex::CreateRegistryKey(HKEY_CURRENT_USER, path.c_str(), KEY_WRITE);
    if (!hKey)
        return;
    RegSetValueExA(hKey, pszValueName, 0, REG_BINARY, pRecord, size);
    RegCloseKey(hKey);
}

} // namespace

int CEffectBase::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    m_targetWidth = target.GetWidth();
    m_targetHeight = target.GetHeight();
    // Only the address is kept, so the source must outlive the frames of the run.
    m_pSource = &source;
    m_sourceWidth = source.GetWidth();
    m_sourceHeight = source.GetHeight();
    m_mode = mode;
    m_bHasColorKey = false;
    return 1;
}

int CEffectBase::EffectShowPage(CAdvSurface&, CAdvSurface&, double, RECT*)
{
    return 0;
}

int CEffectBase::EffectShowObject(CAdvSurface&, POINT*, double, RECT*)
{
    return 0;
}

int CEffectBase::EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                                  RECT* pChanged)
{
    // The call is virtual, so a class that overrides only the show frame also hides: progress 0.25
    // draws its frame for 0.75.
    return EffectShowObject(target, pPosition, 1 - progress, pChanged);
}

void CEffectBase::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 0;
    subType = 0;
}

int CEffectBase::SetEffectType(DWORD, DWORD)
{
    return 1;
}

CString CEffectBase::GetCatName(DWORD category)
{
    switch (category) {
    case 2:
        return "Effect Reveal";
    case 3:
        return "Effect Scroll";
    case 4:
        return "Effect Zoom";
    case 5:
        return "Effect Fade";
    case 6:
        return "Effect Special";
    case 7:
        return "Effect SoftReveal";
    case 8:
        return "Effect WEB";
    default:
        return "Effect Normal";
    }
}

// The top and bottom parts take the full width and the side parts only the rows between, so no two
// overlap. Outer 0,0,100,100 and inner 20,30,60,70 give 0,0,100,30, then 0,30,20,70, then
// 60,30,100,70, then 0,70,100,100. An inner that covers outer leaves all four empty.
void CEffectBase::SubRects(const RECT& outer, const RECT& inner, RECT parts[4])
{
    for (int i = 0; i < 4; ++i)
        SetRectEmpty(&parts[i]);
    if (IsRectEmpty(&outer))
        return;
    RECT common;
    // Without any overlap the whole of outer is uncovered and fills slot 0 alone.
    if (!IntersectRect(&common, &outer, &inner)) {
        parts[0] = outer;
        return;
    }
    int n = 0;
    if (outer.top < common.top)
        parts[n++] = RECT{outer.left, outer.top, outer.right, common.top};
    if (outer.left < common.left)
        parts[n++] = RECT{outer.left, common.top, common.left, common.bottom};
    if (common.right < outer.right)
        parts[n++] = RECT{common.right, common.top, outer.right, common.bottom};
    if (common.bottom < outer.bottom)
        parts[n++] = RECT{outer.left, common.bottom, outer.right, outer.bottom};
}

// Copies by saving the effect to a memory block and loading that block as a new object. Only what
// Save writes reaches the copy, so a parameter that the sub-type does not carry needs its own
// entry in Save and Load. Null means that a step failed.
CEffectBase* CEffectBase::Clone()
{
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return nullptr;
    void* pData = nullptr;
    LONG length = 0;
    {
        CBinStorageManager source(pPOM);
        CStorage* pStorage = source.CreateStorage(this);
        if (!pStorage)
            return nullptr;
        Save(pStorage, false);
        const bool bSaved = source.Save(pData, length);
        source.CleanUp();
        if (!bSaved)
            return nullptr;
    }
    CBinStorageManager target(pPOM);
    const bool bLoaded = target.Load(pData, length, true);
    // The block is released whether or not the load succeeded; from here on only the target
    // manager is used.
    std::free(pData);
    if (!bLoaded)
        return nullptr;
    std::list<GUID> ids;
    target.GetContainedObjects(ids);
    if (ids.empty())
        return nullptr;
    return dynamic_cast<CEffectBase*>(pPOM->GetObjectA(ids.front()));
}

// The record starts with its own size, then the effect name at 4, the module file at 36, five
// numbers from 68 and a word at 88. The last two bytes stay zero.
void CEffectBase::RegisterEffect(DWORD category, const char* pszValueName,
                                 const char* pszEffectName, DWORD param1, DWORD param2,
                                 DWORD param3, DWORD param4, DWORD param5, WORD param6)
{
    BYTE record[kShortEffectRecord] = {};
    EffectRecordDword(record, 0, kShortEffectRecord);
    EffectRecordText(record + 4, 32, pszEffectName);
    EffectRecordText(record + 36, 32, EffectRecordModuleFile().c_str());
    EffectRecordDword(record, 68, param1);
    EffectRecordDword(record, 72, param2);
    EffectRecordDword(record, 76, param3);
    EffectRecordDword(record, 80, param4);
    EffectRecordDword(record, 84, param5);
    record[88] = static_cast<BYTE>(param6);
    record[89] = static_cast<BYTE>(param6 >> 8);
    WriteEffectRecord(category, pszValueName, record, kShortEffectRecord);
}

// Shares the first fields with the short record but fills only the number at 76, and adds the path
// at 92, cut to 255 characters.
void CEffectBase::RegisterEffectEx(DWORD category, const char* pszEffectName, const char* pszPath,
                                   DWORD param)
{
    BYTE record[kLongEffectRecord] = {};
    EffectRecordDword(record, 0, kLongEffectRecord);
    EffectRecordText(record + 4, 32, pszEffectName);
    EffectRecordText(record + 36, 32, EffectRecordModuleFile().c_str());
    EffectRecordDword(record, 76, param);
    EffectRecordText(record + 92, 256, pszPath);
    // The value name is the path without folders and last extension: effects/wave.old.dat gives
    // wave.old. A null path gives an empty name.
    std::string name = pszPath ? pszPath : "";
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    WriteEffectRecord(category, name.c_str(), record, kLongEffectRecord);
}

// Writes the base part first and gives up if that fails. The type comes from the virtual
// GetEffectType, so the derived class's parameters are stored.
bool CEffectBase::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage || !CChild::Save(pStorage, bDeep))
        return false;
    DWORD category = 0;
    DWORD subType = 0;
    GetEffectType(category, subType);
    pStorage->Save("Cat", static_cast<LONG>(category));
    pStorage->Save("SubType", static_cast<LONG>(subType));
    return true;
}

bool CEffectBase::Load(CStorage* pStorage)
{
    if (!pStorage || !CChild::Load(pStorage))
        return false;
    LONG category = 0;
    LONG subType = 0;
    pStorage->Load("Cat", category);
    pStorage->Load("SubType", subType);
    // Hands the stored sub-type to the derived class, which decodes it into its own fields; this
    // must mirror what its GetEffectType encoded.
    SetEffectType(static_cast<DWORD>(category), static_cast<DWORD>(subType));
    return true;
}
