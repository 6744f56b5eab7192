#pragma once

#pragma GCC visibility push(default)

// MFC's OLE data transfer: data sources for the clipboard and drags, data objects for reading
// them, and the two sides of drag and drop.

#include "afxwin.h"

#include <ole2.h>
#include <shellapi.h>

#include <vector>

typedef DWORD DROPEFFECT;

class COleDropSource;

/// Always succeeds: the layer's OLE needs no set-up.
BOOL AFXAPI AfxOleInit();

/// Reads a data object: the clipboard's, or the one a drag carries.
class COleDataObject
{
public:
    COleDataObject() = default;
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    /// With bAutoRelease, the object's reference passes to this one.
    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    /// FALSE when the clipboard cannot be read.
    BOOL AttachClipboard();
    /// The attached object with a reference of the caller's when bAddRef; null when none.
    LPDATAOBJECT GetIDataObject(BOOL bAddRef);

    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    /// The caller frees the medium with ReleaseStgMedium.
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
    /// A block of the caller's (GlobalFree), null when the format is not there.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    /// A file over a copy of the data, of the caller's (delete), null when the format is not there.
    CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);

private:
    LPDATAOBJECT m_lpDataObject = nullptr;
    LPENUMFORMATETC m_lpEnumerator = nullptr;
    BOOL m_bAutoRelease = TRUE;
};

/// Offers data, cached now or rendered on demand, on the clipboard or in a drag. It starts with
/// one reference, its creator's: SetClipboard hands it to the clipboard, which frees it when it
/// lets it go; otherwise the creator deletes it (or InternalRelease).
class COleDataSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;

    /// The source takes the block over.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
    /// The source takes the medium over.
    void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
    /// The format is rendered by OnRenderData each time it is asked for.
    void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    void Empty();

    /// Waits for the drag to begin (the source's OnBeginDrag), then drags; the effect of the drop,
    /// DROPEFFECT_NONE when it did not begin or was cancelled. lpRectStartDrag (screen
    /// coordinates): the mouse leaving it begins the drag; null: a few pixels around the cursor.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);
    /// Puts the formats on the clipboard; the clipboard takes the creator's reference over.
    void SetClipboard();
    static void PASCAL FlushClipboard();
    /// The data source on the clipboard when it is one of ours, else null.
    static COleDataSource* PASCAL GetClipboardOwner();

    /// Not reference-counted by the caller unless bAddRef.
    LPDATAOBJECT GetIDataObject(BOOL bAddRef);
    DWORD InternalAddRef();
    /// Deletes the source when the last reference goes.
    DWORD InternalRelease();

    /// Fills lpStgMedium for a delayed format; by default through OnRenderGlobalData, then
    /// OnRenderFileData, for an HGLOBAL medium.
    virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium);
    /// *phGlobal is null: set it to a new block.
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
    virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);

private:
    struct Entry
    {
        FORMATETC m_fe;
        STGMEDIUM m_medium; // TYMED_NULL while delayed
    };
    class XDataObject;

    Entry* Find(const FORMATETC& fe);
    void Add(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymed, const STGMEDIUM* pMedium);

    std::vector<Entry> m_entries;
    XDataObject* m_pDataObject; // the IDataObject face, sharing this object's references
    DWORD m_dwRef = 1;
    friend class XDataObject;
};

/// The source side of a drag: when it begins, continues, ends, and the cursor shown.
class COleDropSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    ~COleDropSource() override;

    /// DRAGDROP_S_CANCEL on Escape or the other button, DRAGDROP_S_DROP when the button that
    /// began the drag is let go, else S_OK.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    /// Follows the mouse until it leaves the start rectangle or the drag delay passes (TRUE), or
    /// the button is let go or Escape pressed (FALSE).
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    /// The IDropSource face, sharing this object's lifetime.
    LPDROPSOURCE GetIDropSource();

protected:
    BOOL m_bDragStarted = FALSE;
    DWORD m_dwButtonCancel = 0;
    DWORD m_dwButtonDrop = 0;
    CRect m_rectStartDrag;

private:
    class XDropSource;
    XDropSource* m_pDropSource;
    friend class COleDataSource;
};

/// The target side: a window registered with Register gets the drag's events, with points in
/// its client coordinates. Windows other than views accept nothing and do not scroll unless a
/// class overrides the handlers.
class COleDropTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override; // revokes

    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                   CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                  CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                        CPoint point);
    /// (DROPEFFECT)-1: not handled, the drop then goes to OnDrop.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    /// DROPEFFECT_SCROLL among the answer's bits takes the event as a scroll. By default a view
    /// with scroll bars scrolls while the point stays within the scroll inset along its client
    /// edges: a line (WM_VSCROLL, WM_HSCROLL) after the scroll delay, then one each interval.
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

protected:
    HWND m_hWnd = nullptr;
    // Drag scrolling: the directions of the step under way (MAKEWORD of the horizontal and
    // vertical scroll codes, 0xFF for none; 0xFFFF while not scrolling), when the last step or
    // the wait began, and how long to wait for the next step.
    WORD m_nTimerID = 0xFFFF;
    DWORD m_dwLastTick = 0;
    UINT m_nScrollDelay = 0;

private:
    class XDropTarget;
    XDropTarget* m_pDropTarget;
    COleDataObject m_dataObject; // the current drag's
    friend class XDropTarget;
};

/// A file over an OLE stream: a memory stream of its own (CreateMemoryStream) or one attached.
/// The stream is held with one reference, released by Close.
class COleStreamFile : public CFile
{
    DECLARE_DYNAMIC(COleStreamFile)
public:
    explicit COleStreamFile(LPSTREAM lpStream = nullptr);
    ~COleStreamFile() override;

    /// Takes the caller's reference; the file must not have a stream yet.
    void Attach(LPSTREAM lpStream);
    /// Gives the stream's reference back to the caller.
    LPSTREAM Detach();
    IStream* GetStream() const { return m_lpStream; }

    /// A new, empty stream in memory; FALSE (with the cause in pError) when none can be made.
    BOOL CreateMemoryStream(CFileException* pError = nullptr);

    // The operations below throw CFileException on a stream failure.
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    CFile* Duplicate() const override;

protected:
    LPSTREAM m_lpStream;
};

#pragma GCC visibility pop
