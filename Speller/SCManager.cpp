/*
 * Keeps one spelling engine session per language in use and stands between the engine, the stored
 * settings and the windows whose text is checked. The first call of GetLanguageSession sets the
 * lexicon paths, reads the settings and opens the default language's session; other languages get
 * theirs when asked for. The list of custom dictionaries lives in the profile as numbered values,
 * and adding or removing one writes the list first and then reopens the dictionaries in the open
 * sessions. Checked windows get a replaced window procedure, and static maps lead from the window
 * handle to the CTvSe that handles its messages.
 */
#include "SCManager.h"

#include "SpellLanguage.h"
#include "SpellerApp.h"
#include "TvSe.h"
#include "resource.h"

#include <afxwin.h>
#include <richedit.h>
#include <shlobj.h>
#include <ssce.h>
#include <windows.h>

#include <platform/WidgetWindow.h>

#include <cstdio>
#include <vector>

CSCManager* CSCManager::m_pInstance = nullptr;
// Keyed by index into g_SpellLanguages. An entry means that the language has an open engine
// session, which the destructor closes.
std::map<int, CSCManager::CSeData> CSCManager::m_InUseLanguageList;
// Static because the window procedures are static callbacks that receive only a window handle and
// have to find their CTvSe from it.
std::map<HWND, CTvSe*> CSCManager::m_InProgressBgCtrlmap;
// Holds one CTvSe per parent window, the first to register a child of it. That one also keeps the
// parent's earlier window procedure, so it is the one that must put it back.
std::map<HWND, CTvSe*> CSCManager::m_InProgressBgParentCtrlmap;

namespace {

// Names the profile section, the section in an ini file and the last folder of the default user
// path. Changing it cuts users off from their stored settings and moves that default folder.
constexpr const char* kSection = "SpellChecker";

// A dictionary path names one file whatever the case of its letters, as where the list was first
// kept; the path itself keeps the case the file system needs.
template <typename Map> auto FindLexicon(Map& lexicons, const CString& file)
{
    auto it = lexicons.begin();
    while (it != lexicons.end() && it->first.CompareNoCase(file) != 0)
        ++it;
    return it;
}

template <typename... Args> void Log(const char* format, Args... args)
{
    if (CSpellerApp* app = CSpellerApp::GetThis())
        app->Log(format, args...);
}

CString ProfileName()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pszProfileName ? CString(app->m_pszProfileName) : CString();
}

CString ExeFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString folder(path);
    const int slash = folder.ReverseFind('/');
    return slash >= 0 ? folder.Left(slash + 1) : CString();
}

bool FileExists(const CString& path)
{
    return !path.IsEmpty() && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const CString& path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Numbers start at 0, so the default dictionary is CustomDicPath0. Reading stops at the first
// missing or empty value, so the numbers must run without a gap.
CString DictionaryValueName(int number)
{
    CString name;
    name.Format("%s%d", "CustomDicPath", number);
    return name;
}

// An emptied list stores an empty first value; the profile's reading takes an empty value for
// a missing one, which would seed the list again, so the user's key is asked directly.
bool DictionaryListWritten()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    HKEY key = app->GetSectionKey(kSection);
    if (!key)
        return false;
    DWORD type = 0;
    const bool written =
        RegQueryValueExA(key, DictionaryValueName(0), nullptr, &type, nullptr, nullptr)
        == ERROR_SUCCESS;
    RegCloseKey(key);
    // With "None" as the fallback, any other answer shows that the value exists, even when the
    // query on the key did not find it.
    return written || app->GetProfileString(kSection, DictionaryValueName(0), "None") != "None";
}

bool ValidIndex(int index)
{
    return index >= 0 && index < SPELL_LANGUAGE_COUNT;
}

} // namespace

CSCManager::CSCManager() = default;

CSCManager* CSCManager::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new CSCManager;
    return m_pInstance;
}

// The session table is static, so deleting the manager ends the sessions of all languages, and
// session or lexicon ids kept elsewhere become useless.
CSCManager::~CSCManager()
{
    for (auto& [index, data] : m_InUseLanguageList)
        SSCE_CloseSession(static_cast<SSCE_S16>(data.m_nSessionId));
    m_InUseLanguageList.clear();
    if (m_pInstance == this)
        m_pInstance = nullptr; // a later GetInstance starts afresh instead of using freed memory
}

int CSCManager::GetDefaultLanguageSession()
{
    int index = m_nDefaultLanguageIndex;
    return GetLanguageSession(index);
}

// Finds the data of a language that already has a session; -1 stands for the default language. It
// opens nothing, so null means "not in use yet", and callers that need a session have to go
// through GetLanguageSession first. The pointer leads into the map and holds as long as the entry
// stays there.
CSCManager::CSeData* CSCManager::GetData(int index)
{
    if (index == -1)
        index = m_nDefaultLanguageIndex;
    const auto it = m_InUseLanguageList.find(index);
    return it == m_InUseLanguageList.end() ? nullptr : &it->second;
}

int CSCManager::GetCustomDicLexId(int index)
{
    const CSeData* data = GetData(index);
    return data ? data->m_nCustomDicLexId : -1;
}

int CSCManager::GetAppCustomDicLexId(int index)
{
    const CSeData* data = GetData(index);
    return data ? data->m_nAppCustomDicLexId : -1;
}

int CSCManager::GetLanguageDependantDicLexId(int index)
{
    const CSeData* data = GetData(index);
    return data ? data->m_nLanguageDependantDicLexId : -1;
}

