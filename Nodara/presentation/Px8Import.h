#pragma once

#include "exchange/ImportBase.h"

#include <Tools/ProgressHandler.h>

#include <afxstr.h>
#include <guiddef.h>

#include <memory>

class CAction;
class CButtonObject;
class CExpression;
class CFlashObject;
class CLayoutObject;
class CMediaPlayerObject;
class CMindMapDoc;
class CObjectRes;
class CPictureObject;
class CPx8Document;
class CPx8Factory;
class CTextObject;

/// Reads a Pravex presentation into a map: a node per page, nested as the pages are, and the
/// pages' objects as the map content the export's tags say they were. Records which page and
/// object each part came from, so that a later export updates that presentation.
class CPx8Import : public CImportBase, public CProgressHandler
{
public:
    /// Neither is owned.
    CPx8Import(CMindMapDoc* pDocument, const CString& path);
    ~CPx8Import() override;
    CPx8Import(const CPx8Import&) = delete;
    CPx8Import& operator=(const CPx8Import&) = delete;

    /// Runs an import of the file into the map under the progress dialog and shows the whole
    /// map; 1 on success, 0 when the file is no presentation (the map is then untouched).
    static int ImportIntoMap(CMindMapDoc* pDocument, const CString& path);

    virtual CNode* CreateNodeForPage(GUID pageId, CBaseNode* pParent);
    virtual void ImportPageContents(GUID pageId, CNode* pNode);
    virtual void ImportPicture(CNode* pNode, CPictureObject* pPicture);
    virtual void ImportButton(CNode* pNode, CButtonObject* pButton);
    virtual void ImportText(CNode* pNode, CTextObject* pText);
    virtual void ImportFlash(CNode* pNode, CFlashObject* pFlash);
    virtual void ImportMediaPlayer(CNode* pNode, CMediaPlayerObject* pPlayer);
    /// Gives the resource the link of the object's click action; the action, or null.
    virtual CAction* ImportClickLink(CNode* pNode, CObjectRes* pResource, CLayoutObject* pObject);

    /// 1 done, 0 when the file cannot be opened as a presentation.
    int Execute() override;
    void CleanUp() override;

    CString GetPageTitle(const GUID& pageId);
    /// The node made for the named page; null when none was.
    CNode* FindNodeByPageName(const CString& name);
    static CString GetObjectTag(CLayoutObject* pObject);
    /// The tag at the start of notes ("#tag#..."), lower-cased; empty without one.
    static CString ReadTag(const CString& notes);
    /// The first action of the object's click event; null without one.
    static CAction* GetClickAction(CLayoutObject* pObject);

private:
    /// The file, address or recipient an action's expression gives, as text.
    static CString EvaluateText(CAction* pAction, CExpression* pExpression);

    std::unique_ptr<CPx8Factory> m_pFactory;
    CPx8Document* m_pPx8Document = nullptr;
    CString m_path;
    bool m_bOwnPictor = false;
};
