#pragma once

#include <Pagedefs/PageItemDef.h>

#include <afxwin.h>

/// A template item that paints itself into a device context, at its page position in pixels;
/// a plain item paints nothing.
class CPageItemDisp : public virtual CPageItemDef
{
public:
    CPageItemDisp() = default;
    ~CPageItemDisp() override = default;

    /// False when something the drawing needs is missing (a picture file, the context).
    virtual bool Draw(CDC* pDC);

protected:
    /// The picture file a stored path names: the path itself when it exists, else the same
    /// path below the template's image folder; empty when neither exists.
    CString ResolvePicturePath(const CString& path);
};
