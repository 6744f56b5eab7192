/*
 * Declares an e-mail as four expression slots and a dialog switch. The getters, the scripting
 * property and both storage formats work on the same slots, so a receiver set by a script is also
 * the one that gets saved.
 */
#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Writes an e-mail: receiver, subject, text and attachment, shown in a dialog or not.
class PX8IMPEXP_EXPORT CEmailAction : public CAction
{
public:
    CEmailAction() = default;

    BEGIN_COM_MAP(CEmailAction)
    END_COM_MAP()

    static const char* _GetType() { return "EmailAction"; }

    virtual CExpression* GetToExpression() { return GetSlotExpression(m_to); }
    virtual CExpression* GetSubjectExpression() { return GetSlotExpression(m_subject); }
    virtual CExpression* GetTextExpression() { return GetSlotExpression(m_text); }
    virtual CExpression* GetAttachmentExpression() { return GetSlotExpression(m_attachment); }
    int GetShowDialog() const { return m_bShowDialog; }

    // The scripting property; the text is taken without parsing.
    STDMETHOD(get_To)(BSTR* pValue) { return GetSlotText(m_to, pValue); }
    STDMETHOD(put_To)(BSTR value) { return PutSlotText(m_to, value, false); }

    GUID GetClassIDM7Plug() override;
    // Version 2 is the form with an attachment. A further change to the record needs a higher
    // number here and a matching branch in LoadM7Plug.
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    // The slots are emptied before the base cleanup; a new slot has to join this list as well.
    void Destroy() override
    {
        for (ExpressionSlot* pSlot : {&m_to, &m_subject, &m_text, &m_attachment})
            DeleteSlot(*pSlot);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_to;
    ExpressionSlot m_subject;
    ExpressionSlot m_text;
    ExpressionSlot m_attachment;
    // An int, not a bool: storage keeps it as a LONG, the stream as one byte.
    int m_bShowDialog = 1;
};
