/*
 * Cuts an object into rectangles and works out where a path lies against it, so that a player can
 * send the pieces along the path. Initialize drives the work: it resolves the references, fits the
 * velocity curve to the duration, computes the offset and the object's size, and ends with
 * MakeBricks, which depends on that size. Shuffle is a separate step on the finished bricks. The
 * M7 record and the storage carry the same settings, and both leave out the brick size unless the
 * bricks form a grid.
 */
#include "AnimationEffectAction.h"

#include "Expression.h"

#include <Px8ImpExp/AnimationPathObject.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Px8SplitText.h>
#include <Px8ImpExp/Px8Variant.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

CAnimationEffectAction::CAnimationEffectAction()
{
    RebuildCurve();
}

void CAnimationEffectAction::RebuildCurve()
{
    m_curve.CreateVelocityCurve(m_settings.velocityType);
    // A placeholder until Initialize sets the evaluated duration. Any later rebuild puts 1000
    // back, so Initialize has to run again after a change of velocity type.
    m_curve.SetTotalTime(1000);
}

void CAnimationEffectAction::SetVelocityType(WORD type)
{
    m_settings.velocityType = type;
    RebuildCurve();
}

CReference* CAnimationEffectAction::GetObjReference()
{
    return GetSlotReference(m_object);
}

CReference* CAnimationEffectAction::GetAniPathReference()
{
    return GetSlotReference(m_path);
}

CExpression* CAnimationEffectAction::GetDurationExpression()
{
    const bool bNew = !m_duration.pExpression;
    CExpression* pDuration = GetSlotExpression(m_duration);
    if (bNew && pDuration)
        pDuration->SetConstInteger(1000);
    return pDuration;
}

void CAnimationEffectAction::Initialize()
{
    auto* pObjectRef = dynamic_cast<CReference*>(m_object.pObject);
    if (!pObjectRef)
        return;
    m_pObject = GetObjectFromRefWithVariableSupport(pObjectRef);
    if (!m_pObject)
        return;
    CPage* pPage = GetPage();
    if (!pPage || m_pObject->GetObjectList() != pPage->GetObjectList()) {
        m_pObject = nullptr;
        return;
    }
    auto* pPathRef = dynamic_cast<CReference*>(m_path.pObject);
    m_pPath =
        pPathRef
            ? dynamic_cast<CAnimationPathObject*>(GetObjectFromRefWithVariableSupport(pPathRef))
            : nullptr;
    // Without a path nothing can travel, so the object is let go as well and bricks from an
    // earlier call are dropped.
    if (!m_pPath) {
        DestroyAni();
        return;
    }
    long duration = 1000;
    // A missing expression counts as 1000. A result of 0 or -5 becomes 1, which keeps the total
    // time above zero and stops a negative number from turning huge in the cast to DWORD.
    if (m_duration.pExpression)
        duration = std::max(1L, m_duration.pExpression->Evaluate(this).GetInteger());
    m_curve.SetTotalTime(static_cast<DWORD>(duration));
    m_curve.BuildTiming();
    const RECT rect = m_pObject->GetObjectSurfaceRect();
    const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    m_offset = {0, 0};
    // The numbers differ from those of CAnimationAction, where 2 ends and 3 starts the path at the
    // object. With centre (50, 40), type 0 and a path end at (200, 40), the offset is (-150, 0).
    if (m_settings.type == 0) {
        const POINT end = m_pPath->GetPointAtTime(1);
        m_offset = {centre.x - end.x, centre.y - end.y};
    } else if (m_settings.type == 1) {
        const POINT start = m_pPath->GetPointAtTime(0);
        m_offset = {centre.x - start.x, centre.y - start.y};
    }
    // The grid in MakeBricks is laid out from m_size, so the size must be in place before that
    // call.
    m_size = {rect.right - rect.left, rect.bottom - rect.top};
    SetRectEmpty(&m_change);
    MakeBricks();
}

