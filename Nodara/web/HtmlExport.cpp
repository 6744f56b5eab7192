/*
 * Keeps the settings of a web export and works out the names under which its pages and files
 * appear. Settings pass between members and a storage under fixed keys, together with the stored
 * template, which is read through the display table. BuildPageNames and AddExportFile both draw
 * their names from MakeUniqueFileName, so pages and copied files share one set of used names. That
 * set and the maps built on it last until ResetNames. Page names must be built before GetPageHref
 * can find them, and the additional folders and flattening colour must be set before
 * AddExportFile, which reads both.
 */
#include "web/HtmlExport.h"

#include "app/NdFileHandle.h"
#include "designer/PageDisplayGenerator.h"
#include "res/WebRes.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/FolderHandle.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Pagedefs/PageDefinitionGenerator.h>
#include <Tools/FileNames.h>
#include <Tools/FileString.h>
#include <Vault/Storage.h>
#include <Vault/XMLStorageManager.h>

#include <afxwin.h>
#include <mmsystem.h>
#include <wininet.h>

#include <platform/TypeName.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

/// The kinds of attached objects and views that each have an Include setting, by stored type.
struct HtmlExportKind
{
    // Compared for equality with the text of GetType(), so it must match the stored type name
    // exactly, including case.
    const char* pszType;
    bool CHtmlExport::*pSetting;
};

// A type without a row here counts as included. A new setting needs its row as well as its lines
// in Save and Load, or it has no effect on IsObjectKindIncluded.
constexpr HtmlExportKind kHtmlExportKinds[] = {
    {"CInternalTextObjectRes", &CHtmlExport::m_bIncludeTextNotes},
    {"CImageView", &CHtmlExport::m_bIncludeBranchPictures},
    {"CFloatingImageView", &CHtmlExport::m_bIncludeFloatingPictures},
    {"CNoteTextView", &CHtmlExport::m_bIncludeFloatingComments},
    {"CTextNote", &CHtmlExport::m_bIncludeComments},
    {"CBranchRelationObjectRes", &CHtmlExport::m_bIncludeBranchRelations},
    {"CTextDocObjectRes", &CHtmlExport::m_bIncludeTextDocuments},
    {"CButtonObjectRes", &CHtmlExport::m_bIncludeButtons},
    {"CTextObjectRes", &CHtmlExport::m_bIncludeHypertext},
    {"CFlashObjectRes", &CHtmlExport::m_bIncludeFlashFiles},
    {"CImageObjectRes", &CHtmlExport::m_bIncludePictures},
    {"CVideoObjectRes", &CHtmlExport::m_bIncludeVideos},
    {"CSoundObjectRes", &CHtmlExport::m_bIncludeSounds},
};

/// The value only when the storage holds the key: maps saved before a key existed keep the
/// default.
template <class T, class TStored = T>
void HtmlExportLoadKey(CStorage* pStorage, const char* key, T& member)
{
    // Starts from the member's current value. TStored is the type the storage reads into; it
    // differs from T where an int is stored as a LONG, since a reference to one cannot bind to the
    // other.
    TStored value = static_cast<TStored>(member);
    if (pStorage->Load(key, value))
        member = static_cast<T>(value);
}

/// WinINet's canonical form of `text` (no meta sequences, browser mode), or false.
bool HtmlExportCanonical(const CString& text, DWORD nBuffer, CString& result)
{
    // The call takes the buffer size in nLength and returns the text length there, without the
    // terminating null. A result that does not fit in nBuffer characters makes it fail, and
    // `result` then stays untouched.
    std::vector<char> buffer(nBuffer);
    DWORD nLength = nBuffer;
    if (!::InternetCanonicalizeUrlA(text, buffer.data(), &nLength, ICU_NO_META | ICU_BROWSER_MODE))
        return false;
    result = CString(buffer.data(), static_cast<int>(nLength));
    return true;
}

