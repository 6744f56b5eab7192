#pragma once

#include "states/StateSpellCheckManager.h"

/// The whole-map spelling check from the outline: a branch name with a misspelt word is
/// corrected in its row's name cell; other texts are checked as on the map.
class CStateSpellCheckManagerOutline : public CStateSpellCheckManager
{
public:
    bool CheckObject(CDisplayableObject* pObject) override;
};