void CAnimationEffectAction::DestroyAni()
{
    m_pObject = nullptr;
    m_pPath = nullptr;
    m_bricks.clear();
}

void CAnimationEffectAction::MakeBricks()
{
    m_bricks.clear();
    if (m_settings.brickType != kGridBricks) {
        // Lines, words or characters of an object that splits its text.
        auto* pSplit = dynamic_cast<CPx8SplitText*>(m_pObject);
        const int count = pSplit ? pSplit->BrickCount(m_settings.brickType) : 0;
        if (count > 0) {
            // Zeroed: a kind the object does not know, or fewer bricks than it counted, leave
            // bricks unwritten.
            const size_t bytes = offsetof(SplitTextBricks, bricks) + sizeof(RECT) * count;
            // The header and its trailing array share one block: 3 bricks take the bytes in front
            // of the array plus 3 times sizeof(RECT).
            auto* pBricks = static_cast<SplitTextBricks*>(std::calloc(1, bytes));
            if (!pBricks)
                return;
            // Set before the call, since SplitText is given no other word of how many bricks there
            // is room for.
            pBricks->count = count;
            pSplit->SplitText(pBricks, m_settings.brickType);
            m_bricks.assign(pBricks->bricks, pBricks->bricks + count);
            std::free(pBricks);
            return;
        }
        // An object that cannot be split now (a turned headline answers 0) gets the grid.
        m_settings.brickType = kGridBricks;
        m_settings.brickWidth = 20;
        m_settings.brickHeight = 20;
    }
    // A stored brick size below a pixel would make no grid.
    const LONG w = static_cast<LONG>(std::max(1L, m_settings.brickWidth));
    const LONG h = static_cast<LONG>(std::max(1L, m_settings.brickHeight));
    // Counts the whole bricks that fit, but at least one: 105 by 50 with bricks of 20 by 20 gives
    // 5 columns and 2 rows, and an object 15 wide still gets one column.
    const LONG cols = std::max<LONG>(1, m_size.cx / w);
    const LONG rows = std::max<LONG>(1, m_size.cy / h);
    m_bricks.reserve(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    for (LONG r = 0; r < rows; ++r) {
        for (LONG c = 0; c < cols; ++c) {
            // The last column and row take up the remainder. In the 105 by 50 case column 4 runs
            // from 80 to 105 and row 1 from 20 to 50, so no strip of the object is left over.
            const LONG right = c + 1 == cols ? m_size.cx : (c + 1) * w;
            const LONG bottom = r + 1 == rows ? m_size.cy : (r + 1) * h;
            m_bricks.push_back(RECT{c * w, r * h, right, bottom});
        }
    }
}

void CAnimationEffectAction::Shuffle()
{
    const size_t n = m_bricks.size();
    // With no bricks the loop does not run, so there is no remainder by zero. The two indexes may
    // be equal, which changes nothing. MakeBricks builds the list anew, so shuffling has to come
    // after Initialize.
    for (size_t i = 0; i < n; ++i) {
        const size_t a = static_cast<size_t>(rand()) % n;
        const size_t b = static_cast<size_t>(rand()) % n;
        std::swap(m_bricks[a], m_bricks[b]);
    }
}

void CAnimationEffectAction::Destroy()
{
    DestroyAni();
    DeleteSlot(m_object);
    DeleteSlot(m_path);
    DeleteSlot(m_duration);
    CAction::Destroy();
}

int CAnimationEffectAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CReference* pObject = GetObjReference();
        CReference* pPath = GetAniPathReference();
        if (!pObject || !pPath || !GetDurationExpression())
            throw CHResultExcept(E_FAIL);
        out.Save(pObject);
        out.Save(pPath);
        out << m_settings.type << m_settings.velocityType;
        SaveSlotM7(out, m_duration);
        out << m_settings.brickDelay << static_cast<WORD>(m_settings.brickType);
        // The reader tells from the brick type just written whether two sizes follow, so this
        // condition must match the one in LoadM7Plug.
        if (m_settings.brickType == kGridBricks)
            out << static_cast<int>(m_settings.brickWidth)
                << static_cast<int>(m_settings.brickHeight);
        out << static_cast<BYTE>(m_settings.bShuffle) << static_cast<BYTE>(m_settings.bRotate);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CAnimationEffectAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    int result = 1;
    try {
        CJInStreamWrapper in(pStream);
        CReference* pObject = GetObjReference();
        CReference* pPath = GetAniPathReference();
        if (!pObject || !pPath || !GetDurationExpression())
            throw CHResultExcept(E_FAIL);
        in.Load(pObject);
        in.Load(pPath);
        in >> m_settings.type >> m_settings.velocityType;
        if (version >= 3) {
            LoadSlotM7(in, m_duration);
        } else {
            int duration = 0;
            in >> duration;
            GetDurationExpression()->SetConstInteger(duration);
        }
        // The record holds the brick type as a WORD and the sizes as int, so each is read into a
        // local of that type before it goes into the setting.
        WORD brickType = 0;
        in >> m_settings.brickDelay >> brickType;
        m_settings.brickType = brickType;
        if (brickType == kGridBricks) {
            int width = 0;
            int height = 0;
            in >> width;
            m_settings.brickWidth = width;
            in >> height;
            m_settings.brickHeight = height;
        }
        BYTE flag = 0;
        in >> flag;
        m_settings.bShuffle = flag != 0;
        // A version 1 record ends with the shuffle flag, and bRotate then keeps its present value.
        if (version >= 2) {
            in >> flag;
            m_settings.bRotate = flag != 0;
        }
    } catch (const CHResultExcept& e) {
        result = e.m_hr;
    }
    // Also reached after an exception, so the curve fits whatever velocity type was read by then.
    RebuildCurve();
    return result;
}

