#pragma once

#include <Vault/Child.h>

#include <afxstr.h>
#include <gdiplus.h>
#include <ndbase_export.h>
#include <windows.h>

#include <map>

/// The map-wide style colours under numeric ids, so that views keeping an id follow every change
/// of its entry.
class NDBASE_EXPORT CColorList : public virtual CChild
{
public:
    struct ColorObject
    {
        CString m_name;
        Gdiplus::Color m_color{0xFF000000};
    };
    using ColorMap = std::map<unsigned int, ColorObject>;

    /// Stores the colour under the next id; the returned colour is owned by the list.
    Gdiplus::Color* CreateColor(DWORD argb, CString name);
    Gdiplus::Color* CreateColor(Gdiplus::Color color, CString name);
    /// Null for an unknown id.
    Gdiplus::Color* GetColor(unsigned int id);
    /// The entry of smallest id with exactly that name; null when none has it.
    Gdiplus::Color* GetColor(CString name);
    CString* GetName(unsigned int id);
    bool ColorExist(unsigned int id) const;
    /// Entries are never removed, so that ids stay valid: only tells whether the id exists.
    /// (DWORD is unsigned int here, so the colour form of DeleteColor and IsStyle, which
    /// answered false, is this same function.)
    bool DeleteColor(unsigned int id) const;
    bool CreateStyle(DWORD argb, CString name, unsigned int id);
    bool IsStyle(unsigned int id) const;
    bool IsStyle(Gdiplus::Color* color) const;
    int GetCount() const { return static_cast<int>(m_colors.size()); }
    ColorMap& GetColorMap() { return m_colors; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    /// Replaces the whole list with the stored one; names of older files are brought up to date.
    bool Load(CStorage* pStorage) override;

protected:
    /// The largest id present plus one; 1 for an empty list.
    unsigned int GetValidID() const;

private:
    ColorMap m_colors;
};
