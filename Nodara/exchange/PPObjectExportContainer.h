#pragma once

#include <NdBase/Container.h>

namespace PowerPoint {
struct Shape;
}

/// Where an object sat on its slide, in points: the PowerPoint import keeps it so that the next
/// export puts the object back there. A width of 0 means no stored place.
class CPPObjectExportContainer : public CContainer
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Takes the shape's place.
    virtual void Capture(PowerPoint::Shape* pShape);

    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
};