bool HtmlExportIsDigits(const CString& text)
{
    // Without this test the loop would accept an empty text as a number.
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

int HtmlExportLastSeparator(const CString& path)
{
    // Accepts both kinds of slash, also mixed in one path. Without a separator the result is -1,
    // so callers that add 1 start at the first character.
    return std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
}

/// Empties a folder but for the files whose extension ";ext;" is in `kept`, and the folders
/// that hold them; what cannot be removed stays.
void HtmlExportClean(const CString& folder, const CString& kept)
{
    namespace fs = std::filesystem;
    // A folder that is missing or cannot be read sets the error, which leaves the list empty or
    // cut short instead of throwing.
    std::error_code error;
    // The entries are collected before anything is removed, because deleting files while a
    // directory iterator runs may or may not change what it returns.
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder.GetString(), error), end; !error && it != end;
         it.increment(error))
        entries.push_back(*it);
    for (const fs::directory_entry& entry : entries) {
        std::error_code ignored;
        // Links to folders are not descended into, so the files they lead to stay; the link itself
        // is then handled like a file.
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
            HtmlExportClean(entry.path().string().c_str(), kept);
            // The folder goes only if the recursive call left nothing in it. If the check fails it
            // returns false, and the folder stays.
            if (fs::is_empty(entry.path(), ignored))
                fs::remove(entry.path(), ignored);
            continue;
        }
        CString extension = entry.path().extension().string().c_str();
        extension.TrimLeft('.');
        extension.MakeLower();
        // The semicolons on both sides make this a match of whole extensions: "htm" is found in
        // ";htm;jpg;", but "ht" is not. Files without an extension are never kept.
        if (!kept.IsEmpty() && !extension.IsEmpty() && kept.Find(";" + extension + ";") >= 0)
            continue;
        fs::remove(entry.path(), ignored);
    }
}

} // namespace

// Each table is given the address of its factory, so the header has to declare the factory before
// the table. Export and display keep separate factories because the same stored template can be
// read as different classes.
CHtmlExport::CHtmlExport()
    : m_exportTable(&m_exportFactory)
    , m_displayTable(&m_displayFactory)
{
    RegisterDisplayClasses();
    RegisterPageDefinitionClasses<CNdFileHandle>(m_exportFactory);
}

CHtmlExport::~CHtmlExport()
{
    // The template was loaded through m_displayTable, so it is released first, while the tables
    // and factories still exist. The page root is not deleted here; DeletePageDefinitionGenerator
    // does that.
    m_pTemplateStorage.reset();
}

void CHtmlExport::RegisterDisplayClasses()
{
    // The stored template is read as classes that draw themselves, for its previews.
    CPageDisplayGenerator::RegisterDisplayClasses(m_displayFactory);
}

// The keys must stay the same as those in Load, and so must the stored types: int members are
// written as LONG and read back as LONG. False means only that no storage was given; the results
// of the single writes are not passed on.
bool CHtmlExport::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    // Without a held template no "Tdf" entry is written here.
    if (m_pTemplateStorage) {
        void* pData = nullptr;
        LONG nLength = 0;
        if (m_pTemplateStorage->Save(pData, nLength) && pData)
            pStorage->SaveBinary("Tdf", pData, static_cast<int>(nLength));
        // The template's Save hands over a block that this method has to free. It is freed even
        // when Save reports failure, and a null pointer does no harm to free.
        std::free(pData);
    }
    pStorage->Save("PageWidth", static_cast<LONG>(m_nPageWidth));
    pStorage->Save("ExportRoot", static_cast<LONG>(m_nExportRoot));
    pStorage->Save("HyperlinkColor", m_hyperlinkColor);
    pStorage->Save("ActiveHyperlinkColor", m_activeHyperlinkColor);
    pStorage->Save("HoverColor", m_hoverColor);
    pStorage->Save("HyperlinkState", m_hyperlinkState);
    pStorage->Save("ActiveHyperlinkState", m_activeHyperlinkState);
    pStorage->Save("HoverState", m_hoverState);
    pStorage->Save("HyperlinkFontSize", static_cast<LONG>(m_nHyperlinkFontSize));
    pStorage->Save("HyperlinkFontFace", m_hyperlinkFontFace);
    // Called for its side effect of filling m_defaultButton; the path it returns is not needed. It
    // has to come before the next line.
    GetDefaultButtonPath(); // an empty default button is stored as the profile's
    pStorage->Save("DefaultButton", m_defaultButton);
    pStorage->Save("PlaceBranchOnText", m_bPlaceBranchOnText);
    pStorage->Save("PlaceSoundOnText", m_bPlaceSoundOnText);
    pStorage->Save("PlaceTextDocOnText", m_bPlaceTextDocOnText);
    pStorage->Save("UseImageoptimizer", m_bUseImageOptimizer);
    pStorage->Save("DefaultPlacement", static_cast<LONG>(m_nDefaultPlacement));
    pStorage->Save("OnlyShowUpdatedPages", m_bOnlyShowUpdatedPages);
    pStorage->Save("HtmlExportPath", m_htmlExportPath);
    pStorage->Save("CopyLocalObjects", m_bCopyLocalObjects);
    pStorage->Save("IncludeHOME", m_bIncludeHome);
    pStorage->Save("IncludeSITEMAP", m_bIncludeSiteMap);
    pStorage->Save("IncludeTextNotes", m_bIncludeTextNotes);
    pStorage->Save("IncludeBranchPictures", m_bIncludeBranchPictures);
    pStorage->Save("IncludeFloatingPictures", m_bIncludeFloatingPictures);
    pStorage->Save("IncludeFloatingComments", m_bIncludeFloatingComments);
    pStorage->Save("IncludeComments", m_bIncludeComments);
    pStorage->Save("IncludeBranchRelations", m_bIncludeBranchRelations);
    pStorage->Save("IncludeTVLogo", m_bIncludeTVLogo);
    pStorage->Save("IncludeTextDocuments", m_bIncludeTextDocuments);
    pStorage->Save("IncludeButtons", m_bIncludeButtons);
    pStorage->Save("IncludeHypertext", m_bIncludeHypertext);
    pStorage->Save("IncludeFlashFiles", m_bIncludeFlashFiles);
    pStorage->Save("IncludePictures", m_bIncludePictures);
    pStorage->Save("IncludeVideos", m_bIncludeVideos);
    pStorage->Save("IncludeSounds", m_bIncludeSounds);
    if (bDeep)
        CChild::Save(pStorage, bDeep);
    return true;
}