bool CAnimationEffectAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Object", GetObjReference(), bDeep);
    pStorage->SaveObjectRef("AniPath", GetAniPathReference(), bDeep);
    pStorage->SaveObjectRef("Duration", GetDurationExpression(), bDeep);
    pStorage->Save("Type", m_settings.type);
    pStorage->Save("VelocityType", m_settings.velocityType);
    pStorage->Save("Shuffle", m_settings.bShuffle);
    pStorage->Save("Rotate", m_settings.bRotate);
    pStorage->Save("BrickDelay", m_settings.brickDelay);
    pStorage->Save("BrickType", static_cast<LONG>(m_settings.brickType));
    if (m_settings.brickType == kGridBricks) {
        pStorage->Save("BrickWidth", static_cast<LONG>(m_settings.brickWidth));
        pStorage->Save("BrickHeight", static_cast<LONG>(m_settings.brickHeight));
    }
    return true;
}

bool CAnimationEffectAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    SetSlot(m_object, vault::FastCast<CReference>(pStorage->LoadObjectRef("Object")));
    SetSlot(m_path, vault::FastCast<CReference>(pStorage->LoadObjectRef("AniPath")));
    LoadSlot(pStorage, "Duration", m_duration);
    pStorage->Load("Type", m_settings.type);
    pStorage->Load("VelocityType", m_settings.velocityType);
    pStorage->Load("Shuffle", m_settings.bShuffle);
    pStorage->Load("Rotate", m_settings.bRotate);
    pStorage->Load("BrickDelay", m_settings.brickDelay);
    // Starts from the current value, so a Load that writes nothing leaves the setting alone. The
    // type has to come before the sizes, as it decides whether they are looked up.
    LONG value = m_settings.brickType;
    pStorage->Load("BrickType", value);
    m_settings.brickType = value;
    if (m_settings.brickType == kGridBricks) {
        value = m_settings.brickWidth;
        pStorage->Load("BrickWidth", value);
        m_settings.brickWidth = value;
        value = m_settings.brickHeight;
        pStorage->Load("BrickHeight", value);
        m_settings.brickHeight = value;
    }
    RebuildCurve();
    return true;
}
