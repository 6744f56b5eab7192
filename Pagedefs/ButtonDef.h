#pragma once

#include "LinkDef.h"

#include <pagedefs_export.h>

class CFileHandle;

/// A link shown as a picture, with one picture per state: normal, hovered and pressed.
class PAGEDEFS_EXPORT CButtonDef : public virtual CLinkDef
{
public:
    CButtonDef() = default;

    /// Each setter makes the button's own handle on first use; an empty path keeps it.
    virtual void SetDefaultImagePath(CString path);
    virtual CString GetDefaultImagePath();
    virtual void SetHoveredImagePath(CString path);
    virtual CString GetHoveredImagePath();
    virtual void SetPressedImagePath(CString path);
    virtual CString GetPressedImagePath();

    int CloneFrom(CPageItemDef* pSource) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

protected:
    CFileHandle* m_pDefaultImageFile = nullptr; // owned
    CFileHandle* m_pHoveredImageFile = nullptr; // owned
    CFileHandle* m_pPressedImageFile = nullptr; // owned
};
