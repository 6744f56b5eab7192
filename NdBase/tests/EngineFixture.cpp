#include "EngineFixture.h"

#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageNode.h>
#include <NdBase/InsertNodeView.h>
#include <NdBase/MainNode.h>
#include <NdBase/MainNodeShapeClipboard.h>
#include <NdBase/MainNodeShapeClipboardImage.h>
#include <NdBase/MainNodeShapeEllipse.h>
#include <NdBase/MainNodeShapeNoteBook1.h>
#include <NdBase/MainNodeShapeNoteBook2.h>
#include <NdBase/MainNodeShapeSquare.h>
#include <NdBase/MainNodeShapeSquareCut.h>
#include <NdBase/MainNodeShapeSquareRound.h>
#include <NdBase/MainNodeShapeStandard.h>
#include <NdBase/MainNodeShapeThinkingBubble.h>
#include <NdBase/NoteTextView.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine_test {

COffscreenBuffers::COffscreenBuffers(int nWidth, int nHeight)
    : m_pStdBitmap(std::make_unique<Gdiplus::Bitmap>(1, 1, Gdiplus::PixelFormat32bppARGB))
{
    CDrawingEngine::m_pStdGraphics = new Gdiplus::Graphics(m_pStdBitmap.get());
    CDrawingEngine::m_pMemBitmap =
        new Gdiplus::Bitmap(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    CDrawingEngine::m_pMemGraphics = new Gdiplus::Graphics(CDrawingEngine::m_pMemBitmap);
    CDrawingEngine::m_pMemGraphics->SetPageUnit(Gdiplus::UnitPixel);
    CDrawingEngine::m_pMemGraphics->Clear(Gdiplus::Color(0xFFFFFFFF));
    CDrawingEngine::m_pMemBitmapTop =
        new Gdiplus::Bitmap(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    CDrawingEngine::m_pMemGraphicsTop = new Gdiplus::Graphics(CDrawingEngine::m_pMemBitmapTop);
    CDrawingEngine::m_pMemGraphicsTop->SetPageUnit(Gdiplus::UnitPixel);
    CDrawingEngine::m_pMemGraphicsTop->Clear(Gdiplus::Color(0x00FFFFFF));
}

COffscreenBuffers::~COffscreenBuffers()
{
    delete CDrawingEngine::m_pMemGraphicsTop;
    delete CDrawingEngine::m_pMemBitmapTop;
    delete CDrawingEngine::m_pMemGraphics;
    delete CDrawingEngine::m_pMemBitmap;
    delete CDrawingEngine::m_pStdGraphics;
    CDrawingEngine::m_pMemGraphicsTop = nullptr;
    CDrawingEngine::m_pMemBitmapTop = nullptr;
    CDrawingEngine::m_pMemGraphics = nullptr;
    CDrawingEngine::m_pMemBitmap = nullptr;
    CDrawingEngine::m_pStdGraphics = nullptr;
}

void CEngineDocumentNode::GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath)
{
    if (!ppPath)
        return;
    *ppPath = nullptr;
    if (!pNode)
        return;
    CGDIRect rect;
    pNode->GetGlobalRect(rect, false);
    const Gdiplus::Rect r = rect.GetRect();
    const Gdiplus::Point corners[] = {{r.X - 10, r.Y - 10},
                                      {r.X + r.Width + 10, r.Y - 10},
                                      {r.X + r.Width + 10, r.Y + r.Height + 10},
                                      {r.X - 10, r.Y + r.Height + 10}};
    auto* pPath = new Gdiplus::GraphicsPath;
    pPath->AddPolygon(corners, 4);
    *ppPath = pPath;
}

void RegisterEngineClasses(CFactory& factory)
{
    documenttest::RegisterMapClasses(factory);
    factory.RegisterFactoryClass<CEngineDocumentNode>("CEngineDocumentNode");
    factory.RegisterFactoryClass<CNodeView>("CNodeView");
    factory.RegisterFactoryClass<CMainNode>("CMainNode");
    factory.RegisterFactoryClass<CMainNodeShapeStandard>("CMainNodeShapeStandard");
    factory.RegisterFactoryClass<CMainNodeShapeSquare>("CMainNodeShapeSquare");
    factory.RegisterFactoryClass<CMainNodeShapeEllipse>("CMainNodeShapeEllipse");
    factory.RegisterFactoryClass<CMainNodeShapeSquareRound>("CMainNodeShapeSquareRound");
    factory.RegisterFactoryClass<CMainNodeShapeThinkingBubble>("CMainNodeShapeThinkingBubble");
    factory.RegisterFactoryClass<CMainNodeShapeSquareCut>("CMainNodeShapeSquareCut");
    factory.RegisterFactoryClass<CMainNodeShapeNoteBook1>("CMainNodeShapeNoteBook1");
    factory.RegisterFactoryClass<CMainNodeShapeNoteBook2>("CMainNodeShapeNoteBook2");
    factory.RegisterFactoryClass<CMainNodeShapeClipboard>("CMainNodeShapeClipboard");
    factory.RegisterFactoryClass<CMainNodeShapeClipboardImage>("CMainNodeShapeClipboardImage");
    factory.RegisterFactoryClass<CImageNode>("CImageNode");
    factory.RegisterFactoryClass<CInsertNodeView>("CInsertNodeView");
    factory.RegisterFactoryClass<CFloatingImageView>("CFloatingImageView");
}

bool SavePng(Gdiplus::Bitmap& bitmap, const std::string& path)
{
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    std::vector<BYTE> buffer(size);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::DllExports::GdipGetImageEncoders(count, size, pCodecs);
    const CStringW wide(path.c_str());
    for (UINT i = 0; i < count; ++i) {
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == u"image/png")
            return bitmap.Save(wide.GetString(), &pCodecs[i].Clsid) == Gdiplus::Ok;
    }
    return false;
}