int CSCManager::GetLanguageId(int index) const
{
    if (index == -1)
        index = m_nDefaultLanguageIndex;
    return ValidIndex(index) ? g_SpellLanguages[index].engineLanguageId : -1;
}

CString CSCManager::GetLanguageCode(int index) const
{
    if (index == -1)
        index = m_nDefaultLanguageIndex;
    return ValidIndex(index) ? CString(g_SpellLanguages[index].code) : CString();
}

// An unknown id falls back to the default language, so the result cannot tell the caller that the
// id was not found. LangIndexByLangCode does the same for an empty or unknown code.
int CSCManager::LangIndexById(int id) const
{
    for (int i = 0; i < SPELL_LANGUAGE_COUNT; ++i)
        if (g_SpellLanguages[i].engineLanguageId == id)
            return i;
    return m_nDefaultLanguageIndex;
}

int CSCManager::LangIndexByLangCode(CString code) const
{
    if (code.IsEmpty())
        return m_nDefaultLanguageIndex;
    for (int i = 0; i < SPELL_LANGUAGE_COUNT; ++i)
        if (code == g_SpellLanguages[i].code)
            return i;
    return m_nDefaultLanguageIndex;
}

// The engine is asked rather than the profile, so the path is the one set by
// InitializeSpellChecker, whether it came from the profile or an ini file.
CString CSCManager::GetMainLexPath() const
{
    char path[MAX_PATH] = {};
    SSCE_GetMainLexPath(path, MAX_PATH);
    return path;
}

CString CSCManager::GetUserLexPath() const
{
    char path[MAX_PATH] = {};
    SSCE_GetUserLexPath(path, MAX_PATH);
    return path;
}

// Creates a folder together with its missing parents and returns 1 if it exists in the end. For
// "D:/x/y/" the last slash is cut off, then the call repeats itself for "D:/x" and "D:"; the drive
// is there already, so "D:/x" is made first and "D:/x/y" after it. An empty path gives 0, while a
// lone slash is cut down to nothing and gives 1.
int CSCManager::CreateDirectoryStructure(CString path)
{
    if (path.IsEmpty())
        return 0;
    if (path.Right(1) == "/" || path.Right(1) == "\\")
        path = path.Left(path.GetLength() - 1);
    if (path.IsEmpty() || IsFolder(path))
        return 1;
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    // A slash at position 0 has no parent before it, so the recursion ends there. The inner result
    // can be ignored, because CreateDirectoryA fails anyway when the parent is missing.
    if (slash > 0)
        CreateDirectoryStructure(path.Left(slash));
    return CreateDirectoryA(path, nullptr) ? 1 : 0;
}

// A dictionary that cannot be opened is created, so a listed file need not exist beforehand. A
// negative id means that both attempts failed.
short CSCManager::OpenOrCreateLex(int session, const CString& file)
{
    const auto sid = static_cast<SSCE_S16>(session);
    SSCE_S16 id = SSCE_OpenLex(sid, file, 0);
    if (id < 0)
        id = SSCE_CreateLex(sid, file, 0);
    return id;
}

// Returns the session of a language and opens it on first use, or -1 on failure. The index is
// passed by reference: -1 is replaced by the default language's index, so the caller can hand the
// same variable to GetData and reach the same language.
int CSCManager::GetLanguageSession(int& index)
{
    // This has to come before -1 is resolved, because loading the settings may change the default
    // language. It may also open the default session, which the lookup below then finds.
    if (!m_bSettingsLoaded)
        InitializeSpellChecker("");
    if (index == -1)
        index = m_nDefaultLanguageIndex;
    const auto it = m_InUseLanguageList.find(index);
    if (it != m_InUseLanguageList.end())
        return it->second.m_nSessionId;
    const SSCE_S16 session = SSCE_OpenSession();
    if (session < 0)
        return -1;
    // InitializeSession fails only before it stores the session in the table, so closing it here
    // leaves no entry with a dead id.
    if (!InitializeSession(session, index)) {
        SSCE_CloseSession(session);
        return -1;
    }
    return session;
}