// Reads the base class's data first, then the template, then the settings key by key. Keys that
// are absent leave their members as they were, so loading into a used object does not reset it to
// the defaults.
bool CHtmlExport::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    CExportModule::Load(pStorage);
    const int nTemplate = pStorage->LoadBinarySize("Tdf");
    if (nTemplate > 0) {
        std::vector<BYTE> block(static_cast<size_t>(nTemplate));
        if (pStorage->LoadBinary("Tdf", block.data(), nTemplate)) {
            // The new template is loaded into its own manager and takes the place of the held one
            // only on success. A block that cannot be read therefore leaves the earlier template
            // in use.
            auto pTemplate = std::make_unique<CXMLStorageManager>(&m_displayTable);
            if (pTemplate->Load(block.data(), nTemplate, false))
                m_pTemplateStorage = std::move(pTemplate);
        }
    }
    HtmlExportLoadKey<int, LONG>(pStorage, "PageWidth", m_nPageWidth);
    HtmlExportLoadKey<int, LONG>(pStorage, "ExportRoot", m_nExportRoot);
    HtmlExportLoadKey(pStorage, "HyperlinkColor", m_hyperlinkColor);
    HtmlExportLoadKey(pStorage, "ActiveHyperlinkColor", m_activeHyperlinkColor);
    HtmlExportLoadKey(pStorage, "HoverColor", m_hoverColor);
    HtmlExportLoadKey(pStorage, "HyperlinkState", m_hyperlinkState);
    HtmlExportLoadKey(pStorage, "ActiveHyperlinkState", m_activeHyperlinkState);
    HtmlExportLoadKey(pStorage, "HoverState", m_hoverState);
    HtmlExportLoadKey<int, LONG>(pStorage, "HyperlinkFontSize", m_nHyperlinkFontSize);
    HtmlExportLoadKey(pStorage, "HyperlinkFontFace", m_hyperlinkFontFace);
    HtmlExportLoadKey(pStorage, "DefaultButton", m_defaultButton);
    HtmlExportLoadKey(pStorage, "PlaceBranchOnText", m_bPlaceBranchOnText);
    HtmlExportLoadKey(pStorage, "PlaceSoundOnText", m_bPlaceSoundOnText);
    HtmlExportLoadKey(pStorage, "PlaceTextDocOnText", m_bPlaceTextDocOnText);
    HtmlExportLoadKey(pStorage, "UseImageoptimizer", m_bUseImageOptimizer);
    HtmlExportLoadKey<int, LONG>(pStorage, "DefaultPlacement", m_nDefaultPlacement);
    HtmlExportLoadKey(pStorage, "OnlyShowUpdatedPages", m_bOnlyShowUpdatedPages);
    HtmlExportLoadKey(pStorage, "HtmlExportPath", m_htmlExportPath);
    HtmlExportLoadKey(pStorage, "CopyLocalObjects", m_bCopyLocalObjects);
    HtmlExportLoadKey(pStorage, "IncludeHOME", m_bIncludeHome);
    HtmlExportLoadKey(pStorage, "IncludeSITEMAP", m_bIncludeSiteMap);
    HtmlExportLoadKey(pStorage, "IncludeTVLogo", m_bIncludeTVLogo);
    HtmlExportLoadKey(pStorage, "IncludeTextNotes", m_bIncludeTextNotes);
    HtmlExportLoadKey(pStorage, "IncludeBranchPictures", m_bIncludeBranchPictures);
    HtmlExportLoadKey(pStorage, "IncludeFloatingPictures", m_bIncludeFloatingPictures);
    HtmlExportLoadKey(pStorage, "IncludeFloatingComments", m_bIncludeFloatingComments);
    HtmlExportLoadKey(pStorage, "IncludeComments", m_bIncludeComments);
    HtmlExportLoadKey(pStorage, "IncludeBranchRelations", m_bIncludeBranchRelations);
    HtmlExportLoadKey(pStorage, "IncludeTextDocuments", m_bIncludeTextDocuments);
    HtmlExportLoadKey(pStorage, "IncludeButtons", m_bIncludeButtons);
    HtmlExportLoadKey(pStorage, "IncludeHypertext", m_bIncludeHypertext);
    HtmlExportLoadKey(pStorage, "IncludeFlashFiles", m_bIncludeFlashFiles);
    HtmlExportLoadKey(pStorage, "IncludePictures", m_bIncludePictures);
    HtmlExportLoadKey(pStorage, "IncludeVideos", m_bIncludeVideos);
    HtmlExportLoadKey(pStorage, "IncludeSounds", m_bIncludeSounds);
    return true;
}

