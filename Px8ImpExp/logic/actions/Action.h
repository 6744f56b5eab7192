#pragma once

#include "EventSource.h"
#include "StartStopable.h"

#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/NamedObject.h>
#include <Px8ImpExp/PersistentListElement.h>
#include <Px8ImpExp/Px8ComObject.h>
#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>
#include <windows.h>

class CActionList;
class CEffectBase;
class CExpression;
class CJOutStreamWrapper;
class CStorage;
class CJInStream;
class CJInStreamWrapper;
class CLayoutObject;
class CPOM;
class CPage;
class CPx8View;
class CReference;

/// Base of every action: a step a presentation takes when an event fires. Actions are data
/// here; a player runs them. The record of every action wraps the record of its kind.
class PX8IMPEXP_EXPORT CAction : public CPx8ComObject,
                                 public CNamedObject,
                                 public CPersistentListElement,
                                 public CStartStopable,
                                 public CEventSource,
                                 public CJPersist
{
public:
    CAction() = default;

    virtual void FinalRelease() {}
    /// Takes the page's name pool when the action has none, and prepares its own events.
    virtual int Prepare(CPage* pPage, CPx8View* pView);
    virtual int UnPrepare(CPage*, CPx8View*) { return TRUE; }
    /// The layout object the reference finds, else "@ThisObject" or an object variable of the
    /// reference's name; null on every miss.
    virtual CLayoutObject* GetObjectFromRefWithVariableSupport(CReference* pRef);
    /// As above, but the reference may find any named object.
    virtual CNamedObject* GetNamedObjectFromRefWithVariableSupport(CReference* pRef);

    /// Forwarded to the player's interface when the action has one; 0 otherwise.
    int Start(CPx8View* pView) override;
    int Stop(CPx8View* pView) override;
    int Pause(CPx8View* pView) override;

    /// The owner's answer, or the action itself at the top of an action chain.
    CAction* GetAction() override;

    CActionList* GetActionList();
    /// Whether the action stands in a page's resource list.
    bool IsResource();
    int IsCommentedOut() const { return m_bCommentOut; }
    void SetCommentOut(int bCommentOut) { m_bCommentOut = bCommentOut; }
    const CStringEx& GetDescription() const { return m_description; }
    void SetDescription(const char* pszDescription);

    /// A new action of the kind the record at the stream's position names; null when no
    /// kind is registered under its id. The stream does not move.
    static CAction* CreateM7Action(CJInStream* pStream, CPOM* pPOM);
    /// Reads the action record at the position onto the end of the list. A record of a kind
    /// not known is passed over whole; false when it cannot be.
    static bool LoadM7ActionInto(CJInStreamWrapper& in, CPOM* pPOM, CActionList* pList);

    GUID GetClassID() override;
    WORD GetVersion() override { return 2; }
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    void DeleteAllChildren() override { CEventSource::DeleteAllChildren(); }
    bool RemoveChild(CChild* pChild) override { return CEventSource::RemoveChild(pChild); }

    /// Name, list links, events, then "Description" and "CommentOut".
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    /// An expression the action owns, with the id it was made or read under: a table being
    /// cleared may have deleted it first.
    struct ExpressionSlot
    {
        CExpression* pExpression = nullptr;
        GUID id = GUID{};
    };

    void Destroy() override;

    /// The slot's expression, made on first use as the empty text constant.
    CExpression* GetSlotExpression(ExpressionSlot& slot);
    /// The expression's text as a new BSTR.
    HRESULT GetSlotText(ExpressionSlot& slot, BSTR* pValue);
    /// Sets the text from the BSTR; with bParse, parses it on the action and answers E_FAIL
    /// when it does not parse (the text stays).
    HRESULT PutSlotText(ExpressionSlot& slot, BSTR value, bool bParse);
    /// Deletes the expression unless a clearing table already took it.
    void DeleteSlot(ExpressionSlot& slot);
    /// An object reference, made first when missing.
    void SaveSlot(CStorage* pStorage, const char* pszName, ExpressionSlot& slot, bool bDeep);
    /// An absent reference, or one to no expression, leaves the slot empty.
    void LoadSlot(CStorage* pStorage, const char* pszName, ExpressionSlot& slot);
    /// The expression's record, parsed on the action first so that a text written but not yet
    /// used is kept.
    void SaveSlotM7(CJOutStreamWrapper& out, ExpressionSlot& slot);
    /// A record that does not read leaves the expression without a tree; the rest reads on.
    void LoadSlotM7(CJInStreamWrapper& in, ExpressionSlot& slot);

    /// Another object the action owns through the table: a reference or an effect.
    struct ObjectSlot
    {
        CPersistentObject* pObject = nullptr;
        GUID id = GUID{};
    };
    /// The slot's object, made on first use as the type; null when it cannot be.
    CPersistentObject* GetSlotObject(ObjectSlot& slot, const char* pszType);
    /// The slot's reference, made on first use, naming its object among the page's.
    CReference* GetSlotReference(ObjectSlot& slot);
    /// Deletes the object unless a clearing table already took it.
    void DeleteSlot(ObjectSlot& slot);
    /// Takes the object (null empties the slot), deleting the one held before.
    void SetSlot(ObjectSlot& slot, CPersistentObject* pObject);
    /// The transition effect, made on first use as the plain one and owned by the action.
    CEffectBase* GetSlotEffect(ObjectSlot& slot);
    /// Replaces the effect with one made from the record at the position; false when the
    /// record's kind is not known.
    bool LoadSlotEffectM7(CJInStreamWrapper& in, ObjectSlot& slot);
    /// A stored effect another owner holds is not taken.
    void LoadSlotEffect(CStorage* pStorage, const char* pszName, ObjectSlot& slot);
    /// A nested action list, made on first use and owned by the action.
    CActionList* GetSlotList(ObjectSlot& slot);
    /// A stored list the stream gives another owner is not taken.
    void LoadSlotList(CStorage* pStorage, const char* pszName, ObjectSlot& slot);
    /// Forgets the slot's object when it is the child; whether it was.
    static bool ForgetSlotChild(ObjectSlot& slot, CChild* pChild);

private:
    CStringEx m_description;
    int m_bCommentOut = 0;
};
