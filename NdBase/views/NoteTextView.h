#pragma once

#include "TextView.h"

#include <ndbase_export.h>

/// The text box of a note: placed freely on the map, tied to its node by a connector line and
/// drawn with an optional frame.
class NDBASE_EXPORT CNoteTextView : public CTextView
{
public:
    CNoteTextView();
    ~CNoteTextView() override = default;

    virtual bool IncludeInExport() const { return m_bIncludeInExport; }
    virtual void SetIncludeInExport(bool bInclude);

    /// The text view's descriptors, then the frame's, and the connector's unless the note
    /// belongs to the map root.
    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    /// The text up to its first line break.
    CString GetEvaluatedName() override;
    /// Redraws the node too, whose connector ends at the note.
    void Update(DirtyType type) override;
    /// The hit region and the connector to the node, unless the note lies over it.
    void LateUpdate() override;
    void HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects,
                 bool bRecursive) override;
    using CTextView::HitTest;
    void Draw(const DrawInfo& info) override;
    /// The note drawn alone into a bitmap of its size (plus a margin of 4).
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    DWORD GetLineColor() const { return m_lineColor; }
    int GetLineWidth() const { return m_nLineWidth; }
    DWORD GetBorderColor() const { return m_frameColor; }
    int GetBorderWidth() const { return m_nFrameWidth; }
    Gdiplus::Point GetStartPoint() const { return m_startPoint; }
    Gdiplus::Point GetEndPoint() const { return m_endPoint; }

protected:
    bool IsOnMapRoot() const;

    Gdiplus::Point m_startPoint; // the connector's end at the node
    Gdiplus::Point m_endPoint;   // the connector's end at the note
    DWORD m_lineColor = 0xFFC0C0C0;
    DWORD m_frameColor = 0xFF000000;
    int m_nLineWidth = 1;
    int m_nFrameWidth = 1;
    bool m_bIncludeInExport = true; // kept by the note's owner, not stored here
};
