#pragma once

#include "TextElement.h"

class CHyperTextObject;

/// A run that carries the clickable layout object of a hyperlink.
class PX8IMPEXP_EXPORT CHyperTextElement : public CTextElement
{
public:
    static const char* _GetType() { return "CHyperTextElement"; }

    /// Deletes the present object and takes this one.
    virtual void SetHyperTextObject(CHyperTextObject* pObject);

    /// Without its object the run is written as a plain text run, so its characters stay.
    void SaveM7(CJOutStreamWrapper& out) override;
    void LoadM7(CJInStreamWrapper& in, WORD version) override;
    BYTE GetKind() const override { return kKindHyperText; }

    /// The object is saved with the element when the save is deep.
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CHyperTextObject* GetHyperTextObject() const { return m_pObject; }
    /// The run's rectangle from the top-left of the first shown line, without the line's
    /// spacing; (-1, -1, -1, -1) outside a text.
    virtual RECT GetRect(const CTextLine* pFirstLine);
    /// Takes the object off the page.
    virtual void HideObject();

protected:
    void Destroy() override;

private:
    void DeleteObject();

    CHyperTextObject* m_pObject = nullptr;
};