// Fills a new session with the custom dictionaries, the language's own lexicon for
// auto-corrections, a temporary lexicon for ignored words and the main lexicons, then sets the
// options. The lexicon paths must be known to the engine by now, since file names are built from
// them.
bool CSCManager::InitializeSession(int session, int index)
{
    Log("Begin InitializeSession");
    if (!ValidIndex(index) || !AfxGetApp())
        return false;
    const SpellLanguage& language = g_SpellLanguages[index];
    CSeData data;
    data.m_nSessionId = session;
    // The list is seeded only if it was never written. A user who removed all dictionaries keeps
    // an empty list.
    if (!DictionaryListWritten())
        ResetCustomDicRegs();
    CStringArray dictionaries;
    GetDictionariesFromRegDb(dictionaries);
    for (INT_PTR i = 0; i < dictionaries.GetSize(); ++i) {
        const CString& path = dictionaries[i];
        // Two spellings of one path, such as "C:/A.dic" and "c:/a.DIC", would open the same file
        // twice in this session, so the second is passed over.
        if (FindLexicon(data.m_CustomLexicons, path) != data.m_CustomLexicons.end())
            continue;
        const short id = OpenOrCreateLex(session, path);
        if (id >= 0)
            data.m_CustomLexicons[path] = id;
    }
    // May be negative if the file could neither be opened nor created; AutoCorrectWord checks for
    // that before it adds a word.
    data.m_nLanguageDependantDicLexId =
        OpenOrCreateLex(session, GetLanguageDependantDicFile(index));
    Log("Creating temporary dictionary");
    // This lexicon has no file name. IgnoreAll puts its words here, and FlushTempLexicon replaces
    // the lexicon to forget them.
    data.m_nTempLexId = SSCE_CreateLex(static_cast<SSCE_S16>(session), nullptr, SSCE_ANY_LANG);
    const CString mainFolder = GetMainLexPath();
    CString files(language.lexiconFiles);
    int start = 0;
    // Tokenize moves start past each name and sets it to -1 when none is left, which ends the
    // loop. For "a.tlx,b.clx" the first call gives "a.tlx" and start 6, the second gives "b.clx",
    // and the third gives -1.
    for (CString name = files.Tokenize(",", start); start >= 0; name = files.Tokenize(",", start)) {
        CString path;
        path.Format("%s/%s", static_cast<LPCTSTR>(mainFolder), static_cast<LPCTSTR>(name));
        Log("Open main dictionary: %s", static_cast<LPCTSTR>(path));
        SSCE_OpenLex(static_cast<SSCE_S16>(session), path, 0);
    }
    // The entry must be in the table before LoadSettings runs. LoadSettings asks for the default
    // language's session, and without the entry a default language would be opened again and again
    // in endless recursion. It also lets the options set there reach this session.
    m_InUseLanguageList[index] = data;
    const auto sid = static_cast<SSCE_S16>(session);
    // These four values come from the language's row in the table, so they may differ between
    // sessions, unlike the options that SetOption gives to all of them.
    SSCE_SetOption(sid, SSCE_LANG_OPT_2048, language.option2048);
    SSCE_SetOption(sid, SSCE_LANG_OPT_4096, language.option4096);
    SSCE_SetOption(sid, SSCE_LANG_OPT_524288, language.option524288);
    SSCE_SetOption(sid, SSCE_LANG_OPT_1024, language.option1024);
    // If this session belongs to another language and the default one is not open yet, the default
    // session is opened inside this call. That nested pass ends because its own entry is stored
    // first.
    LoadSettings();
    Log("End InitializeSession");
    return true;
}

// Gives the engine its registry tree and lexicon folders, from the profile if iniFile is empty and
// otherwise from that file. A false result does not stop the setup half way: the remaining steps
// still run, and the settings are loaded either way.
bool CSCManager::InitializeSpellChecker(CString iniFile)
{
    Log("Begin InitializeSpellChecker");
    CWinApp* app = AfxGetApp();
    bool result = true;
    const CString profile = ProfileName();
    if (app) {
        if (HKEY section = app->GetSectionKey(kSection)) {
            Log("Deleting reg. entry: %s", kSection);
            RegDeleteKeyA(section, "ssce");
            RegCloseKey(section);
        }
        CString tree;
        tree.Format("Software\\Tarnvale\\%s\\%s", static_cast<LPCTSTR>(profile), kSection);
        Log("Setup RegTreeName: %s\\ssce", static_cast<LPCTSTR>(tree));
        SSCE_SetRegTreeName(tree + "\\ssce");
    }
    if (iniFile.IsEmpty()) {
        Log("Load from Reg.db");
        if (!app) {
            result = false;
        } else {
            CString mainPath = app->GetProfileString(kSection, "MainLexPath", "");
            if (mainPath.IsEmpty())
                mainPath = ExeFolder() + "lex";
            Log("MainLexPath: %s", static_cast<LPCTSTR>(mainPath));
            // A path is stored only once it proves to be a folder. Otherwise the user is warned
            // and the result is false, but the engine is still given the path and the user folder
            // is still prepared.
            if (IsFolder(mainPath)) {
                app->WriteProfileString(kSection, "MainLexPath", mainPath);
            } else {
                CString text, caption;
                text.LoadString(IDS_NO_MAIN_LEX_FOLDER);
                caption.LoadString(IDS_WARNING);
                MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONWARNING);
                result = false;
            }
            if (SSCE_SetMainLexPath(mainPath) != 0)
                result = false;
            CString userPath = app->GetProfileString(kSection, "UserLexPath", "");
            // The default path is stored on first use, so later starts read it back instead of
            // working it out again.
            if (userPath.IsEmpty()) {
                userPath = GetDefaultUserPath();
                app->WriteProfileString(kSection, "UserLexPath", userPath);
            }
            Log("CreateDirectoryStructure: %s", static_cast<LPCTSTR>(userPath));
            if (!CreateDirectoryStructure(userPath))
                Log("CreateDirectoryStructure failed!");
            Log("SetupUserLexPath");
            if (SSCE_SetUserLexPath(userPath) != 0)
                result = false;
        }
    } else {
        Log("Load from ini-file: %s", static_cast<LPCTSTR>(iniFile));
        char mainPath[260] = {};
        char userPath[260] = {};
        GetPrivateProfileStringA(kSection, "MainLexPath", "", mainPath, 260, iniFile);
        GetPrivateProfileStringA(kSection, "UserLexPath", "", userPath, 260, iniFile);
        // An ini file has to name both folders. A missing one is not replaced by a default: the
        // engine is not given that path, and the result is false.
        if (*mainPath) {
            Log("MainLexPath: %s", mainPath);
            SSCE_SetMainLexPath(mainPath);
        } else {
            result = false;
        }
        if (*userPath) {
            Log("UserLexPath: %s", userPath);
            if (!CreateDirectoryStructure(userPath))
                Log("CreateDirectoryStructure failed!");
            SSCE_SetUserLexPath(userPath);
        } else {
            result = false;
        }
    }
    // Settings come last because loading them opens the default session, and that builds its file
    // names from the lexicon paths set above. The check also keeps a later call with other paths
    // from loading them a second time.
    if (!m_bSettingsLoaded)
        LoadSettings();
    return result;
}

