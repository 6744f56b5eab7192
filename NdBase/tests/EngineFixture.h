#pragma once

// A map document with the program's off-screen buffers, for drawing maps and probing pixels.

#include "DocumentTestMap.h"

#include <NdBase/ColorList.h>
#include <NdBase/DrawingEngine.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/TextView.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine_test {

/// The five process-wide buffers, made as the program's main frame makes them: the map
/// cleared to opaque white, the overlay to transparent white, both graphics in pixels.
class COffscreenBuffers
{
public:
    COffscreenBuffers(int nWidth, int nHeight);
    ~COffscreenBuffers();
    COffscreenBuffers(const COffscreenBuffers&) = delete;
    COffscreenBuffers& operator=(const COffscreenBuffers&) = delete;

private:
    std::unique_ptr<Gdiplus::Bitmap> m_pStdBitmap;
};

/// A map root whose style outlines a node's boundary as its global rectangle grown by 10.
class CEngineDocumentNode : public documenttest::CTestDocumentNode
{
public:
    void GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath) override;
};

/// A map document of a given size.
class CEngineDocument : public documenttest::CTestMapDocument
{
public:
    using CTestMapDocument::CTestMapDocument;
    Gdiplus::Size GetDocSize() override { return m_docSize; }

    Gdiplus::Size m_docSize{1000, 800};
};

/// Every class of the map model and the views, under their type names.
void RegisterEngineClasses(CFactory& factory);

/// Writes the bitmap as a PNG file; false when it cannot.
bool SavePng(Gdiplus::Bitmap& bitmap, const std::string& path);

class EngineFixture : public ::testing::Test
{
protected:
    EngineFixture();
    ~EngineFixture() override;

    /// A topic under `pParent` whose body is `pView`, centred in `rect`; the map sizes it to
    /// its text and the body's gaps.
    CNode* AddTopic(CBaseNode* pParent, CNodeView* pView, Gdiplus::Rect rect);
    /// The topic's own text.
    CTextView* SetTopicText(CNode* pNode, const char* pszText);
    /// A view of exactly `rect`, held by a topic of its own (not as its body, which the map
    /// would size to the topic's content).
    template <class T> T* AddView(const char* pszType, Gdiplus::Rect rect)
    {
        T* pView = Make<T>(pszType);
        CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(rect.X, rect.Y, 4, 4));
        SetTopicText(pNode, "");
        pNode->AddExternalObject(pView);
        pView->CBaseView::Create(rect);
        return pView;
    }
    /// A text view owned by the node, centred on the point, in black.
    CTextView* AddText(CBaseNode* pNode, const char* pszText, Gdiplus::Point centre,
                       int nSize = 10);
    template <class T> T* Make(const char* pszType)
    {
        return m_pDocument->CreateTypedObject<T>(pszType);
    }
    /// Brings the reported objects up to date and draws the whole map at the zoom.
    void RenderAll(int nZoom = 100);
    /// The map bitmap's pixel as ARGB.
    DWORD Pixel(int x, int y) const;
    /// The pixel of a document point at the zoom of the last render (no scroll).
    DWORD DocPixel(int x, int y) const;

    CFactory m_factory;
    COffscreenBuffers m_buffers{1200, 1000};
    std::unique_ptr<CEngineDocument> m_pDocument;
    CEngineDocumentNode* m_pRoot = nullptr;
    CColorList* m_pColors = nullptr;
    CFontInfo m_font{"DejaVu Sans", 10, 0};
    // Ids of the map's default colour list.
    static constexpr unsigned int kRedID = 1;
    static constexpr unsigned int kPaleYellowID = 4;
    static constexpr unsigned int kTransparentID = 5;
    static constexpr unsigned int kBlackID = 6;
};

} // namespace engine_test
