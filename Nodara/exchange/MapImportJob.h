#pragma once

#include "exchange/HeldMapViews.h"

#include <Tools/ProgressHandler.h>

class CMindMapDoc;

/// An import into a new map as the progress dialog's job. The map's views show its empty page
/// while the import fills the map, and the whole map once the job is gone.
class CMapImportJob : public CProgressHandler
{
public:
    /// The map is not owned.
    explicit CMapImportJob(CMindMapDoc* pDocument);
    ~CMapImportJob() override;
    CMapImportJob(const CMapImportJob&) = delete;
    CMapImportJob& operator=(const CMapImportJob&) = delete;

    /// 0 imported; -1 not, or cancelled.
    int Execute() override;
    /// Whether the person cancelled the import: nothing to report then.
    bool WasCancelled() const { return m_bCancelled; }

protected:
    /// The import itself, once the template's topics are gone and the views held; true when
    /// the map was filled. A cancel leaves it by XCancel.
    virtual bool Import() = 0;

    CMindMapDoc* m_pDocument;

private:
    bool m_bCancelled = false;
    CHeldMapViews m_heldViews;
};
