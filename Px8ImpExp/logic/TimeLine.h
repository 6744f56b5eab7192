#pragma once

#include "Action.h"
#include "TimeLineElement.h"

#include <Px8ImpExp/JDList.h>

#include <atlcom.h>
#include <px8impexp_export.h>

/// Actions laid out on a time axis in rows, with the settings of the view that edits them.
class PX8IMPEXP_EXPORT CTimeLine : public pravex::JDList<CTimeLineElement>, public CAction
{
public:
    CTimeLine() = default;
    ~CTimeLine() override { UnLinkAll(); }

    BEGIN_COM_MAP(CTimeLine)
    END_COM_MAP()

    static const char* _GetType() { return "TimeLine"; }

    WORD GetGrid() const { return m_grid; }
    DWORD GetZoom() const { return m_zoom; }
    DWORD GetScrollTime() const { return m_scrollTime; }
    WORD GetScrollRow() const { return m_scrollRow; }
    void SetGrid(WORD grid) { m_grid = grid; }
    void SetZoom(DWORD zoom) { m_zoom = zoom; }
    void SetScroll(DWORD time, WORD row)
    {
        m_scrollTime = time;
        m_scrollRow = row;
    }
    /// A new entry at the end holding the action; null when none can be made.
    CTimeLineElement* AddEntry(CAction* pAction, DWORD delay, WORD row);

    int Prepare(CPage* pPage, CPx8View* pView) override;
    int UnPrepare(CPage* pPage, CPx8View* pView) override;

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// The first form has no scroll position; entries read before a failure stay.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    /// The ends as references; a deep save writes every entry into its own storage.
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        CNamedObject::Destroy();
        DeleteAllChildren();
        CChild::Destroy();
    }

private:
    WORD m_grid = 100;
    DWORD m_zoom = 5000;
    DWORD m_scrollTime = 0;
    WORD m_scrollRow = 0;
    int m_runState = 0;
};
