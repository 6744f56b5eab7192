/*
 * Breaks a picture into triangles and moves each along its own random path. Init must run before
 * the show methods: it cuts the source area into rectangles and makes two pieces of each, with
 * pivot, spin, growth and travel fixed for the whole run. A frame scales these values by the
 * progress to get a quad and draws half of it as a textured triangle. Within a frame, random
 * numbers are used only for the shake.
 */
#include "ExplodeEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/PixelRoutines.h>
#include <Px8ImpExp/Surface.h>
#include <Px8ImpExp/Vector2D.h>

#include <cmath>
#include <cstdlib>

namespace {

// {716024A6-5AD0-11D3-A9DE-00C0268E5C48}
const GUID kExplodeEffectClassId = {
    0x716024A6, 0x5AD0, 0x11D3, {0xA9, 0xDE, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};

} // namespace

GUID CExplodeEffect::GetClassID()
{
    return kExplodeEffectClassId;
}

namespace {

// Fifteen bits, as the effect's random parts are scaled for, wherever RAND_MAX lies.
int ExplodeRand()
{
    return std::rand() & 0x7FFF;
}

} // namespace

void CExplodeEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = m_subType;
}

// Shake and reverse act from the next frame, but the piece size and growth bits are read during
// Init, so changing those needs another Init.
int CExplodeEffect::SetEffectType(DWORD, DWORD subType)
{
    m_subType = subType;
    return 1;
}

int CExplodeEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_subType; });
}

int CExplodeEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_subType; });
}

// Cuts the longer side at a random place, recurses into the left or top part and loops on the
// rest, until the area is at most 9 * b * b. The parts cover the rectangle without gaps or
// overlap.
void CExplodeEffect::Cut(RECT rect, int b, std::vector<RECT>& cuts)
{
    const long long limit = 9LL * b * b;
    while (static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top) > limit) {
        const int w = rect.right - rect.left;
        const int h = rect.bottom - rect.top;
        if (w > h && w >= 2 * b) {
            const int span = w - 2 * b;
            // Both parts stay at least b wide: with b 10 and a width of 100, span is 80 and the
            // cut falls 10 to 89 pixels from the left.
            const int cut = rect.left + b + (span > 0 ? ExplodeRand() % span : 0);
            Cut(RECT{rect.left, rect.top, cut, rect.bottom}, b, cuts);
            rect.left = cut;
        } else if (h >= 2 * b) {
            const int span = h - 2 * b;
            const int cut = rect.top + b + (span > 0 ? ExplodeRand() % span : 0);
            Cut(RECT{rect.left, rect.top, rect.right, cut}, b, cuts);
            rect.top = cut;
        } else {
            break;
        }
    }
    cuts.push_back(rect);
}

CExplodeEffect::Piece CExplodeEffect::MakePiece(const RECT& r, bool bUpperRight, POINT centre)
{
    Piece piece{};
    piece.rect = r;
    piece.bUpperRight = bUpperRight;
    double u = (ExplodeRand() % 1000) / 1000.0;
    double v = (ExplodeRand() % 1000) / 1000.0;
    // u and v weight two of the corners. Folding pairs whose sum passes 1 keeps the pivot inside
    // the triangle: 0.8 and 0.6 become 0.2 and 0.4, leaving 0.4 for the top left corner.
    if (u + v > 1) {
        u = 1 - u;
        v = 1 - v;
    }
    const double rest = 1 - u - v;
    const double bx = r.right;
    const double by = bUpperRight ? r.top : r.bottom;
    const double cx = bUpperRight ? r.right : r.left;
    const double cy = r.bottom;
    piece.pivot = POINT{static_cast<LONG>(rest * r.left + u * bx + v * cx),
                        static_cast<LONG>(rest * r.top + u * by + v * cy)};
    // Growth picks the scaling in PieceQuad: above 1 the piece enlarges, otherwise it shrinks.
    // Random growth runs from 0 to 1.98 and needs both bits.
    if ((m_subType & kGrow) && (m_subType & kRandomGrow))
        piece.growth = (ExplodeRand() % 100) * 0.02;
    else if (m_subType & kGrow)
        piece.growth = 2;
    else
        piece.growth = 0;
    CVector2D direction(piece.pivot.x - centre.x, piece.pivot.y - centre.y);
    const double half = std::sqrt(static_cast<double>(centre.x) * centre.x
                                  + static_cast<double>(centre.y) * centre.y);
    // half is the distance from the page's corner to its centre. Pieces with growth below 1 travel
    // less than that; the others go twice as far, which carries their pivot off the page.
    const double length = piece.growth < 1 ? (ExplodeRand() % 100) * 0.01 * half : 2 * half;
    direction.SetLength(length);
    piece.travel = POINT{static_cast<LONG>(direction.x), static_cast<LONG>(direction.y)};
    piece.texture = RECT{r.left, r.top, r.right - 1, r.bottom - 1};
    for (double& spin : piece.spin)
        spin = (ExplodeRand() % 1000) * 0.02 - 10;
    return piece;
}

int CExplodeEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    m_pieces.clear();
    // A minimum of 0 would cut at the edge it starts from, forever.
    const int b = std::max<int>(static_cast<int>(m_subType & 0xFFFF), 1);
    std::vector<RECT> cuts;
    Cut(RECT{0, 0, m_sourceWidth, m_sourceHeight}, b, cuts);
    const POINT centre{m_sourceWidth / 2, m_sourceHeight / 2};
    m_pieces.reserve(cuts.size() * 2);
    for (const RECT& r : cuts) {
        m_pieces.push_back(MakePiece(r, true, centre));
        m_pieces.push_back(MakePiece(r, false, centre));
    }
    return 1;
}

QUAD CExplodeEffect::PieceQuad(const Piece& piece, double x, double ox, double oy) const
{
    // At x = 1 an enlarging piece reaches six times its size and a shrinking one vanishes; at x =
    // 0 both lie unturned and unscaled in their place.
    const double scale = piece.growth > 1 ? 1 + 5 * x : 1 - x;
    QUAD quad = TransformRectCorners(piece.rect, piece.pivot, x * piece.spin[0], x * piece.spin[1],
                                     x * piece.spin[2], scale);
    for (POINT& p : quad.pt)
        p = POINT{static_cast<LONG>(p.x + (x * piece.travel.x + ox)),
                  static_cast<LONG>(p.y + (x * piece.travel.y + oy))};
    return quad;
}

void CExplodeEffect::BlitPiece(CAdvSurface& target, const QUAD& quad, CAdvSurface& picture,
                               const Piece& piece)
{
    CSurface* pTarget = target.GetSurface();
    CSurface* pPicture = picture.GetSurface();
    if (!pTarget || !pPicture)
        return;
    const RECT& t = piece.texture;
    const pixels::TexVertex tl{quad.pt[0].x, quad.pt[0].y, t.left, t.top};
    const pixels::TexVertex tr{quad.pt[1].x, quad.pt[1].y, t.right, t.top};
    const pixels::TexVertex br{quad.pt[2].x, quad.pt[2].y, t.right, t.bottom};
    const pixels::TexVertex bl{quad.pt[3].x, quad.pt[3].y, t.left, t.bottom};
    // The two halves meet along the diagonal from top left to bottom right, the same corners
    // MakePiece uses to place the pivot.
    if (piece.bUpperRight) {
        const pixels::TexVertex triangle[3] = {tl, tr, br};
        pTarget->DrawTriangle(triangle, pPicture, nullptr);
    } else {
        const pixels::TexVertex triangle[3] = {tl, br, bl};
        pTarget->DrawTriangle(triangle, pPicture, nullptr);
    }
}

int CExplodeEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                   RECT* pChanged)
{
    if (!m_pSource)
        return 0;
    const bool bReverse = (m_subType & kReverse) != 0;
    const double x = bReverse ? 1 - progress : progress;
    // Forward, the page being left flies apart over the new one. Reversed, x runs from 1 to 0 and
    // the new page's pieces gather over the old one.
    CAdvSurface& background = bReverse ? from : *m_pSource;
    CAdvSurface& pictures = bReverse ? *m_pSource : from;
    int ox = 0;
    int oy = 0;
    if (m_subType & kShake) {
        // Up to 9 pixels at x = 0, dying out as x nears 1. Only the background is shifted, not the
        // pieces.
        ox = static_cast<int>((ExplodeRand() % 10) * (1 - x));
        oy = static_cast<int>((ExplodeRand() % 10) * (1 - x));
    }
    const RECT page{0, 0, m_sourceWidth, m_sourceHeight};
    target.Blt(ox, oy, &background, &page, nullptr);
    for (const Piece& piece : m_pieces)
        BlitPiece(target, PieceQuad(piece, x, 0, 0), pictures, piece);
    *pChanged = page;
    return 1;
}

int CExplodeEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                     RECT* pChanged)
{
    if (!m_pSource)
        return 0;
    // An object gathers into place whether or not the reverse bit is set.
    const double y = 1 - progress;
    RECT all{};
    for (const Piece& piece : m_pieces) {
        const QUAD quad = PieceQuad(piece, y, pPosition->x, pPosition->y);
        BlitPiece(target, quad, *m_pSource, piece);
        RECT bounds = GetQuadBounds(quad);
        // The extra pixel also keeps bounds without width or height from being dropped, as
        // UnionRect ignores empty rectangles.
        ++bounds.right;
        ++bounds.bottom;
        UnionRect(&all, &all, &bounds);
    }
    const RECT whole{0, 0, m_targetWidth, m_targetHeight};
    IntersectRect(pChanged, &all, &whole);
    return 1;
}
