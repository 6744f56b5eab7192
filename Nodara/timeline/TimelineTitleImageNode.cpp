/*
 * Builds the contents of a picture title: Create makes an image view and a text view through the
 * object manager and hands them back in the caller's list, picture first.
 */
#include "timeline/TimelineTitleImageNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/GDIRect.h>
#include <NdBase/ImageView.h>
#include <NdBase/SelectRect.h>
#include <NdBase/TextView.h>
#include <Tools/FontInfo.h>
#include <Vault/POM.h>

namespace {

// How the node's object list arranges the picture and the text.
const DWORD kTLTitleImageArrange = 0x1202;

void TLTitleImageAddView(std::list<CNodeView::ViewInfo*>& list, CDisplayableObject* pView)
{
    // Nothing here frees the entry; it is left to whoever receives the list.
    auto* pInfo = new CNodeView::ViewInfo;
    pInfo->pView = pView;
    pInfo->nFirst = 1;
    pInfo->nSecond = 1;
    pInfo->nFlags = kTLTitleImageArrange;
    list.push_back(pInfo);
}

} // namespace

void CTimelineTitleImageNode::Create(Gdiplus::Point point, std::list<ViewInfo*>& list,
                                     CBaseNode* pNode)
{
    // A null node keeps the owner set earlier.
    if (pNode)
        SetOwner(pNode);
    CPOM* pPOM = GetPOM();
    const Gdiplus::Rect box(point.X, point.Y, 100, 40);
    if (pPOM) {
        if (auto* pImage = pPOM->CreateTypedObject<CImageView>("CImageView")) {
            pImage->CBaseView::Create(Gdiplus::Rect(0, 0, 25, 25));
            TLTitleImageAddView(list, pImage);
            if (auto* pFrame = pPOM->CreateTypedObject<CSelectRect>("CSelectRect"))
                pImage->SetSelectRect(pFrame);
        }
        if (auto* pText = pPOM->CreateTypedObject<CTextView>("CTextView")) {
            CFontInfo font("Arial", 8, 0);
            // The text starts at the middle of the box: a point of (10, 20) gives (60, 40).
            pText->Create(CString(), Gdiplus::Point(box.X + box.Width / 2, box.Y + box.Height / 2),
                          &font, 1, 2);
            TLTitleImageAddView(list, pText);
        }
    }
    // The box is set even without an object manager, when the list stays as it came.
    m_boundingRect.Set(box);
}
