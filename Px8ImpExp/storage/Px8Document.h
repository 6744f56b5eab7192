#pragma once

#include "PictureFiles.h"
#include "StringEx.h"

#include <Vault/PersistentObject.h>

#include <oleauto.h>
#include <px8impexp_export.h>

#include <vector>

class CFileSystemBase;
class CWordSearchPool;
class IPx8Download;
class CPageGroup;
class CPageManager;
class CPx8View;
class CScripts;
class CScriptPravexObject;
class CSOSRoot;
class CStorageManager;
class CSysVarList;
class CVarList;
class CVariable;

/// Told the percentage read and the page about to be made while pages are read; 0 cancels.
typedef int (*PX8_LOAD_PROGRESS)(int percent, const char* pszPageName);

/// A presentation: its settings, its page tree and the structured file that holds them.
/// It owns the object table it is initialised with.
class PX8IMPEXP_EXPORT CPx8Document : public CPersistentObject, public CPictureFiles
{
public:
    CPx8Document();
    ~CPx8Document() override;

    static const char* _GetType() { return "Px8Document"; }

    /// Writes "Document" and, when the page manager exists, "PageManager".
    virtual int SaveHeader();
    virtual int OpenInternal();
    /// Where a host shows the document; nothing here.
    virtual const char* GetDocPath() { return ""; }
    virtual int Save() { return SaveAs(nullptr, 0); }
    virtual int Open(const char* pszPath, int bReadOnly);
    /// A non-null path gives the document a new id.
    virtual int SaveAs(const char* pszPath, int bMakeBackup);
    virtual int NewDocument(const char* pszPath, const char* pszFirstPage);
    virtual CPageGroup* GetPageGroup(const char* pszName);
    virtual unsigned long LoadStream(const char* pszName);
    virtual int SaveStream(const char* pszName, CPersistentObject* pObject);
    /// Created, not opened, on first use.
    virtual CFileSystemBase* GetFileSystem();
    /// A stored path moved to where the document is now, when the file is there.
    virtual CStringEx AdjustPath(const char* pszPath);
    /// The document's folder followed by the path's file name; empty without a folder.
    virtual CStringEx MakeDocRelPath(const char* pszPath);
    virtual int IsLocal();
    virtual int PrepareFile(const char* pszPath);
    /// The local copy of a web file; other paths as they are.
    CStringEx GetCachedFile(const char* pszPath) override;
    virtual void SetIdxPathForDoc(const char* pszPath);
    /// From the image-loader registry; null without one.
    CImageLoader* OpenImageLoader(const char* pszPath) override;
    virtual int ExistUrl(const char* pszUrl);
    virtual int GotoURL(const char* pszUrl, int flag);
    /// Read from the index file beside the document on first use; empty without one.
    virtual CWordSearchPool* GetKeywordPool();
    virtual CWordSearchPool* GetSearchPool();
    virtual void GetGuideLines(const LONG*& pVert, int& nVert, const LONG*& pHorz, int& nHorz);
    virtual void SetGuideLines(const LONG* pVert, int nVert, const LONG* pHorz, int nHorz);
    /// Below 10 stores 10.
    virtual void SetWindowWidth(SHORT width);
    virtual void SetWindowHeight(SHORT height);
    virtual void SetWindowType(SHORT type);
    virtual void SetRestoreCursorAfterPageTurn(int bRestore);
    virtual void SetNoWaitCursorOnPageTurn(int bNoWait);
    virtual void SetHTMLDescription(const char* pszText);
    virtual void SetHTMLKeywords(const char* pszText);
    /// Reads a file of the record form into this new document; the flag is not used.
    virtual int OpenM7(const char* pszPath, int flag, PX8_LOAD_PROGRESS pfnProgress);
    /// Writes the document in the record form; a file already at the path is replaced only
    /// once the new one is complete.
    virtual int SaveM7(const char* pszPath);
    virtual int LoadHeaderM7(CSOSRoot* pRoot);
    /// The path gives only the folder stored as the save folder.
    virtual int SaveHeaderM7(CSOSRoot* pRoot, const char* pszPath);