// Does not delete the root held before. With a null root, or one without a page, the two flags
// keep their values. They are written directly and not through the setters, so taking them from a
// template does not mark the export as changed.
void CHtmlExport::SetPageDefinitionGenerator(CPageDefinitionGenerator* pRoot)
{
    m_pPageRoot = pRoot;
    if (CPageDef* pPage = pRoot ? pRoot->GetPage() : nullptr) {
        m_bIncludeHome = pPage->GetShowHomeButton() != 0;
        m_bIncludeSiteMap = pPage->GetShowSiteMapButton() != 0;
    }
}

// Clearing the pointer makes a second call do nothing and keeps GetPageDefinitionGenerator from
// returning a deleted object.
void CHtmlExport::DeletePageDefinitionGenerator()
{
    if (m_pPageRoot)
        m_pPageRoot->Delete();
    m_pPageRoot = nullptr;
}

void CHtmlExport::SetTemplateStorage(CXMLStorageManager* pStorage)
{
    // Null simply drops the held template. The pointer already held must not be passed again, as
    // reset would delete it and keep its address.
    m_pTemplateStorage.reset(pStorage);
}

CString CHtmlExport::GetDefaultButtonPath()
{
    CWinApp* pApp = AfxGetApp();
    // The folder is joined to the file name as it stands, so the profile's ButtonPath has to end
    // with a separator. Without an application object it is empty.
    const CString buttons = pApp ? pApp->GetProfileString("Options", "ButtonPath", "") : CString();
    // The profile's file name is remembered in the member, so later calls take the path below and
    // Save stores it.
    if (m_defaultButton.IsEmpty()) {
        m_defaultButton =
            pApp ? pApp->GetProfileString("Options", "DefTemplateGeneratorBtnFile", "") : CString();
        return buttons + m_defaultButton;
    }
    std::error_code error;
    // A setting that names an existing file is a path of its own; any other value is taken as a
    // file name inside the button folder.
    if (std::filesystem::is_regular_file(m_defaultButton.GetString(), error))
        return m_defaultButton;
    return buttons + m_defaultButton;
}