CString CSCManager::GetDefaultUserPath()
{
    Log("Begin: GetDefaultUserPath");
    if (!AfxGetApp())
        return CString();
    char folder[MAX_PATH] = {};
    CString path;
    if (SUCCEEDED(SHGetFolderPath(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder))
        && *folder) {
        Log("SHGetFolderPath: %s", folder);
        path.Format("%s/Tarnvale/%s/%s", folder, static_cast<LPCTSTR>(ProfileName()), kSection);
        Log("UserPath: %s", static_cast<LPCTSTR>(path));
    } else {
        Log("No user path found...using module path");
        char module[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, module, MAX_PATH);
        path = module;
    }
    Log("End: GetDefaultUserPath");
    return path;
}

// Gives one engine option to all open sessions, so that they agree. With no session open, the
// value goes to session number 0 instead.
void CSCManager::SetOption(int option, bool value)
{
    const SSCE_U32 v = value ? 1 : 0;
    if (m_InUseLanguageList.empty()) {
        SSCE_SetOption(0, static_cast<SSCE_U32>(option), v);
        return;
    }
    for (auto& [index, data] : m_InUseLanguageList)
        SSCE_SetOption(static_cast<SSCE_S16>(data.m_nSessionId), static_cast<SSCE_U32>(option), v);
}

bool CSCManager::GetOption(int option)
{
    if (m_InUseLanguageList.empty())
        return false;
    // The first session can speak for all, because SetOption writes the same value to each. With
    // none open the answer is false, whatever the profile says.
    const CSeData& first = m_InUseLanguageList.begin()->second;
    return SSCE_GetOption(static_cast<SSCE_S16>(first.m_nSessionId), static_cast<SSCE_U32>(option))
           != 0;
}

// Closes the custom dictionaries of each session and opens those now listed in the profile, so the
// list must be written before this call. The lexicon ids may change, so an id from
// GetCustomLexIdByFile must not be kept across it.
void CSCManager::ReloadCustomDictionaries()
{
    CStringArray dictionaries;
    GetDictionariesFromRegDb(dictionaries);
    for (auto& [index, data] : m_InUseLanguageList) {
        const auto sid = static_cast<SSCE_S16>(data.m_nSessionId);
        for (const auto& [path, id] : data.m_CustomLexicons)
            SSCE_CloseLex(sid, id);
        data.m_CustomLexicons.clear();
        for (INT_PTR i = 0; i < dictionaries.GetSize(); ++i) {
            const short id = OpenOrCreateLex(data.m_nSessionId, dictionaries[i]);
            if (id >= 0)
                data.m_CustomLexicons[dictionaries[i]] = id;
        }
    }
}

// Writes the starting list: the shared custom.dic if one is found, then the application's own
// dictionary. With both, values 0 and 1 are written and 2 is removed; with only the second, it
// becomes value 0 and 1 is removed.
void CSCManager::ResetCustomDicRegs()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    int count = 0;
    const CString custom = GetCustomDicFile();
    if (!custom.IsEmpty())
        app->WriteProfileString(kSection, DictionaryValueName(count++), custom);
    const CString own = GetAppCustomDicFile();
    if (!own.IsEmpty())
        app->WriteProfileString(kSection, DictionaryValueName(count++), own);
    // A null text deletes the value, which marks the end of the list for the reader.
    app->WriteProfileString(kSection, DictionaryValueName(count), nullptr);
}

// Reads the profile and applies it to the open sessions. It runs again for each new session, so
// that the new one gets the same options as the others.
void CSCManager::LoadSettings()
{
    Log("Begin LoadSettings");
    // Set before anything else, because opening the default session below leads back to
    // GetLanguageSession, which would otherwise start the whole setup again.
    m_bSettingsLoaded = true;
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    m_nDefaultLanguageIndex =
        LangIndexByLangCode(app->GetProfileString(kSection, "TvDefaultLanguageCode", "am"));
    // The session is opened ahead of the options, so that SetOption finds it in the table. The
    // default language must be known by then, which is why its code is read first.
    GetDefaultLanguageSession();
    auto flag = [&](const char* name, int fallback) {
        return app->GetProfileInt(kSection, name, fallback) != 0;
    };
    IgnoreUppercaseWords(flag("TvIgnoreAllCapsWords", 0));
    // The fallback is the current state, so a missing value changes nothing and causes no repaint.
    CheckSpellingAsYouType(flag("TvCheckSpellingAsYouType", m_bCheckSpellingAsYouType));
    IgnoreWordsWithNumbers(flag("TvIgnoreWordsWithNumbers", 1));
    IgnoreInternetAndFileNames(flag("TvIgnoreInternetAndFileNames", 1));
    PhoneticSuggestions(flag("TvPhoneticSuggestions", 1));
    TypographicalSuggestions(flag("TvTypographicalSuggestions", 1));
    CaseSensitive(flag("TvCaseSensitive", 1));
    SSCE_SetAutoCorrect(static_cast<SSCE_S16>(app->GetProfileInt(kSection, "TvAutoCorrect", 1)));
    AutoCorrectTwoInitialCapitals(flag("TvAutoCorrectTwoInitialCapitals", 1));
    AutoCorrectFirstLetterOfSentences(flag("TvAutoCorrectFirstLetterOfSentences", 1));
    Log("End LoadSettings");
}

