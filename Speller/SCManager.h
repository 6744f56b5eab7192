#pragma once

#include <afxwin.h>
#include <speller_export.h>

#include <map>

class CComboBox;
class CTvSe;

/// The process-wide spelling manager: one engine session per language, opened on first use,
/// the checking options, the settings in the profile and the hooked text controls. The
/// program calls its virtual operations in this order, so it is fixed.
class SPELLER_EXPORT CSCManager
{
public:
    /// The session of one language and its lexicons.
    class SPELLER_EXPORT CSeData
    {
    public:
        std::map<CString, short> m_CustomLexicons; // path as listed -> lexicon id
        int m_nSessionId = -1;
        int m_nCustomDicLexId = -1;
        int m_nAppCustomDicLexId = -1;
        int m_nLanguageDependantDicLexId = -1; // the language's auto-correct list
        int m_nTempLexId = -1;                 // Ignore All words of this run
    };

    CSCManager();
    CSCManager(const CSCManager& other) = default;
    CSCManager& operator=(const CSCManager& other) = default;

    /// The manager, made on the first call.
    static CSCManager* GetInstance();

    int GetDefaultLanguageIndex() const { return m_nDefaultLanguageIndex; }
    void SetDefaultLanguageIndex(int index) { m_nDefaultLanguageIndex = index; }
    int GetDefaultLanguageSession();
    int GetCustomDicLexId(int index);
    int GetAppCustomDicLexId(int index);
    int GetLanguageDependantDicLexId(int index);

    int GetLanguageId(int index) const;
    CString GetLanguageCode(int index) const;
    int LangIndexById(int id) const;
    int LangIndexByLangCode(CString code) const;

    CString GetMainLexPath() const;
    CString GetUserLexPath() const;
    /// Makes a folder and its missing parents: 1 when it exists afterwards, 0 otherwise.
    int CreateDirectoryStructure(CString path);

    static void RegisterBgChk(CTvSe* pSpellEngine, HWND hWnd);
    static void UnRegisterBgChk(CTvSe* pSpellEngine);
    static LRESULT CALLBACK BgChkHookFunc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK BgChkHookParentFunc(HWND hWnd, UINT message, WPARAM wParam,
                                                LPARAM lParam);

    /// The language's session data, or null when it has no session; -1 picks the default.
    virtual CSeData* GetData(int index);
    virtual void SetOption(int option, bool value);
    virtual bool GetOption(int option);
    virtual bool InitializeSession(int session, int index);
    virtual CString GetDefaultUserPath();
    virtual void ReloadCustomDictionaries();
    virtual void ResetCustomDicRegs();
    virtual ~CSCManager();
    /// The language's session, opened on demand; -1 in index becomes the default. -1 on failure.
    virtual int GetLanguageSession(int& index);
    virtual bool InitializeSpellChecker(CString iniFile);
    virtual void SaveSettings();
    virtual void LoadSettings();
    virtual CString GetCustomDicFile();
    virtual CString GetAppCustomDicFile();
    virtual CString GetLanguageDependantDicFile(int index);
    /// The installed languages, each item's data its index; selects index (or the first).
    virtual void PopulateCombo(CComboBox* pCombo, int index);
    virtual void InvalidateAllHookedCtrls();
    virtual void IgnoreUppercaseWords(bool value);
    virtual bool IgnoreUppercaseWords();
    virtual void CheckSpellingAsYouType(bool value);
    virtual bool CheckSpellingAsYouType();
    virtual void IgnoreWordsWithNumbers(bool value);
    virtual bool IgnoreWordsWithNumbers();
    virtual void IgnoreInternetAndFileNames(bool value);
    virtual bool IgnoreInternetAndFileNames();
    virtual void PhoneticSuggestions(bool value);
    virtual bool PhoneticSuggestions();
    virtual void TypographicalSuggestions(bool value);
    virtual bool TypographicalSuggestions();
    virtual void CaseSensitive(bool value);
    virtual bool CaseSensitive();
    virtual void AutoCorrect(bool value);
    virtual bool AutoCorrect();
    virtual void AutoCorrectTwoInitialCapitals(bool value);
    virtual bool AutoCorrectTwoInitialCapitals();
    virtual void AutoCorrectFirstLetterOfSentences(bool value);
    virtual bool AutoCorrectFirstLetterOfSentences();
    virtual void AddWordToDictionary(CString word);
    virtual bool AutoCorrectWord(CString word, CString replacement, int index);
    virtual int GetLoadedDictionaryList(CStringArray& list, int index);
    virtual int WriteDictionariesToRegDb(const CStringArray& list);
    virtual int GetDictionariesFromRegDb(CStringArray& list);
    virtual int GetCustomLexIdByFile(CString file, int index);
    virtual void AddReplaceCustomDicWord(CString file, CString word, CString other, int action);
    virtual void DeleteCustomDicWord(CString file, CString word);
    /// The engine's answer: negative on failure.
    virtual int AddReplaceAutoCorrection(CString word, CString replacement, CTvSe* pSpellEngine);
    virtual int DeleteAutoCorrection(CString word, CTvSe* pSpellEngine);
    virtual bool AddCustomDictionary(CString file);
    virtual bool RemoveCustomDictionary(CString file);
    virtual bool SetDefaultCustomDictionary(CString file);
    virtual void IgnoreAll(CString word, int index);
    virtual void FlushTempLexicon(int index);

    static CSCManager* m_pInstance;
    static std::map<int, CSeData> m_InUseLanguageList;
    static std::map<HWND, CTvSe*> m_InProgressBgCtrlmap;
    static std::map<HWND, CTvSe*> m_InProgressBgParentCtrlmap;

private:
    short OpenOrCreateLex(int session, const CString& file);

    bool m_bCheckSpellingAsYouType = true;
    bool m_bAutoCorrectTwoInitialCapitals = true;
    bool m_bAutoCorrectFirstLetterOfSentences = true;
    bool m_bSettingsLoaded = false;
    int m_nDefaultLanguageIndex = 1;
};
