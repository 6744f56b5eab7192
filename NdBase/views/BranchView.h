#pragma once

#include "BaseView.h"
#include "ColorStruct.h"
#include "IBranchView.h"

#include <ndbase_export.h>

class CBaseNode;

/// The branch of a node: the line to its parent from a start to an end point, and its colour.
/// Drawn by the branch kinds of the map styles.
class NDBASE_EXPORT CBranchView : public CBaseView, public IBranchView
{
public:
    CBranchView();
    ~CBranchView() override = default;

    using CBaseView::Create;
    /// Attaches the view to `pNode` and spans its rectangle between the two points.
    void Create(Gdiplus::Point start, Gdiplus::Point end, CBaseNode* pNode) override;
    void MoveTo(Gdiplus::Point start, Gdiplus::Point end) override;
    void CreateLike(IBranchView& old) override;
    CBaseView* GetView() override { return this; }
    CBranchView* GetBranchView() override { return this; }
    /// A colour of the map's colour list, resolved when next needed.
    virtual void SetBranchColor(unsigned int nColorID);
    /// A copy owned by the view.
    virtual void SetBranchColor(Gdiplus::Color* pColor);
    /// Null while a colour by id is not resolved yet.
    virtual Gdiplus::Color* GetBranchColor();
    virtual ColorStruct* GetBranchColorStruct();

    /// False outside a map.
    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    /// Only stores the flag: the branch is drawn by its node.
    void SetHoovered(bool bHoovered) override;
    void Move(Gdiplus::Point offset, bool bNotify) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    void SetStartPoint(Gdiplus::Point point);
    void SetEndPoint(Gdiplus::Point point);
    Gdiplus::Point GetStartPoint() const { return m_startPoint; }
    Gdiplus::Point GetEndPoint() const { return m_endPoint; }
    CBaseNode* GetNode() const;

protected:
    /// Resolves a colour by id; false outside a map.
    bool CheckColors();

    Gdiplus::Point m_startPoint;
    Gdiplus::Point m_endPoint;
    ColorStruct m_branchColor;
};