// The value names must match those in LoadSettings. The default language is stored as a code,
// which LoadSettings turns back into an index.
void CSCManager::SaveSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    app->WriteProfileInt(kSection, "TvIgnoreAllCapsWords", IgnoreUppercaseWords());
    app->WriteProfileInt(kSection, "TvCheckSpellingAsYouType", CheckSpellingAsYouType());
    app->WriteProfileInt(kSection, "TvIgnoreWordsWithNumbers", IgnoreWordsWithNumbers());
    app->WriteProfileInt(kSection, "TvIgnoreInternetAndFileNames", IgnoreInternetAndFileNames());
    app->WriteProfileInt(kSection, "TvPhoneticSuggestions", PhoneticSuggestions());
    app->WriteProfileInt(kSection, "TvTypographicalSuggestions", TypographicalSuggestions());
    app->WriteProfileInt(kSection, "TvCaseSensitive", CaseSensitive());
    app->WriteProfileInt(kSection, "TvAutoCorrect", SSCE_GetAutoCorrect());
    app->WriteProfileString(kSection, "TvDefaultLanguageCode", GetLanguageCode(-1));
    app->WriteProfileInt(kSection, "TvAutoCorrectTwoInitialCapitals",
                         m_bAutoCorrectTwoInitialCapitals);
    app->WriteProfileInt(kSection, "TvAutoCorrectFirstLetterOfSentences",
                         m_bAutoCorrectFirstLetterOfSentences);
}

// Looks for a custom.dic in the user's application data first and in the common program files
// second. The result is empty if neither exists, and ResetCustomDicRegs then leaves it out of the
// list.
CString CSCManager::GetCustomDicFile()
{
    char folder[MAX_PATH] = {};
    CString path;
    if (SUCCEEDED(SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, 0, folder))) {
        path.Format("%s/Microsoft/Proof/custom.dic", folder);
        if (FileExists(path))
            return path;
    }
    if (SUCCEEDED(SHGetFolderPath(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, 0, folder))) {
        path.Format("%s/Microsoft Shared/Proof/custom.dic", folder);
        if (FileExists(path))
            return path;
    }
    return CString();
}

CString CSCManager::GetAppCustomDicFile()
{
    if (!AfxGetApp())
        return CString();
    CString path;
    path.Format("%s/%s.dic", static_cast<LPCTSTR>(GetUserLexPath()),
                static_cast<LPCTSTR>(ProfileName()));
    return path;
}

// Each language gets its own file in the user folder, named after the profile and the language
// code, so auto-corrections for one language do not reach another.
CString CSCManager::GetLanguageDependantDicFile(int index)
{
    if (!AfxGetApp())
        return CString();
    CString path;
    path.Format("%s/%s_%s.tlx", static_cast<LPCTSTR>(GetUserLexPath()),
                static_cast<LPCTSTR>(ProfileName()), static_cast<LPCTSTR>(GetLanguageCode(index)));
    Log("Language Dependant dicrionary file: %s", static_cast<LPCTSTR>(path));
    return path;
}

// Lists the languages whose main lexicon file can be opened and selects the requested one. If that
// one is not available, the first item is selected; with no lexicon at all the box stays empty.
void CSCManager::PopulateCombo(CComboBox* pCombo, int index)
{
    if (!pCombo)
        return;
    if (index == -1)
        index = m_nDefaultLanguageIndex;
    int session = index;
    // Called for what it does, not for its result: on first use it sets up the engine, without
    // which GetMainLexPath below would have no folder to give.
    GetLanguageSession(session);
    const CString folder = GetMainLexPath();
    pCombo->ResetContent();
    int selected = -1;
    for (int i = 0; i < SPELL_LANGUAGE_COUNT; ++i) {
        CString path;
        path.Format("%s/%s", static_cast<LPCTSTR>(folder), g_SpellLanguages[i].mainLexicon);
        FILE* file = fopen(path, "rb");
        if (!file)
            continue;
        fclose(file);
        const int item = pCombo->AddString(g_SpellLanguages[i].displayName);
        // The item carries its index in g_SpellLanguages, so a selection can be traced to its
        // language whatever the order of the items.
        pCombo->SetItemData(item, static_cast<DWORD_PTR>(i));
        if (i == index)
            selected = i;
    }
    // a sorted list moves items, so the requested one is found by its data
    int position = -1;
    for (int item = 0; selected >= 0 && item < pCombo->GetCount(); ++item)
        if (static_cast<int>(pCombo->GetItemData(item)) == selected)
            position = item;
    if (position >= 0)
        pCombo->SetCurSel(position);
    else if (pCombo->GetCount() > 0)
        pCombo->SetCurSel(0);
}

void CSCManager::InvalidateAllHookedCtrls()
{
    // A destroyed window may still have an entry here, hence the check. InvalidateRect takes a
    // null handle to mean all windows, but IsWindow turns that away too.
    for (const auto& [hWnd, frontEnd] : m_InProgressBgCtrlmap)
        if (IsWindow(hWnd))
            InvalidateRect(hWnd, nullptr, TRUE);
}

