#pragma once

#include <afx.h>

class CBaseNode;
class CImageView;
class CProgressHandler;
class CMindMapDoc;
class CNode;
class CObjectRes;
class CPropertyObject;
class CTextNote;

/// The base of the importers that fill an open map. Each addition holds the document's mutex
/// while it changes the map and then posts the view's refresh message, so a view may paint
/// while an import runs. What these operations create belongs to the map.
class CImportBase
{
public:
    /// The document is not owned.
    explicit CImportBase(CMindMapDoc* pDocument);
    virtual ~CImportBase();

    /// A new branch under pParent (a main branch when null); null when it cannot be made.
    virtual CNode* AddNode(CString text, CBaseNode* pParent);
    /// The node's comment at the given offset and size; null without a node.
    virtual CTextNote* AddTextNote(CNode* pNode, CString text, int x, int y, int nWidth,
                                   int nHeight);
    /// Gives a node or a picture view the picture at exactly that size; 1 done, 0 not.
    virtual int PlaceObject(CPropertyObject* pTarget, CString path, int nWidth, int nHeight);
    /// A picture floating at (x, y) beside pNode (the map root when null); null on failure.
    virtual CImageView* AddFloatingImage(CBaseNode* pNode, CString path, int x, int y, int nWidth,
                                         int nHeight);
    /// A sound attached to the node, named before its path is set; takes no lock.
    virtual CObjectRes* AddSound(CBaseNode* pNode, CString path, CString name);

    /// The run reports to `pProgress` (not owned; null for none). While one is set, additions
    /// post no refresh of their own: a refresh lays out the whole map, and the progress display
    /// lets it run at every step. The refresh they held is posted when the display is taken
    /// away, so the map is laid out and drawn once, whole.
    void SetProgress(CProgressHandler* pProgress);

protected:
    CProgressHandler* GetProgress() const { return m_pProgress; }

    CMindMapDoc* m_pDocument;

private:
    bool Lock();
    void UnlockAndRefresh(bool bZoomToFit);
    void PostRefresh(bool bZoomToFit);

    CProgressHandler* m_pProgress = nullptr;
    bool m_bRefreshHeld = false;
    bool m_bZoomToFitHeld = false;
};
