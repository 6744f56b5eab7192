/*
 * Builds the views of a main node from a picture and a text, on top of whatever shape the base B
 * supplies. Create asks the node's object engine for each view and appends it to the caller's
 * list, picture first. Without an engine, or when a view cannot be made, the list stays shorter,
 * but the bounding rectangle is still set.
 */
#pragma once

#include <NdBase/BaseNode.h>
#include <NdBase/ImageView.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/SelectRect.h>
#include <NdBase/TextView.h>
#include <Tools/FontInfo.h>
#include <Vault/POM.h>

#include <gdiplus.h>

#include <list>

/// A main node over B that shows a picture above its text.
template <class B> class CImageRootNodeT : public B
{
public:
    using ViewInfo = typename B::ViewInfo;

    CImageRootNodeT() = default;
    ~CImageRootNodeT() override = default;

    using B::Create;
    /// Builds the picture and the text view in place of the shape's own views; the node
    /// spans 100 by 40 from the point.
    void Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode) override
    {
        if (pNode)
            this->SetOwner(pNode);
        CPOM* pPOM = this->GetPOM();
        if (pPOM) {
            // The cast gives null both when nothing was created and when the object is of another
            // class; the picture is then left out without an error.
            if (auto* pImage =
                    dynamic_cast<CImageView*>(pPOM->CreateObject("CImageView", ID_NULL_OBJECT))) {
                pImage->Create(Gdiplus::Size(25, 25));
                list.push_back(new ViewInfo{pImage, 2, 1, 0x1202});
                if (auto* pSelect = dynamic_cast<CSelectRect*>(
                        pPOM->CreateObject("CSelectRect", ID_NULL_OBJECT)))
                    pImage->SetSelectRect(pSelect);
            }
            if (auto* pText =
                    dynamic_cast<CTextView*>(pPOM->CreateObject("CTextView", ID_NULL_OBJECT))) {
                CNdBaseDocument* pDocument = this->GetNdBaseDocument();
                CString text = pDocument ? pDocument->GetAppString(113) : CString();
                // A missing document or an empty string still leaves the node with a text to show.
                if (text.IsEmpty())
                    text = "Subject";
                CFontInfo font(CString("Arial"), 8, 0);
                pText->Create(text, this->GetBoundingRect().GetCenter(), &font, 6, 0);
                list.push_back(new ViewInfo{pText, 2, 1, 0x1202});
            }
        }
        this->SetBoundingRect(Gdiplus::Rect(point.X, point.Y, 100, 40));
    }
};
