/*
 * Carries what actions have in common: the stream record around the data of the kind, the stored
 * properties, the lookup of referenced objects through variables, and the slots by which an action
 * owns expressions, references, effects and lists. Reading from a stream takes two steps: the kind
 * is peeked to make the right object, which then reads the whole record. A slot makes its object
 * on first use and keeps the id beside the pointer, so that deletion can ask the object table
 * whether the object is still there.
 */
#include "Action.h"

#include "ActionList.h"
#include "EventList.h"
#include "Expression.h"
#include "ObjectVariable.h"
#include "StartStopablePlug.h"

#include <Px8ImpExp/EffectBase.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxstr.h>
#include <oleauto.h>

#include <cstring>

namespace {

// {8959C580-D5C1-11CF-A799-444553540000}
const GUID CLSID_Action = {
    0x8959C580, 0xD5C1, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The kind that writes its own record with the null id and no data.
constexpr const char* kActionNullIdType = "MsgBoxAction";

/// Reads nothing, so that the stream passes over a whole record it cannot make sense of.
class CActionRecordSkipper : public CJPersist
{
public:
    GUID GetClassID() override { return GUID{}; }
    WORD GetVersion() override { return 0; }
    int LoadM7(CJInStream*, WORD) override { return 1; }
    int SaveM7(CJOutStream*) override { return 0; }
};

bool ActionIsThisObject(const char* pszName)
{
    return pszName && lstrcmpiA(pszName, "@ThisObject") == 0;
}

} // namespace

void CAction::SetDescription(const char* pszDescription)
{
    SetDirty();
    m_description = pszDescription ? pszDescription : "";
}

int CAction::Prepare(CPage* pPage, CPx8View* pView)
{
    // An action already in a pool keeps its name and pool. Otherwise the name is emptied before
    // the action enters the page's pool.
    if (!IsInNamePool()) {
        SetName("", FALSE);
        SetNamePool(pPage);
    }
    if (CEventList* pEvents = PeekEventList())
        pEvents->Prepare(pPage, pView);
    return 1;
}

int CAction::Start(CPx8View* pView)
{
    // CAction does not implement the player's interface itself. The cast asks whether the actual
    // kind adds it as a further base; Stop and Pause do the same.
    auto* pPlug = dynamic_cast<CStartStopablePlug*>(this);
    return pPlug ? pPlug->Start(pView) : 0;
}

int CAction::Stop(CPx8View* pView)
{
    auto* pPlug = dynamic_cast<CStartStopablePlug*>(this);
    return pPlug ? pPlug->Stop(pView) : 0;
}

int CAction::Pause(CPx8View* pView)
{
    auto* pPlug = dynamic_cast<CStartStopablePlug*>(this);
    return pPlug ? pPlug->Pause(pView) : 0;
}

CAction* CAction::GetAction()
{
    CPageElement* pOwner = CPageElement::GetOwner();
    return pOwner ? pOwner->GetAction() : this;
}

CActionList* CAction::GetActionList()
{
    return dynamic_cast<CActionList*>(CChild::GetOwner());
}

bool CAction::IsResource()
{
    // Looks two levels up: the list the action stands in, then the owner of that list. An action
    // in no list, or in a list that no page owns, gives false.
    CActionList* pList = GetActionList();
    return pList && dynamic_cast<CPage*>(pList->CChild::GetOwner()) != nullptr;
}

CLayoutObject* CAction::GetObjectFromRefWithVariableSupport(CReference* pRef)
{
    if (!pRef)
        return nullptr;
    // The id is tried first. The name counts only when the id finds nothing, or finds something
    // that is no layout object.
    if (CPOM* pPOM = pRef->GetPOM()) {
        if (auto* pObject = dynamic_cast<CLayoutObject*>(pPOM->GetObjectA(pRef->GetId())))
            return pObject;
    }
    CPage* pPage = GetPage();
    if (!pPage)
        return nullptr;
    const char* pszName = pRef->GetName();
    if (ActionIsThisObject(pszName))
        return CPageElement::GetObjectA();
    auto* pVariable = dynamic_cast<CObjectVariable*>(pPage->GetVariable(pszName));
    if (!pVariable)
        return nullptr;
    return dynamic_cast<CLayoutObject*>(pVariable->GetObjectA());
}

CNamedObject* CAction::GetNamedObjectFromRefWithVariableSupport(CReference* pRef)
{
    if (!pRef)
        return nullptr;
    // Here the reference resolves itself, and any named object will do. The fallback through a
    // variable below still gives layout objects only.
    if (pRef->GetPOM()) {
        if (CNamedObject* pObject = pRef->GetObjectA())
            return pObject;
    }
    CPage* pPage = GetPage();
    if (!pPage)
        return nullptr;
    const char* pszName = pRef->GetName();
    if (ActionIsThisObject(pszName))
        return CPageElement::GetObjectA();
    auto* pVariable = dynamic_cast<CObjectVariable*>(pPage->GetVariable(pszName));
    if (!pVariable)
        return nullptr;
    return dynamic_cast<CLayoutObject*>(pVariable->GetObjectA());
}

CAction* CAction::CreateM7Action(CJInStream* pStream, CPOM* pPOM)
{
    if (!pStream || !pPOM)
        return nullptr;
    GUID id = GUID{};
    // Peeking leaves the position at the start of the record, where the new action has to begin
    // reading.
    if (!pStream->PeekActionClassID(&id))
        return nullptr;
    auto* pFactory = dynamic_cast<CPx8Factory*>(pPOM->GetCreator());
    if (!pFactory)
        return nullptr;
    CString type = pFactory->GetTypeFromClsid(id);
    // The null id stands for a known kind when the factory has no type for it; without this step
    // such a record would be passed over as unknown.
    if (type.IsEmpty() && std::memcmp(&id, &GUID_NULL, sizeof(GUID)) == 0)
        type = kActionNullIdType;
    if (type.IsEmpty())
        return nullptr;
    CPersistentObject* pMade = pPOM->CreateObject(type.GetString(), CPOM::CreateObjectId());
    auto* pAction = dynamic_cast<CAction*>(pMade);
    // A registered type may make something other than an action. That object is deleted, since the
    // caller gets null and could not do it.
    if (!pAction && pMade)
        pMade->Delete();
    return pAction;
}

bool CAction::LoadM7ActionInto(CJInStreamWrapper& in, CPOM* pPOM, CActionList* pList)
{
    CAction* pAction = pList ? CreateM7Action(in.GetStream(), pPOM) : nullptr;
    // Also taken when there is no list to hold the action. The skipper moves the stream past the
    // record, so the caller can go on with the next one.
    if (!pAction) {
        CActionRecordSkipper skipper;
        return in.GetStream() && in.GetStream()->LoadObject(&skipper) > 0;
    }
    // The action joins its list before it reads, so it already has its place when LoadM7 asks for
    // the page.
    pList->AddLast(pAction);
    in.Load(pAction);
    return true;
}

GUID CAction::GetClassID()
{
    return CLSID_Action;
}

int CAction::LoadM7(CJInStream* pStream, WORD version)
{
    try {
        // The order is description, reserved number, data of the kind, name, events flag, events.
        // A record below version 2 ends after the data of the kind. SaveM7 must write the same
        // order.
        CJInStreamWrapper in(pStream);
        in >> m_description;
        unsigned int reserved = 0;
        in >> reserved;
        pStream->LoadObjectPlug(this);
        if (version >= 2) {
            CStringEx name;
            in >> name;
            // Straight into the name: the page's pool takes the action back below.
            SetNamePool(nullptr);
            SetName(name.c_str(), FALSE);
            unsigned char bHasEvents = 0;
            in >> bHasEvents;
            if (bHasEvents) {
                // The flag promises an event list at this position, so having nothing to read it
                // into fails the whole load.
                CEventList* pEvents = GetEventList(1);
                if (!pEvents)
                    throw CHResultExcept(E_FAIL);
                in.Load(pEvents);
            }
        }
        if (CPage* pPage = GetPage())
            SetNamePool(pPage);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CAction::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << m_description;
        // Fills the place of the number that LoadM7 reads and drops.
        out << static_cast<unsigned int>(0);
        // A kind without data of its own still writes its (empty) record.
        pStream->SaveObjectPlug(this);
        out << CStringEx(GetName());
        const bool bHasEvents = HasEvents();
        out << static_cast<unsigned char>(bHasEvents ? 1 : 0);
        if (bHasEvents)
            out.Save(PeekEventList());
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

void CAction::Destroy()
{
    // Three bases bring a Destroy of their own. Joining them here lets one call run all three, the
    // owner part first.
    COwner::Destroy();
    CChild::Destroy();
    CNamedObject::Destroy();
}

bool CAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CNamedObject::Save(pStorage, bDeep) || !CPersistentListElement::Save(pStorage, bDeep)
        || !CEventSource::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Description", m_description.c_str());
    pStorage->Save("CommentOut", static_cast<LONG>(m_bCommentOut));
    return true;
}

bool CAction::Load(CStorage* pStorage)
{
    // Must be asked before the base parts load, because they can change the owner.
    CPersistentList* pPlace = GetStandingList();
    if (!CNamedObject::Load(pStorage) || !CPersistentListElement::Load(pStorage)
        || !CEventSource::Load(pStorage))
        return false;
    // The events' part reads the owner too: an action standing in a list stays that list's.
    if (pPlace && CChild::GetOwner() != static_cast<COwner*>(pPlace))
        CChild::SetOwner(pPlace);
    CString text;
    if (pStorage->Load("Description", text))
        m_description = text.GetString();
    LONG value = 0;
    if (pStorage->Load("CommentOut", value))
        m_bCommentOut = value;
    return true;
}

CExpression* CAction::GetSlotExpression(ExpressionSlot& slot)
{
    if (!slot.pExpression && GetPOM()) {
        slot.pExpression = GetPOM()->CreateTypedObject<CExpression>("Expression");
        if (slot.pExpression) {
            // The id is noted while the expression surely exists; DeleteSlot cannot ask the
            // pointer for it later.
            slot.id = slot.pExpression->GetObjectId();
            slot.pExpression->SetConstString("");
        }
    }
    return slot.pExpression;
}

HRESULT CAction::GetSlotText(ExpressionSlot& slot, BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    CExpression* pExpression = GetSlotExpression(slot);
    // Without an expression the caller gets an empty text and S_OK, not an error. The caller frees
    // the BSTR.
    const CStringEx text = pExpression ? pExpression->GetExpressionAsString() : CStringEx();
    *pValue = SysAllocString(CA2W(text.c_str()));
    return S_OK;
}

HRESULT CAction::PutSlotText(ExpressionSlot& slot, BSTR value, bool bParse)
{
    CExpression* pExpression = GetSlotExpression(slot);
    if (!pExpression)
        return E_OUTOFMEMORY;
    SetDirty();
    // A null BSTR is handed on as null and is not turned into an empty text.
    if (!value)
        pExpression->SetExpression(nullptr);
    else
        pExpression->SetExpression(CString(CW2A(value)).GetString());
    if (bParse && pExpression->LazyUpdate(this) != 0)
        return E_FAIL;
    return S_OK;
}

void CAction::DeleteSlot(ExpressionSlot& slot)
{
    CExpression* pExpression = slot.pExpression;
    // The slot is emptied before the deletion, so a second call finds nothing to delete.
    slot.pExpression = nullptr;
    if (!pExpression)
        return;
    CPOM* pPOM = GetPOM();
    // Compared through the object the table still holds: converting the slot's pointer would
    // read an expression that another action naming it (a stream may give two one) deleted.
    if (!pPOM || vault::FastCast<CExpression>(pPOM->GetObjectA(slot.id)) == pExpression)
        pExpression->Delete();
}

void CAction::SaveSlot(CStorage* pStorage, const char* pszName, ExpressionSlot& slot, bool bDeep)
{
    pStorage->SaveObjectRef(pszName, GetSlotExpression(slot), bDeep);
}

void CAction::LoadSlot(CStorage* pStorage, const char* pszName, ExpressionSlot& slot)
{
    auto* pExpression = vault::FastCast<CExpression>(pStorage->LoadObjectRef(pszName));
    // The slot may already hold the loaded expression. Going on would delete it and then store the
    // dead pointer.
    if (pExpression == slot.pExpression)
        return;
    DeleteSlot(slot);
    slot.pExpression = pExpression;
    slot.id = pExpression ? pExpression->GetObjectId() : GUID{};
}

void CAction::SaveSlotM7(CJOutStreamWrapper& out, ExpressionSlot& slot)
{
    CExpression* pExpression = GetSlotExpression(slot);
    if (!pExpression)
        throw CHResultExcept(E_FAIL);
    // The result is not used: an expression that does not parse is still passed on to be saved.
    pExpression->LazyUpdate(this);
    out.Save(pExpression);
}

void CAction::LoadSlotM7(CJInStreamWrapper& in, ExpressionSlot& slot)
{
    CExpression* pExpression = GetSlotExpression(slot);
    if (!pExpression)
        throw CHResultExcept(E_FAIL);
    // A failed expression record is skipped whole by its length.
    in.GetStream()->LoadObject(pExpression);
}

CPersistentObject* CAction::GetSlotObject(ObjectSlot& slot, const char* pszType)
{
    // The type matters only while the slot is empty. An object already there is returned whatever
    // its type, and callers cast it.
    if (!slot.pObject && GetPOM()) {
        slot.pObject = GetPOM()->CreateObject(pszType, ID_NULL_OBJECT);
        slot.id = slot.pObject ? slot.pObject->GetObjectId() : GUID{};
    }
    return slot.pObject;
}

CReference* CAction::GetSlotReference(ObjectSlot& slot)
{
    auto* pRef = dynamic_cast<CReference*>(GetSlotObject(slot, "Reference"));
    // The pool is set once. If the action has no page yet, the reference stays without a pool and
    // a later call tries again.
    if (pRef && !pRef->GetNamePool()) {
        if (CPage* pPage = GetPage())
            pRef->SetNamePool(pPage);
    }
    return pRef;
}

void CAction::DeleteSlot(ObjectSlot& slot)
{
    CPersistentObject* pObject = slot.pObject;
    slot.pObject = nullptr;
    if (!pObject)
        return;
    CPOM* pPOM = GetPOM();
    // When the table no longer holds this object under the id, it is already gone, and emptying
    // the slot is enough.
    if (!pPOM || pPOM->GetObjectA(slot.id) == pObject)
        pObject->Delete();
}

void CAction::SetSlot(ObjectSlot& slot, CPersistentObject* pObject)
{
    // Setting the object already held must not reach DeleteSlot, which would delete it.
    if (pObject == slot.pObject)
        return;
    DeleteSlot(slot);
    slot.pObject = pObject;
    slot.id = pObject ? pObject->GetObjectId() : GUID{};
}

CEffectBase* CAction::GetSlotEffect(ObjectSlot& slot)
{
    // Noted before GetSlotObject fills the slot, so that only an effect made by this call is given
    // its owner here.
    const bool bNew = !slot.pObject;
    auto* pEffect = dynamic_cast<CEffectBase*>(GetSlotObject(slot, "NormalEffect"));
    if (bNew && pEffect)
        pEffect->SetOwner(this);
    return pEffect;
}

bool CAction::LoadSlotEffectM7(CJInStreamWrapper& in, ObjectSlot& slot)
{
    GUID id = GUID{};
    in.PeekClassID(&id);
    auto* pFactory = GetPOM() ? dynamic_cast<CPx8Factory*>(GetPOM()->GetCreator()) : nullptr;
    const CString type = pFactory ? pFactory->GetTypeFromClsid(id) : CString();
    // An unknown kind returns before the slot is touched: the old effect stays, and the caller
    // still has to deal with the record.
    if (type.IsEmpty())
        return false;
    // GetSlotObject makes an object only in an empty slot, so the old effect has to go first.
    SetSlot(slot, nullptr);
    auto* pEffect = dynamic_cast<CEffectBase*>(GetSlotObject(slot, type.GetString()));
    // The type was known but is no effect. What was made is deleted, and since the old effect is
    // gone too, the slot ends empty.
    if (!pEffect) {
        DeleteSlot(slot);
        return false;
    }
    pEffect->SetOwner(this);
    in.Load(pEffect);
    return true;
}

void CAction::LoadSlotEffect(CStorage* pStorage, const char* pszName, ObjectSlot& slot)
{
    auto* pEffect = vault::FastCast<CEffectBase>(pStorage->LoadObjectRef(pszName));
    // An effect with no owner yet is accepted and becomes this action's below. One held elsewhere
    // is dropped, as two owners would both delete it.
    if (pEffect && pEffect->GetOwner() && pEffect->GetOwner() != static_cast<COwner*>(this))
        pEffect = nullptr;
    SetSlot(slot, pEffect);
    if (pEffect)
        pEffect->SetOwner(this);
}

CActionList* CAction::GetSlotList(ObjectSlot& slot)
{
    const bool bNew = !slot.pObject;
    auto* pList = dynamic_cast<CActionList*>(GetSlotObject(slot, "ActionList"));
    if (bNew && pList)
        pList->SetOwner(this);
    return pList;
}

void CAction::LoadSlotList(CStorage* pStorage, const char* pszName, ObjectSlot& slot)
{
    auto* pList = vault::FastCast<CActionList>(pStorage->LoadObjectRef(pszName));
    if (pList && CChild::IsStoredUnderOtherOwner(pStorage, pList, this))
        pList = nullptr;
    // A refused or missing list arrives here as null, which empties the slot and deletes the list
    // held before.
    SetSlot(slot, pList);
}

bool CAction::ForgetSlotChild(ObjectSlot& slot, CChild* pChild)
{
    // CChild and CPersistentObject are separate bases, so the child is cast before the pointers
    // are compared.
    if (!pChild || !slot.pObject || dynamic_cast<CPersistentObject*>(pChild) != slot.pObject)
        return false;
    // The object is let go without being deleted. The id may stay behind, since DeleteSlot does
    // nothing once the pointer is null.
    slot.pObject = nullptr;
    return true;
}
