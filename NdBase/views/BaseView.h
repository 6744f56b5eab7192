#pragma once

#include "DisplayableObject.h"

#include <afxstr.h>
#include <gdiplus.h>
#include <ndbase_export.h>

#include <list>
#include <memory>

class CItemObject;

/// Base of the views a node owns and draws: four gaps round the content, an optional
/// background picture, and the points where branches attach.
class NDBASE_EXPORT CBaseView : public CDisplayableObject
{
public:
    CBaseView();
    ~CBaseView() override;

    /// Sets the bounds from the rectangle, then Update(DIRTY_APPEARANCE).
    void Create(Gdiplus::Rect rect) override;
    void Draw(const DrawInfo& info) override;
    void UpdateRegion() override;

    /// Derived views place themselves round the point.
    virtual void Create(Gdiplus::Point point);
    /// Derived views fill the connection points.
    virtual void UpdateConnectionPoints();
    /// (0, 0) without connection points.
    virtual Gdiplus::Point GetNearestConnectionPoint(Gdiplus::Point point);
    /// The connection point nearest to that side of the owner node; the owner's centre for a
    /// location that is no side or corner.
    virtual Gdiplus::Point GetConnectionPoint(Location location);
    /// The gaps between the frame and the content.
    virtual void GetBounds(int& left, int& top, int& right, int& bottom);
    /// False, with the present picture removed, when the file does not exist.
    virtual bool InsertBGImage(CString path);
    /// False when no picture is loaded.
    virtual bool RemoveBGImage();
    virtual CString GetBGImagePath();
    virtual void ResetGaps();

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    bool HasBgImage() const { return m_pBGImage != nullptr; }
    void Delete() override { CDisplayableObject::Delete(); }
    /// The content rectangle inside the gaps.
    Gdiplus::Rect GetWorkArea();

protected:
    void LoadImageA();
    /// Makes the two picture paths agree with the file found through either, relative to the
    /// map's folder; false outside a map or when the file is in neither place.
    bool CheckImageFilePaths();

    std::list<Gdiplus::Point> m_connectionPoints;
    int m_nLeftGap = 0;
    int m_nTopGap = 0;
    int m_nRightGap = 0;
    int m_nBottomGap = 0;
    std::unique_ptr<Gdiplus::Image> m_pBGImage; // loaded on demand
    CString m_strBGImagePath;
    CString m_strRelImagePath; // relative to the map's folder

private:
    friend class CItemObject;
    // The entry that shows this view and is told when it goes, so that the entry knows it
    // alive without a look-up by id (see CItemObject).
    CItemObject* m_pShownBy = nullptr;
};