EngineFixture::EngineFixture()
{
    RegisterEngineClasses(m_factory);
    m_pDocument = std::make_unique<CEngineDocument>(&m_factory);
    m_pRoot = m_pDocument->CreateTypedObject<CEngineDocumentNode>("CEngineDocumentNode");
    m_pDocument->SetDocumentNode(m_pRoot);
    m_pColors = m_pDocument->CreateTypedObject<CColorList>("CColorList");
    m_pRoot->InitColors(m_pColors);
    m_pRoot->CDisplayableObject::Create(Gdiplus::Rect(0, 0, 0, 0));
    m_pDocument->SetClientRect(Gdiplus::Rect(0, 0, 1200, 1000));
}

EngineFixture::~EngineFixture()
{
    m_pDocument.reset();
}

CNode* EngineFixture::AddTopic(CBaseNode* pParent, CNodeView* pView, Gdiplus::Rect rect)
{
    auto* pNode = Make<CNode>("CNode");
    pParent->InsertBack(pNode);
    pNode->CDisplayableObject::Create(rect);
    if (pView) {
        std::list<CNodeView::ViewInfo*> infos;
        pView->Create(Gdiplus::Point(rect.X + rect.Width / 2, rect.Y + rect.Height / 2), infos,
                      pNode);
        pView->CBaseView::Create(rect);
        pNode->Create(pParent, pView, nullptr);
    }
    return pNode;
}

CTextView* EngineFixture::SetTopicText(CNode* pNode, const char* pszText)
{
    auto* pText = dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView"));
    if (pText)
        pText->SetText(pszText);
    return pText;
}

CTextView* EngineFixture::AddText(CBaseNode* pNode, const char* pszText, Gdiplus::Point centre,
                                  int nSize)
{
    auto* pText = Make<CTextView>("CTextView");
    pNode->AddExternalObject(pText);
    CFontInfo font("DejaVu Sans", nSize, 0);
    pText->Create(pszText, centre, &font, kBlackID, 0);
    pText->SetCenterPoint(centre);
    return pText;
}

void EngineFixture::RenderAll(int nZoom)
{
    m_pDocument->SetZoomFactor(nZoom);
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->ResetClippingRegion();
    m_pDocument->SetBitmapOffset(Gdiplus::PointF(0, 0));
    m_pDocument->CreateMap(nullptr);
}

DWORD EngineFixture::Pixel(int x, int y) const
{
    Gdiplus::Color color;
    CDrawingEngine::m_pMemBitmap->GetPixel(x, y, &color);
    return color.GetValue();
}

DWORD EngineFixture::DocPixel(int x, int y) const
{
    const int nZoom = m_pDocument->GetZoomFactor();
    return Pixel(x * nZoom / 100, y * nZoom / 100);
}

} // namespace engine_test