void CSCManager::IgnoreUppercaseWords(bool value)
{
    SetOption(SSCE_IGNORE_ALL_CAPS_WORD_OPT, value);
}

bool CSCManager::IgnoreUppercaseWords()
{
    return GetOption(SSCE_IGNORE_ALL_CAPS_WORD_OPT);
}

void CSCManager::CheckSpellingAsYouType(bool value)
{
    if (value == m_bCheckSpellingAsYouType)
        return;
    // The new value is stored before the repaint is asked for, so painting already follows it. An
    // unchanged value returns earlier and spares the repaint.
    m_bCheckSpellingAsYouType = value;
    InvalidateAllHookedCtrls();
}

bool CSCManager::CheckSpellingAsYouType()
{
    return m_bCheckSpellingAsYouType;
}

void CSCManager::IgnoreWordsWithNumbers(bool value)
{
    SetOption(SSCE_IGNORE_MIXED_DIGITS_OPT, value);
}

bool CSCManager::IgnoreWordsWithNumbers()
{
    return GetOption(SSCE_IGNORE_MIXED_DIGITS_OPT);
}

void CSCManager::IgnoreInternetAndFileNames(bool value)
{
    SetOption(SSCE_IGNORE_DOMAIN_NAMES_OPT, value);
}

bool CSCManager::IgnoreInternetAndFileNames()
{
    return GetOption(SSCE_IGNORE_DOMAIN_NAMES_OPT);
}

void CSCManager::PhoneticSuggestions(bool value)
{
    SetOption(SSCE_SUGGEST_PHONETIC_OPT, value);
}

bool CSCManager::PhoneticSuggestions()
{
    return GetOption(SSCE_SUGGEST_PHONETIC_OPT);
}

void CSCManager::TypographicalSuggestions(bool value)
{
    SetOption(SSCE_SUGGEST_TYPOGRAPHICAL_OPT, value);
}

bool CSCManager::TypographicalSuggestions()
{
    return GetOption(SSCE_SUGGEST_TYPOGRAPHICAL_OPT);
}

void CSCManager::CaseSensitive(bool value)
{
    SetOption(SSCE_CASE_SENSITIVE_OPT, value);
}

bool CSCManager::CaseSensitive()
{
    return GetOption(SSCE_CASE_SENSITIVE_OPT);
}

void CSCManager::AutoCorrect(bool value)
{
    // Automatic correction is set for the engine as a whole, so no session is needed, unlike the
    // options that go through SetOption.
    SSCE_SetAutoCorrect(value ? 1 : 0);
}

bool CSCManager::AutoCorrect()
{
    return SSCE_GetAutoCorrect() != 0;
}

void CSCManager::AutoCorrectTwoInitialCapitals(bool value)
{
    m_bAutoCorrectTwoInitialCapitals = value;
}

bool CSCManager::AutoCorrectTwoInitialCapitals()
{
    return m_bAutoCorrectTwoInitialCapitals;
}

void CSCManager::AutoCorrectFirstLetterOfSentences(bool value)
{
    m_bAutoCorrectFirstLetterOfSentences = value;
}

bool CSCManager::AutoCorrectFirstLetterOfSentences()
{
    return m_bAutoCorrectFirstLetterOfSentences;
}

// Adds to the first dictionary in the list, which is the default one. The profile is read on each
// call, so a new default counts at once. Sessions that do not have this file open are passed over.
void CSCManager::AddWordToDictionary(CString word)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    const CString file = app->GetProfileString(kSection, DictionaryValueName(0), "");
    if (file.IsEmpty())
        return;
    AddReplaceCustomDicWord(file, word, "", SSCE_IGNORE_ACTION);
}

// Works only on a language that is already in use and opens no session. AddReplaceAutoCorrection
// opens one if needed and returns the engine's result instead of a flag.
bool CSCManager::AutoCorrectWord(CString word, CString replacement, int index)
{
    const CSeData* data = GetData(index);
    if (!data || data->m_nLanguageDependantDicLexId < 0)
        return false;
    return SSCE_AddToLex(static_cast<SSCE_S16>(data->m_nSessionId),
                         static_cast<SSCE_S16>(data->m_nLanguageDependantDicLexId), word,
                         SSCE_AUTO_CHANGE_ACTION, replacement)
           >= 0;
}

// Appends to the list without clearing it, so the returned size also counts what was there before.
// The paths come in the order of the map and only include dictionaries that did open, so the first
// need not be the default one.
int CSCManager::GetLoadedDictionaryList(CStringArray& list, int index)
{
    if (const CSeData* data = GetData(index))
        for (const auto& [path, id] : data->m_CustomLexicons)
            list.Add(path);
    return static_cast<int>(list.GetSize());
}

// Stores the list from value 0 on and deletes the value after the last. When three entries shrink
// to two, values 0 and 1 are written and 2 is deleted, so the old third path is not read again.
int CSCManager::WriteDictionariesToRegDb(const CStringArray& list)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 0;
    const int count = static_cast<int>(list.GetSize());
    for (int i = 0; i < count; ++i) {
        app->WriteProfileString(kSection, DictionaryValueName(i), list[i]);
    }
    if (count == 0)
        app->WriteProfileString(kSection, DictionaryValueName(0), ""); // not seeded again
    else
        app->WriteProfileString(kSection, DictionaryValueName(count), nullptr);
    return count;
}

