#include "DrawObjectHolder.h"

#include "DisplayableObject.h"

void CDrawObjectHolder::AddToDrawList(CDisplayableObject* pObject, int nLayer)
{
    if (pObject)
        m_layers[nLayer].push_back(pObject);
}

void CDrawObjectHolder::Draw(DrawInfo& info)
{
    info.bSelection = false;
    info.nLayer = 0;
    for (const auto& [nLayer, objects] : m_layers) {
        for (CDisplayableObject* pObject : objects)
            pObject->Draw(info);
    }
    m_nFlags = 0;
}

void CDrawObjectHolder::UpdateList(CDisplayableObject* pRoot, bool bRecursive)
{
    m_layers.clear();
    if (pRoot)
        pRoot->AddToDrawList(this, bRecursive);
}