bool CHtmlExport::IsObjectKindIncluded(const CString& typeName) const
{
    for (const HtmlExportKind& kind : kHtmlExportKinds)
        if (typeName == kind.pszType)
            return this->*kind.pSetting;
    return true;
}

bool CHtmlExport::IsObjectKindIncluded(CPersistentObject* pObject) const
{
    // A null object counts as included, so callers need their own null check before using it.
    return !pObject || IsObjectKindIncluded(CString(pObject->GetType()));
}

// Like the setters below, marks the export as changed on each call, even when the new value equals
// the old one.
void CHtmlExport::SetPlaceBranchOnText(bool bOnText)
{
    SetDirty();
    m_bPlaceBranchOnText = bOnText;
}

void CHtmlExport::SetPlaceSoundOnText(bool bOnText)
{
    SetDirty();
    m_bPlaceSoundOnText = bOnText;
}

void CHtmlExport::SetPlaceTextDocOnText(bool bOnText)
{
    SetDirty();
    m_bPlaceTextDocOnText = bOnText;
}

void CHtmlExport::SetIncludeTVLogo(bool bInclude)
{
    SetDirty();
    m_bIncludeTVLogo = bInclude;
}

// A later SetPageDefinitionGenerator with a page overwrites this value, and the site-map flag too,
// so a choice meant to last has to be set after it.
void CHtmlExport::SetIncludeHOME(bool bInclude)
{
    SetDirty();
    m_bIncludeHome = bInclude;
}

void CHtmlExport::SetIncludeSITEMAP(bool bInclude)
{
    SetDirty();
    m_bIncludeSiteMap = bInclude;
}

void CHtmlExport::SetIncludeWhereAmILocator(bool bInclude)
{
    SetDirty();
    m_bIncludeWhereAmILocator = bInclude;
}

void CHtmlExport::SetIncludeTextNotes(bool bInclude)
{
    SetDirty();
    m_bIncludeTextNotes = bInclude;
}

void CHtmlExport::SetIncludeBranchPictures(bool bInclude)
{
    SetDirty();
    m_bIncludeBranchPictures = bInclude;
}

void CHtmlExport::SetIncludeFloatingPictures(bool bInclude)
{
    SetDirty();
    m_bIncludeFloatingPictures = bInclude;
}

void CHtmlExport::SetIncludeFloatingComments(bool bInclude)
{
    SetDirty();
    m_bIncludeFloatingComments = bInclude;
}

void CHtmlExport::SetIncludeComments(bool bInclude)
{
    SetDirty();
    m_bIncludeComments = bInclude;
}

void CHtmlExport::SetIncludeBranchRelations(bool bInclude)
{
    SetDirty();
    m_bIncludeBranchRelations = bInclude;
}

void CHtmlExport::SetIncludeTextDocuments(bool bInclude)
{
    SetDirty();
    m_bIncludeTextDocuments = bInclude;
}

void CHtmlExport::SetIncludeButtons(bool bInclude)
{
    SetDirty();
    m_bIncludeButtons = bInclude;
}

void CHtmlExport::SetIncludeHypertext(bool bInclude)
{
    SetDirty();
    m_bIncludeHypertext = bInclude;
}

void CHtmlExport::SetIncludeFlashFiles(bool bInclude)
{
    SetDirty();
    m_bIncludeFlashFiles = bInclude;
}

void CHtmlExport::SetIncludePictures(bool bInclude)
{
    SetDirty();
    m_bIncludePictures = bInclude;
}

// The four go together: the counted names and targets are only valid alongside the used names. If
// the used names survived into another run, its root page would become "index_01.htm" instead of
// "index.htm".
void CHtmlExport::ResetNames()
{
    m_usedFileNames.clear();
    m_countedNames.clear();
    m_exportFiles.clear();
    m_pageNames.clear();
}

void CHtmlExport::BuildPageNames(CBaseNode* pNode, bool bOnlyThis, bool bIsRoot, bool bTimeline)
{
    // An excluded node ends the descent, so its whole branch gets no names, including nodes below
    // it that would be included themselves.
    if (!pNode || !pNode->IncludeInExport())
        return;
    // The root is named before its children, so it gets "index.htm" and a child titled "index" has
    // to move on to "index_01.htm". For a time line the root is named from its own text like the
    // other nodes.
    const CString name =
        bIsRoot && !bTimeline
            ? MakeUniqueFileName("index.htm", false, 50)
            : MakeUniqueFileName(ReplaceInvalidCharacters(pNode->GetEvaluatedName()) + ".htm",
                                 false, 50);
    m_pageNames[pNode->GetObjectId()] = name;
    // Called only when the number of names reaches a multiple of 256, which keeps the cost small
    // on large maps.
    if (m_pageNames.size() % 256 == 0)
        Tic(0);
    if (bOnlyThis)
        return;
    for (CBaseNode* pChild : pNode->GetSubNodes())
        BuildPageNames(pChild, false, false, bTimeline);
}