int CSCManager::GetDictionariesFromRegDb(CStringArray& list)
{
    Log("Begin GetDictionariesFromRegDb");
    if (CWinApp* app = AfxGetApp()) {
        for (int i = 0;; ++i) {
            CString path = app->GetProfileString(kSection, DictionaryValueName(i), "");
            if (path.IsEmpty())
                break;
            Log("Custom Dictionary path: %s", static_cast<LPCTSTR>(path));
            list.Add(path);
        }
    }
    Log("End GetDictionariesFromRegDb");
    return static_cast<int>(list.GetSize());
}

int CSCManager::GetCustomLexIdByFile(CString file, int index)
{
    const CSeData* data = GetData(index);
    if (!data)
        return -1;
    const auto it = FindLexicon(data->m_CustomLexicons, file);
    return it == data->m_CustomLexicons.end() ? -1 : it->second;
}

// Changes the word in each session that has the file open. The sessions hold separate lexicons for
// the same file, so changing just one would leave the other languages with the old words.
void CSCManager::AddReplaceCustomDicWord(CString file, CString word, CString other, int action)
{
    for (auto& [index, data] : m_InUseLanguageList) {
        const auto it = FindLexicon(data.m_CustomLexicons, file);
        if (it != data.m_CustomLexicons.end())
            SSCE_AddToLex(static_cast<SSCE_S16>(data.m_nSessionId), it->second, word,
                          static_cast<SSCE_S16>(action), other);
    }
}

void CSCManager::DeleteCustomDicWord(CString file, CString word)
{
    for (auto& [index, data] : m_InUseLanguageList) {
        const auto it = FindLexicon(data.m_CustomLexicons, file);
        if (it != data.m_CustomLexicons.end())
            SSCE_DelFromLex(static_cast<SSCE_S16>(data.m_nSessionId), it->second, word);
    }
}

int CSCManager::AddReplaceAutoCorrection(CString word, CString replacement, CTvSe* pSpellEngine)
{
    // The engine's own language is used, or the default one without an engine. GetLanguageSession
    // replaces a -1 with the real index, so GetData below looks up the very session just returned.
    int index = pSpellEngine ? pSpellEngine->GetCurrentLanguageIndex() : -1;
    const int session = GetLanguageSession(index);
    const CSeData* data = GetData(index);
    if (session < 0 || !data)
        return -1;
    return SSCE_AddToLex(static_cast<SSCE_S16>(session),
                         static_cast<SSCE_S16>(data->m_nLanguageDependantDicLexId), word,
                         SSCE_AUTO_CHANGE_ACTION, replacement);
}

int CSCManager::DeleteAutoCorrection(CString word, CTvSe* pSpellEngine)
{
    int index = pSpellEngine ? pSpellEngine->GetCurrentLanguageIndex() : -1;
    const int session = GetLanguageSession(index);
    const CSeData* data = GetData(index);
    if (session < 0 || !data)
        return -1;
    return SSCE_DelFromLex(static_cast<SSCE_S16>(session),
                           static_cast<SSCE_S16>(data->m_nLanguageDependantDicLexId), word);
}

// Returns false if the file is already listed, ignoring case. A new file goes to the end, so the
// default stays the same unless the list was empty.
bool CSCManager::AddCustomDictionary(CString file)
{
    CStringArray list;
    GetDictionariesFromRegDb(list);
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i].CompareNoCase(file) == 0)
            return false;
    list.Add(file);
    WriteDictionariesToRegDb(list);
    ReloadCustomDictionaries();
    return true;
}

bool CSCManager::RemoveCustomDictionary(CString file)
{
    CStringArray list;
    GetDictionariesFromRegDb(list);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (list[i].CompareNoCase(file) == 0) {
            list.RemoveAt(i);
            WriteDictionariesToRegDb(list);
            // The reload reads the list back from the profile, so it must follow the write. If the
            // first entry was removed, the next one becomes the default.
            ReloadCustomDictionaries();
            return true;
        }
    }
    return false;
}

// Moves a listed dictionary to the front: from A, B, C, choosing C gives C, A, B. A file that is
// not listed is not added, and the result is false.
bool CSCManager::SetDefaultCustomDictionary(CString file)
{
    CStringArray list;
    GetDictionariesFromRegDb(list);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (list[i].CompareNoCase(file) == 0) {
            // Copied before RemoveAt destroys the element. The stored spelling is kept rather than
            // the caller's, which may differ in case.
            const CString stored = list[i];
            list.RemoveAt(i);
            list.InsertAt(0, stored);
            // No reload is needed: the same dictionaries stay open, and AddWordToDictionary reads
            // the first value from the profile.
            WriteDictionariesToRegDb(list);
            return true;
        }
    }
    return false;
}

// The word is ignored in this one language, until FlushTempLexicon is called or the session
// closes. No custom dictionary is changed.
void CSCManager::IgnoreAll(CString word, int index)
{
    const CSeData* data = GetData(index);
    if (word.IsEmpty() || !data || data->m_nTempLexId == -1)
        return;
    SSCE_AddToLex(static_cast<SSCE_S16>(data->m_nSessionId),
                  static_cast<SSCE_S16>(data->m_nTempLexId), word, SSCE_IGNORE_ACTION, "");
}

void CSCManager::FlushTempLexicon(int index)
{
    CSeData* data = GetData(index);
    if (!data)
        return;
    const auto sid = static_cast<SSCE_S16>(data->m_nSessionId);
    if (data->m_nTempLexId >= 0)
        SSCE_CloseLex(sid, static_cast<SSCE_S16>(data->m_nTempLexId));
    // The new lexicon may have another id, so the stored one is replaced; IgnoreAll would
    // otherwise write to a closed lexicon.
    data->m_nTempLexId = SSCE_CreateLex(sid, nullptr, SSCE_ANY_LANG);
}

