/*
 * Picks another effect by name when a run starts and lets it do the drawing. Init creates the
 * chosen effect through the POM and initialises it, and the frame calls are then handed on with
 * their arguments unchanged. The chosen effect is owned here until ReleaseChosen, which the
 * destructor, DestroyEffect and the next Init all call. Without a chosen effect the frame calls
 * return 0.
 */
#include "RandomEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Vault/POM.h>

#include <cstdlib>

namespace {

// {1FEFAEE2-807B-11D2-A9DE-080009AB3411}
const GUID kRandomEffectClassId = {
    0x1FEFAEE2, 0x807B, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CRandomEffect::GetClassID()
{
    return kRandomEffectClassId;
}

CRandomEffect::~CRandomEffect()
{
    ReleaseChosen();
}

const char* CRandomEffect::ChoiceFor(int value, bool bPage)
{
    static const char* const kPage[5] = {"ZoomFlipEffect", "PanInOutEffect", "WaveEffect",
                                         "PageFlipEffect", "FadeEffect"};
    static const char* const kObject[5] = {"ZoomEffect", "SpiralZoomEffect", "RollEffect",
                                           "ShapeZoomEffect", "FadeEffect"};
    // Brings negative values into 0 to 4 as well: -1 % 5 is -1, and adding 5 gives index 4.
    const int index = ((value % 5) + 5) % 5;
    return bPage ? kPage[index] : kObject[index];
}

void CRandomEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = 0;
}

// The effect is ended before it is deleted. Clearing the pointer makes a second call harmless,
// which matters because DestroyEffect is usually followed by the destructor.
void CRandomEffect::ReleaseChosen()
{
    if (m_pChosen) {
        m_pChosen->DestroyEffect();
        m_pChosen->Delete();
    }
    m_pChosen = nullptr;
}

int CRandomEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    // The previous run may have ended without DestroyEffect: its effect ends here.
    ReleaseChosen();
    // Bit 0 of the mode selects the list for page changes; without it the list for objects is
    // used.
    const char* pszType = ChoiceFor(std::rand() % 5, (mode & 1) != 0);
    CPOM* pPOM = GetPOM();
    m_pChosen = pPOM ? pPOM->CreateTypedObject<CEffectBase>(pszType, ID_NULL_OBJECT) : nullptr;
    if (!m_pChosen)
        return 0;
    return m_pChosen->Init(target, source, mode);
}

void CRandomEffect::DestroyEffect()
{
    ReleaseChosen();
}

int CRandomEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                  RECT* pChanged)
{
    return m_pChosen ? m_pChosen->EffectShowPage(target, from, progress, pChanged) : 0;
}

int CRandomEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                    RECT* pChanged)
{
    return m_pChosen ? m_pChosen->EffectShowObject(target, pPosition, progress, pChanged) : 0;
}

int CRandomEffect::EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                                    RECT* pChanged)
{
    return m_pChosen ? m_pChosen->EffectHideObject(target, pPosition, progress, pChanged) : 0;
}
