#pragma once

#include "EffectBase.h"

#include <Px8ImpExp/Geometry.h>

#include <px8impexp_export.h>

#include <vector>

/// The picture cut into random rectangles, each split into two triangles that fly away from
/// the centre while they spin and shrink or grow; reversed, they fly together.
class PX8IMPEXP_EXPORT CExplodeEffect : public CEffectBase
{
public:
    /// Sub-type bits beside the minimum piece size in bits 0-15.
    static constexpr DWORD kShake = 0x10000;
    static constexpr DWORD kGrow = 0x20000;
    static constexpr DWORD kRandomGrow = 0x40000;
    static constexpr DWORD kReverse = 0x80000;

    struct Piece
    {
        RECT texture;
        RECT rect;
        bool bUpperRight;
        POINT pivot;
        double spin[3];
        double growth;
        POINT travel;
    };

    CExplodeEffect() = default;

    static const char* _GetType() { return "ExplodeEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    /// Cuts the source afresh with rand(); a minimum piece size below 1 is taken as 1.
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

    const std::vector<Piece>& GetPieces() const { return m_pieces; }

private:
    void Cut(RECT rect, int minimum, std::vector<RECT>& cuts);
    Piece MakePiece(const RECT& rect, bool bUpperRight, POINT centre);
    /// The piece's quad at the progress, moved by its travel and the offset.
    QUAD PieceQuad(const Piece& piece, double progress, double ox, double oy) const;
    void BlitPiece(CAdvSurface& target, const QUAD& quad, CAdvSurface& picture, const Piece& piece);

    DWORD m_subType = 0;
    std::vector<Piece> m_pieces;
};