CString CHtmlExport::GetRandomCharacter()
{
    for (;;) {
        // Draws until a digit or lower-case letter turns up. 36 of the 255 possible values
        // qualify, so a character takes about seven draws on average. The seed of std::rand is not
        // set here.
        const int c = std::rand() % 255;
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
            return CString(static_cast<char>(c));
    }
}

CString CHtmlExport::MakeUniqueFileName(const CString& name, bool bRandom, int nMaxLength)
{
    const CString extension = "." + CFileString::GetFileExt(name);
    CString base = CFileString::GetFileName(name);
    base.Trim();
    // The cut leaves room for the extension: with a limit of 50 and ".htm", a base of 60
    // characters is shortened to 46. A counter added later is not allowed for in this limit.
    if (base.GetLength() > nMaxLength)
        base = base.Left(std::max(0, nMaxLength - extension.GetLength()));
    const auto used = [this, &extension](const CString& candidate) {
        return m_usedFileNames.count(candidate + extension) != 0;
    };
    if (bRandom) {
        do {
            // Only the extension of the requested name survives. A name already in use is drawn
            // again.
            base = "btn_";
            for (int i = 0; i < 4; ++i)
                base += GetRandomCharacter();
        } while (used(base));
    } else {
        CString canonical;
        if (HtmlExportCanonical(base, 256, canonical)) {
            base = canonical;
        } else {
            // Fallback when the canonical form is not available: spaces become underscores,
            // anything but ASCII letters and digits is dropped, and the rest is made lower case. A
            // text "My Plan!" becomes "my_plan".
            const CString replaced = ReplaceInvalidCharacters(base);
            base.Empty();
            for (int i = 0; i < replaced.GetLength(); ++i) {
                const char c = replaced[i];
                if (c == ' ')
                    base += '_';
                else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                    base += c;
            }
            base.MakeLower();
        }
        // Reached, for example, when the fallback dropped every character, as with a title written
        // wholly in non-Latin letters.
        if (base.IsEmpty())
            base = "unknown";
        const CString wanted = base + extension;
        // Three requests for "report.htm" give "report.htm", "repor_01.htm" and "repor_02.htm".
        // The third finds "repor_01" here and needs one step, where counting from the start would
        // take two.
        if (const auto counted = m_countedNames.find(wanted); counted != m_countedNames.end())
            base = counted->second;
        while (used(base)) {
            // A base that already ends in "_" and two or more digits counts on from that
            // number, so the counter passes 99 and every request ends with a free name.
            int nDigits = 0;
            while (nDigits < base.GetLength() && base[base.GetLength() - 1 - nDigits] >= '0'
                   && base[base.GetLength() - 1 - nDigits] <= '9')
                ++nDigits;
            const int nUnderscore = base.GetLength() - 1 - nDigits;
            const CString digits = base.Right(nDigits);
            long long nCounter = 1;
            // Only an underscore with two or more digits counts as a counter. The limit of 17
            // digits keeps atoll and the increment within a long long, and a counter of zero is
            // treated as part of the text.
            if (base.GetLength() >= 4 && nDigits >= 2 && nUnderscore >= 0
                && base[nUnderscore] == '_' && HtmlExportIsDigits(digits) && nDigits < 18
                && std::atoll(digits) != 0) {
                nCounter = std::atoll(digits) + 1;
                base = base.Left(nUnderscore);
            } else if (base.GetLength() >= 4) {
                // The base is cut to five characters before its first counter, so "report" goes on
                // as "repor_01". Bases under four characters stay whole: "abc" becomes "abc_01".
                base = base.Left(5);
            }
            CString suffix;
            // Counters below ten are padded to two digits because the test above does not
            // recognise a single digit; "_9" would get a second suffix instead of becoming "_10".
            suffix.Format(nCounter < 10 ? "_0%lld" : "_%lld", nCounter);
            base += suffix;
        }
        if (base + extension != wanted)
            m_countedNames[wanted] = base;
    }
    const CString result = base + extension;
    // Recorded without its subfolder, so two files never share a name even when they go to
    // different folders.
    m_usedFileNames.insert(result);
    return result;
}

