#pragma once

#include "DisplayableObject.h"

#include <ndbase_export.h>

namespace Gdiplus {
class Image;
}

/// The small marker on a node that has attached objects.
class NDBASE_EXPORT CObjectDot : public CDisplayableObject
{
public:
    CObjectDot();
    ~CObjectDot() override;

    CString GetText() const { return m_strText; }
    void SetText(CString text);

    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void LateUpdate() override;
    void UpdateRegion() override;
    void Draw(const DrawInfo& info) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The picture of every dot, set once by the application; not owned. Null draws a green
    /// disc.
    static Gdiplus::Image* m_pImage;

private:
    CString m_strText;
};