// ---- hooked controls

void CSCManager::RegisterBgChk(CTvSe* pSpellEngine, HWND hWnd)
{
    if (!pSpellEngine)
        return;
    // A window has one CTvSe at a time. Registering the same pair again must do nothing: a second
    // hook would get BgChkHookFunc back as the earlier procedure, and the control's real one would
    // be lost. A different CTvSe is unhooked first, so the real procedure is back in place.
    const auto hooked = m_InProgressBgCtrlmap.find(hWnd);
    if (hWnd && hooked != m_InProgressBgCtrlmap.end()) {
        if (hooked->second == pSpellEngine)
            return;
        UnRegisterBgChk(hooked->second);
    }
    // A CTvSe keeps one window and one earlier procedure, so it has to let go of its old window
    // before taking a new one. With a null hWnd this is all that happens, which makes such a call
    // an unregistration.
    if (pSpellEngine->GetBgChkHWND() && pSpellEngine->GetBgChkHWND() != hWnd)
        UnRegisterBgChk(pSpellEngine);
    if (!hWnd)
        return;
    pSpellEngine->SetBgChkCtrl(hWnd);
    // The entry goes in before the procedure is replaced, because BgChkHookFunc needs it to pass a
    // message on.
    m_InProgressBgCtrlmap[hWnd] = pSpellEngine;
    pSpellEngine->SetOldCtrlWndProc(reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSCManager::BgChkHookFunc))));
    if (HWND parent = GetParent(hWnd)) {
        // A parent with several checked children is hooked just once. A second hook would take
        // BgChkHookParentFunc for the parent's earlier procedure.
        if (!m_InProgressBgParentCtrlmap.count(parent)) {
            m_InProgressBgParentCtrlmap[parent] = pSpellEngine;
            pSpellEngine->SetOldParentWndProc(reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(parent, GWLP_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(&CSCManager::BgChkHookParentFunc))));
        }
    }
    platform::SetWidgetOverlay(hWnd, TRUE); // the marks go over the text the control draws
    // The bits are added to the current mask, so notifications that were already asked for keep
    // coming.
    const LRESULT mask = SendMessageA(hWnd, EM_GETEVENTMASK, 0, 0);
    SendMessageA(hWnd, EM_SETEVENTMASK, 0, mask | 655361);
}

// Puts back the window procedures and drops the map entries; a CTvSe without a window is left
// alone. It also works after the window is destroyed: the calls on the window are skipped, but the
// entry is still erased and the CTvSe forgets its window.
void CSCManager::UnRegisterBgChk(CTvSe* pSpellEngine)
{
    if (!pSpellEngine || !pSpellEngine->GetBgChkHWND())
        return;
    // Kept in a local variable, because SetBgChkCtrl clears the handle below and the parent is
    // looked up afterwards.
    const HWND hWnd = pSpellEngine->GetBgChkHWND();
    const auto hooked = m_InProgressBgCtrlmap.find(hWnd);
    if (hooked != m_InProgressBgCtrlmap.end()) {
        if (IsWindow(hWnd) && pSpellEngine->GetOldCtrlWndProc())
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC,
                              reinterpret_cast<LONG_PTR>(pSpellEngine->GetOldCtrlWndProc()));
        if (IsWindow(hWnd))
            platform::SetWidgetOverlay(hWnd, FALSE);
        pSpellEngine->SetOldCtrlWndProc(nullptr);
        pSpellEngine->SetBgChkCtrl(nullptr);
        m_InProgressBgCtrlmap.erase(hooked);
    }
    const HWND parent = IsWindow(hWnd) ? GetParent(hWnd) : nullptr;
    for (auto it = m_InProgressBgParentCtrlmap.begin(); it != m_InProgressBgParentCtrlmap.end();
         ++it) {
        // the parent entry belongs to the front end that registered it
        if ((it->first == parent || it->second == pSpellEngine) && it->second == pSpellEngine) {
            if (IsWindow(it->first) && pSpellEngine->GetOldParentWndProc())
                SetWindowLongPtrA(it->first, GWLP_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(pSpellEngine->GetOldParentWndProc()));
            pSpellEngine->SetOldParentWndProc(nullptr);
            m_InProgressBgParentCtrlmap.erase(it);
            // The loop must end here, since erase makes the iterator invalid and the next step
            // would use it.
            break;
        }
    }
}

// The hook and the map entry have to come and go together: without an entry the message reaches no
// handler, and the answer is -1.
LRESULT CALLBACK CSCManager::BgChkHookFunc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto it = m_InProgressBgCtrlmap.find(hWnd);
    if (it == m_InProgressBgCtrlmap.end())
        return -1;
    return it->second->HookedCtrlMessageHandler(hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CSCManager::BgChkHookParentFunc(HWND hWnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam)
{
    // Looked up by the parent's handle, so messages go to the CTvSe that hooked the parent, even
    // if another child of it is checked by a different one.
    const auto it = m_InProgressBgParentCtrlmap.find(hWnd);
    if (it == m_InProgressBgParentCtrlmap.end())
        return -1;
    return it->second->HookedParentCtrlMessageHandler(hWnd, message, wParam, lParam);
}
