#pragma once

#include "app/CustomResourceItemT.h"

#include <cstdio>

/// An item of the user's own area: an edit of its description or keywords goes straight into
/// its side file, and its pictures carry a small grey arrowhead.
template <class T> class CUserResourceItemT : public CCustomResourceItemT<T>
{
public:
    void SetDescription(CString description) override
    {
        if (description == this->GetDescription())
            return;
        T::SetDescription(description);
        this->SaveSettingsToIniFile();
    }
    void SetKeywords(CString keywords) override
    {
        if (keywords == this->GetKeywords())
            return;
        T::SetKeywords(keywords);
        this->SaveSettingsToIniFile();
    }
    /// Whether the side file can be read and written; it is made when missing.
    bool CanUserChangeProperties() override
    {
        const CString path = this->GetSettingsIniFilePath();
        if (path.IsEmpty())
            return false;
        FILE* pFile = std::fopen(path, "a+");
        if (!pFile)
            return false;
        std::fclose(pFile);
        return true;
    }
    void DrawOverlay(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect) override
    {
        const int middle = rect.X + rect.Width / 2;
        const int bottom = rect.Y + rect.Height;
        const Gdiplus::Point corners[3] = {
            {middle - 5, bottom}, {middle + 5, bottom}, {middle, bottom - 5}};
        Gdiplus::SolidBrush grey(Gdiplus::Color(0xFF808080));
        pGraphics->FillPolygon(&grey, corners, 3);
    }
};
