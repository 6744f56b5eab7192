#pragma once

#include <NdBase/Container.h>

#include <guiddef.h>

class CPersistentObject;

/// The layout object (and its click action) a map object stands for, kept on the map object.
class CPx8ObjectExportContainer : public CContainer
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Takes the ids of what is given; a null argument keeps its field.
    void Set(CPersistentObject* pObject, CPersistentObject* pAction);

    GUID m_object = GUID{};
    GUID m_action = GUID{};
};