// Other kinds give an empty prefix, which means the export folder itself. A prefix ends with a
// slash, so a file name can be appended directly.
CString CHtmlExport::GetExportSubfolder(int nKind, bool bUrl)
{
    CString prefix;
    if (nKind == kFileFolder)
        prefix = "ndfiles/";
    else if (nKind == kPictureFolder)
        prefix = "img/";
    while (prefix.Replace("//", "/") > 0) {
    }
    if (bUrl)
        prefix.Replace('\\', '/');
    return prefix;
}

CString CHtmlExport::GetWorkFolder()
{
    // Only composes the path; AddExportFile creates the folder when it has a picture to write.
    return CImageExport::TempFolder() + "~NodaraHtmlExport/";
}

bool CHtmlExport::SavePngFile(const CString& path, Gdiplus::Image& picture)
{
    return CImageExport::SaveImage(picture, path, u"image/png", 100, true);
}

CString CHtmlExport::GetPageHref(const GUID& id) const
{
    if (m_bPreview) {
        CString message;
        message.LoadString(IDS_WEB_PREVIEW_LINK);
        // The message sits inside a quoted script string, where a real line break would be a
        // syntax error, so each one becomes a backslash and an n.
        message.Replace("\n", "\\n");
        return "javascript:alert('" + message + "');";
    }
    const auto found = m_pageNames.find(id);
    const CString name = found != m_pageNames.end() ? found->second : CString();
    CString canonical;
    // A node without a page name yields no error, and a name whose canonical form fails or exceeds
    // the buffer is returned unchanged.
    return HtmlExportCanonical(name, 256, canonical) ? canonical : name;
}