    /// Sets the build to the present one first.
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Created on first use, with the stored tree read in.
    CPageManager& GetPageManager();
    /// The document's own variables and the system's, each made on first use.
    CVarList* GetVarList();
    CSysVarList* GetSysVarList();
    /// The document's variable of the name, without making the list; null when none.
    virtual CVariable* GetVariable(const char* pszName);
    /// The document's scripts, made on first use; PeekScripts makes none.
    CScripts* GetScripts();
    CScripts* PeekScripts();
    /// The application object scripts see, made on first use; no reference is added.
    IDispatch* GetScriptsPravexObject();
    /// A function of the document's running script; DISP_E_MEMBERNOTFOUND without scripts.
    virtual HRESULT InvokeScript(const char* pszName, DISPPARAMS* pParams, VARIANT* pResult);
    /// Sets the variables to their initial values and runs the document's scripts.
    virtual void Run(CPx8View* pView);
    CStorageManager* GetStorageManager() const { return m_pStorageManager; }
    const GUID& GetDocumentId() const { return m_documentId; }
    SHORT GetWindowType() const { return m_windowType; }
    SHORT GetWindowWidth() const { return m_windowWidth; }
    SHORT GetWindowHeight() const { return m_windowHeight; }
    WORD GetColorResolution() const { return m_colorResolution; }
    CStringEx GetIconPath() const { return m_icon; }
    CStringEx GetWindowTitle() const { return m_title; }
    int ShowMadeWithPravex() const { return m_bShowMadeWith; }
    WORD GetVersion() const { return m_version; }
    WORD GetBuild() const { return m_build; }
    DWORD GetBorderColor() const { return m_borderColor; }
    CStringEx GetCustomWindowPath() const { return m_customWindow; }
    CStringEx GetPassword() const { return m_password; }
    void SetPassword(const char* pszPassword) { m_password = pszPassword ? pszPassword : ""; }
    CStringEx GetOriginalDir() const { return m_originalDir; }
    DWORD GetAudioFreq() const { return m_audioFreq; }
    WORD GetAudioChannels() const { return m_audioChannels; }
    WORD GetAudioBits() const { return m_audioBits; }
    int GetRestoreCursorAfterPageTurn() const { return m_bRestoreCursor; }
    int GetNoWaitCursorOnPageTurn() const { return m_bNoWaitCursor; }
    const char* GetHTMLDescription() const { return m_htmlDescription.c_str(); }
    const char* GetHTMLKeywords() const { return m_htmlKeywords.c_str(); }
    const char* GetHTMLhead() const { return m_htmlHead.c_str(); }
    const char* GetKeywordIndexPath() const { return m_keywordIndexPath.c_str(); }
    const char* GetSearchIndexPath() const { return m_searchIndexPath.c_str(); }
    IPx8Download* GetInternet() const { return m_pDownload; }
    const char* GetLastKey() const { return m_lastKey.c_str(); }
    void SetLastKey(const char* pszKey) { m_lastKey = pszKey ? pszKey : ""; }

    /// The build every save records.
    static constexpr WORD kBuild = 154;
    /// The only header version of the record form.
    static constexpr WORD kRecordFormVersion = 0x0402;

protected:
    /// A host's download service; not owned.
    IPx8Download* m_pDownload = nullptr;

private:
    void ReplaceStorageManager();
    /// The object of the id when it is still in the table, else a new one of the type.
    CPersistentObject* HeldOrMade(GUID& id, const char* pszType);

    GUID m_documentId;
    // By id: a table cleared for a new file takes its objects with it.
    GUID m_varListId = GUID{};
    GUID m_sysVarListId = GUID{};
    GUID m_scriptsId = GUID{};
    CScriptPravexObject* m_pPravexObject = nullptr;
    SHORT m_windowType = 1;
    SHORT m_windowWidth = 640;
    SHORT m_windowHeight = 480;
    WORD m_colorResolution = 0;
    CStringEx m_icon;
    CStringEx m_title;
    CStringEx m_password;
    int m_bShowMadeWith = 1;
    WORD m_version = 0x0500;
    WORD m_build = kBuild;
    DWORD m_borderColor = 0;
    CStringEx m_customWindow;
    CStringEx m_docType = "default";
    CStringEx m_originalDir;
    DWORD m_audioFreq = 22050;
    WORD m_audioChannels = 2;
    WORD m_audioBits = 16;
    int m_bRestoreCursor = 0;
    int m_bNoWaitCursor = 0;
    CStringEx m_htmlDescription;
    CStringEx m_htmlKeywords;
    CStringEx m_htmlHead;
    std::vector<LONG> m_vertGuides;
    std::vector<LONG> m_horzGuides;

    CStringEx m_keywordIndexPath;
    CStringEx m_searchIndexPath;
    CStringEx m_lastKey;
    CPageManager* m_pPageManager = nullptr;
    CWordSearchPool* m_pKeywordPool = nullptr;
    CWordSearchPool* m_pSearchPool = nullptr;
    CFileSystemBase* m_pFileSystem = nullptr;
    CStorageManager* m_pStorageManager = nullptr;
};
