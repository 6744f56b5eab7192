/*
 * Holds what a button description sets, together with the pictures of its three states, and
 * reports it through getters. Derived classes fill the protected fields, so before a load the
 * getters give the defaults. Copies are deep: two templates never share a bitmap.
 */
#pragma once

#include "Helpers.h"

#include <facets_export.h>

#include <memory>

// A forward declaration is enough for the unique_ptr member as long as the constructors and
// destructor are defined where the type is complete.
class CFontInfo;

/// The settings and state pictures of a button template.
class FACETS_EXPORT CTemplateButtonInfo : public CHelpers
{
public:
    /// One state's picture, cut into a left cap, a middle piece and a right cap.
    struct FACETS_EXPORT StateImage
    {
        StateImage();
        // Written by hand because unique_ptr members rule out the implicit copy.
        StateImage(const StateImage& other);
        StateImage& operator=(const StateImage& other);
        ~StateImage();
        void Clear();

        bool loaded = false;
        std::unique_ptr<Gdiplus::Bitmap> image;
        CString path;
        // Null when the cap width is 0; right follows the same rule.
        std::unique_ptr<Gdiplus::Bitmap> left;
        std::unique_ptr<Gdiplus::Bitmap> middle;
        std::unique_ptr<Gdiplus::Bitmap> right;
    };

    CTemplateButtonInfo();
    CTemplateButtonInfo(const CTemplateButtonInfo& other);
    CTemplateButtonInfo& operator=(const CTemplateButtonInfo& other);
    ~CTemplateButtonInfo() override;

    /// Back to the defaults; the description's file name and folder stay.
    void Reset();

    CString GetFontFace() const { return m_fontFace; }
    int GetFontSize() const { return m_fontSize; }
    int GetFontStyle() const { return m_fontStyle; }
    bool IsFontBold() const { return m_bold; }
    bool IsFontItalic() const { return m_italic; }
    bool IsFontUnderline() const { return m_underline; }
    Gdiplus::Color GetTextColor() const { return m_textColor; }
    Gdiplus::StringAlignment GetHorizontalAlignment() const { return m_horizontal; }
    Gdiplus::StringAlignment GetVerticalAlignment() const { return m_vertical; }
    CRect GetTextGaps() const { return m_textGaps; }
    bool IsStretching() const { return m_fitMode == 0; }
    bool IsTiling() const { return m_fitMode == 1; }
    bool HasNormalImage() const { return m_states[0].loaded; }
    bool HasHoverImage() const { return m_states[1].loaded; }
    bool HasActivateImage() const { return m_states[2].loaded; }

protected:
    // The values index m_states, and the getters for loaded images rely on the same numbers.
    enum State { Normal = 0, Hover = 1, Activate = 2 };

    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    CString m_fontFace = "Arial";
    int m_fontStyle = 0;
    int m_fontSize = 12;
    Gdiplus::Color m_textColor{0xFF000000};
    Gdiplus::StringAlignment m_horizontal = Gdiplus::StringAlignmentCenter;
    Gdiplus::StringAlignment m_vertical = Gdiplus::StringAlignmentCenter;
    int m_fitMode = 0;
    // Four distances from the button's edges, not the corners of a rectangle.
    CRect m_textGaps{10, 10, 10, 10};
    int m_capWidth = 10;
    // Applies to buttons sized by their caption; an explicitly given size ignores it.
    int m_minWidth = 30;
    StateImage m_states[3];
    CString m_descriptionFile;
    CString m_descriptionFolder;
    std::unique_ptr<CFontInfo> m_pFontInfo;
};