// Converts the source if needed, then looks it up among the additional folders and the files
// already registered, and only then gives it a new name. Nothing is copied to the export folder
// here; the source and its target are recorded in m_exportFiles. The result is relative to the
// export folder.
CString CHtmlExport::AddExportFile(int nKind, CString source, bool bOptimize, int nWidth,
                                   int nHeight, bool bRandom, bool bUrl, bool bFlatten)
{
    // The file is copied under its target; pages name the picture the optimiser makes of it.
    const auto optimized = [this, bOptimize, nWidth, nHeight](CString target) {
        // The target arrives by value, so the name recorded in m_exportFiles stays that of the
        // copied file. The size is passed on at each use, also for a file registered earlier.
        if (m_bUseImageOptimizer && bOptimize)
            m_imageOptimizer.AddImage(target, nWidth, nHeight);
        return target;
    };
    const auto urlForm = [bUrl](CString result) {
        if (!bUrl)
            return result;
        result.Replace('\\', '/');
        CString canonical;
        if (HtmlExportCanonical(result, 2048, canonical))
            result = canonical;
        return result;
    };
    CString lower = source;
    lower.MakeLower();
    const int nSeparator = HtmlExportLastSeparator(source);

    // Bitmaps are copied as PNG files: browsers do not all show them.
    if (lower.Find(".bmp") >= 0) {
        Gdiplus::Bitmap picture(CStringW(source).GetString());
        if (picture.GetLastStatus() == Gdiplus::Ok) {
            Gdiplus::Bitmap converted(static_cast<INT>(picture.GetWidth()),
                                      static_cast<INT>(picture.GetHeight()),
                                      Gdiplus::PixelFormat32bppARGB);
            {
                // The inner scope ends the Graphics before the bitmap is saved, so that drawing is
                // complete and the bitmap is no longer in use.
                Gdiplus::Graphics graphics(&converted);
                graphics.DrawImage(&picture, 0, 0);
            }
            // Searches behind the last separator, so a folder name containing ".bmp" is not
            // mistaken for the extension. For "C:\pics\plan.bmp" the separator is at 7 and the end
            // at 12, which leaves "plan".
            int nEnd = lower.Find(".bmp", nSeparator + 1);
            if (nEnd < 0)
                nEnd = source.GetLength();
            CString stamp;
            stamp.Format("_%X", static_cast<unsigned>(::timeGetTime()));
            const CString png = GetWorkFolder() + source.Mid(nSeparator + 1, nEnd - nSeparator - 1)
                                + stamp + ".png";
            std::error_code ignored;
            std::filesystem::create_directories(GetWorkFolder().GetString(), ignored);
            if (SavePngFile(png, converted)) {
                // From here on the PNG in the work folder is the source, so the folder test below
                // sees its new path. The lower-case copy must follow it. If saving fails, the
                // bitmap itself is exported.
                source = png;
                lower = source;
                lower.MakeLower();
                bFlatten = false;
            }
        }
    }

    // Files of the map's additional folders travel with their folder.
    for (CFolderHandle* pFolder : m_additionalFolders) {
        if (!pFolder)
            continue;
        const CString folderPath = pFolder->GetFolderPath();
        CString lowerFolder = folderPath;
        lowerFolder.MakeLower();
        // The comparison ignores case, but the result keeps the source's spelling. With a folder
        // "D:\Map\Docs" named "Docs", "d:\map\docs\a.pdf" gives "Docs\a.pdf", or "Docs/a.pdf" as a
        // URL. Such a file is neither renamed, registered nor handed to the optimiser.
        if (!lowerFolder.IsEmpty() && lower.Find(lowerFolder) == 0)
            return urlForm(pFolder->GetFolderName() + source.Mid(folderPath.GetLength()));
    }

    // A source already registered as it stands keeps that target and is not flattened.
    if (!IsExportFile(source) && bFlatten && lower.Find(".png") >= 0) {
        Gdiplus::Bitmap picture(CStringW(source).GetString());
        if (picture.GetLastStatus() == Gdiplus::Ok) {
            Gdiplus::Bitmap flat(static_cast<INT>(picture.GetWidth()),
                                 static_cast<INT>(picture.GetHeight()),
                                 Gdiplus::PixelFormat32bppARGB);
            // DrawImage without a size works in physical units. Unless the resolutions agree, a
            // picture 200 pixels wide at 300 dpi would cover only 64 pixels of a 96 dpi bitmap. It
            // must be set before the Graphics is created.
            flat.SetResolution(picture.GetHorizontalResolution(), picture.GetVerticalResolution());
            {
                Gdiplus::Graphics graphics(&flat);
                // The colour is forced to full opacity, so 0x00FFCC00 clears to 0xFFFFCC00 and
                // transparent parts of the picture show it.
                graphics.Clear(Gdiplus::Color(m_flatteningColor | 0xFF000000));
                graphics.DrawImage(&picture, 0, 0);
            }
            const int nSep = HtmlExportLastSeparator(source);
            int nEnd = lower.Find(".png", nSep + 1);
            if (nEnd < 0)
                nEnd = source.GetLength();
            CString stamp;
            // The colour is part of the file name, so one picture on two backgrounds gives two
            // files, while a repeated request for the same colour finds its earlier registration
            // below.
            stamp.Format("_clr%X", static_cast<unsigned>(m_flatteningColor));
            const CString png =
                GetWorkFolder() + source.Mid(nSep + 1, nEnd - nSep - 1) + stamp + ".png";
            std::error_code ignored;
            std::filesystem::create_directories(GetWorkFolder().GetString(), ignored);
            if (SavePngFile(png, flat))
                source = png;
        }
    }

    // A file used on several pages is registered once. The kind and the random flag of later
    // requests no longer matter; the first request decided the target.
    const auto registered = m_exportFiles.find(source);
    if (registered != m_exportFiles.end())
        return urlForm(optimized(registered->second));
    const CString name = MakeUniqueFileName(CFileString::GetHoleFileName(source), bRandom, 50);
    const CString target = GetExportSubfolder(nKind, false) + name;
    m_exportFiles[source] = target;
    return urlForm(optimized(target));
}

void CHtmlExport::CleanExportFolder(const CString& folder, CString kept)
{
    // The list is wrapped in semicolons so that its first and last entries match like the others:
    // "htm;JPG" becomes ";htm;jpg;". An empty list stays empty, and then no extension is spared.
    kept.Trim();
    if (!kept.IsEmpty()) {
        kept = ";" + kept + ";";
        kept.MakeLower();
    }
    HtmlExportClean(folder, kept);
}
