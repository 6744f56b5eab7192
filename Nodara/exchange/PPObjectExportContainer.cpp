/*
 * Keeps the rectangle of a slide shape as four numbers, filled from a shape by Capture and carried
 * through storage under the keys "Left", "Top", "Width" and "Height".
 */
#include "exchange/PPObjectExportContainer.h"

#include <Vault/Storage.h>

#include <msppt.h>

bool CPPObjectExportContainer::Save(CStorage* pStorage, bool bDeep)
{
    // The base part goes first; if it fails, none of the four values is written.
    if (!CContainer::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Left", m_left);
    pStorage->Save("Top", m_top);
    pStorage->Save("Width", m_width);
    pStorage->Save("Height", m_height);
    return true;
}

bool CPPObjectExportContainer::Load(CStorage* pStorage)
{
    if (!CContainer::Load(pStorage))
        return false;
    pStorage->Load("Left", m_left);
    pStorage->Load("Top", m_top);
    pStorage->Load("Width", m_width);
    pStorage->Load("Height", m_height);
    return true;
}

void CPPObjectExportContainer::Capture(PowerPoint::Shape* pShape)
{
    if (!pShape)
        return;
    pShape->get_Width(&m_width);
    pShape->get_Height(&m_height);
    pShape->get_Left(&m_left);
    pShape->get_Top(&m_top);
}
