#pragma once

#include <NdBase/DisplayableObject.h>
#include <NdBase/DrawingEngine.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>
#include <Vault/UndoManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace mapcore_test {

/// What the engine did, in order, as short texts ("late A", "clip 0,0,10,10").
using EventLog = std::vector<std::string>;

/// A displayable object whose region is its bounds and that logs the engine's calls.
class CTestShape : public CDisplayableObject
{
public:
    void UpdateRegion() override
    {
        Gdiplus::Region region(m_boundingRect.GetRect());
        SetLocalRegion(&region);
        Log("region");
        if (m_bFailOnRegion)
            throw std::runtime_error("no region for " + m_name);
        for (CDisplayableObject* pOther : m_removeOnRegion)
            m_pGraphicEngine->RemoveDirtyObject(pOther);
    }
    void LateUpdate() override
    {
        Log("late");
        if (m_pOnLateUpdate && m_pGraphicEngine)
            m_pGraphicEngine->MakeDirty(m_pOnLateUpdate, 4);
    }
    void Update(DirtyType type) override
    {
        if (m_pLog && m_pGraphicEngine)
            Log("update " + std::to_string(type));
        CDisplayableObject::Update(type);
    }

    EventLog* m_pLog = nullptr;
    std::string m_name;
    CDisplayableObject* m_pOnLateUpdate = nullptr;     // reported with bit 4 from LateUpdate
    std::vector<CDisplayableObject*> m_removeOnRegion; // taken off the dirty list by UpdateRegion
    bool m_bFailOnRegion = false;                      // UpdateRegion throws

private:
    void Log(const std::string& event)
    {
        if (m_pLog)
            m_pLog->push_back(event + " " + m_name);
    }
};

/// A second displayable type, for lists grouped by type.
class CTestMarker : public CTestShape
{
};

/// An engine that records what would be repainted instead of needing the program's buffers.
class CRecordingEngine : public CDrawingEngine
{
public:
    HWND GetMainWindowHandle() override { return nullptr; }
    void ResetClippingRegion() override
    {
        ++m_nResets;
        if (m_pLog)
            m_pLog->push_back("reset clip");
    }
    void SetClippingRegion(Gdiplus::Rect* pRect, Gdiplus::CombineMode mode) override
    {
        if (m_pLog && pRect)
            m_pLog->push_back("clip " + std::to_string(pRect->X) + "," + std::to_string(pRect->Y)
                              + "," + std::to_string(pRect->Width) + ","
                              + std::to_string(pRect->Height)
                              + (mode == Gdiplus::CombineModeUnion ? " union" : ""));
    }
    using CDrawingEngine::SetClippingRegion;

    int m_nResets = 0;
    EventLog* m_pLog = nullptr;
};

/// A factory that knows the map core's classes.
class CMapCoreFactory : public CFactory
{
public:
    CMapCoreFactory()
    {
        RegisterFactoryClass<CTestShape>("CTestShape");
        RegisterFactoryClass<CTestMarker>("CTestMarker");
    }
};

/// A map table with undo and an engine; nodes made here are attached to the engine.
class MapCoreFixture : public ::testing::Test
{
protected:
    void SetUp() override { m_table.EnableUndo(true); }

    template <class T> T* Make(const char* pszType = nullptr)
    {
        T* pObject = m_table.CreateTypedObject<T>(pszType);
        if (pObject)
            pObject->SetGraphicEngine(&m_engine);
        return pObject;
    }
    CTestShape* Shape(const char* pszName, Gdiplus::Rect bounds = Gdiplus::Rect(0, 0, 10, 10))
    {
        CTestShape* pShape = Make<CTestShape>("CTestShape");
        pShape->m_name = pszName;
        pShape->Create(bounds);
        return pShape;
    }
    /// Commits the changes so far, so that the next change is recorded from here.
    void Commit(const char* pszDescription = "step")
    {
        m_table.SaveState(pszDescription);
        CPersistentObjectList objects;
        m_table.GetAllObjects(objects);
        for (CPersistentObject* pObject : objects)
            pObject->ClearDirty();
        m_engine.GetDirtyList().clear();
    }

    /// The objects of this table saved into a stream and loaded into a fresh table.
    bool RoundTrip(CPOM& target)
    {
        CBinStorageManager source(&m_table);
        CPersistentObjectList objects;
        m_table.GetAllObjects(objects);
        for (CPersistentObject* pObject : objects)
            pObject->Save(source.CreateStorage(pObject), false);
        void* pData = nullptr;
        LONG nLength = 0;
        if (!source.Save(pData, nLength))
            return false;
        CBinStorageManager loader(&target);
        const bool bLoaded = loader.Load(pData, nLength, false);
        std::free(pData);
        return bLoaded;
    }

    CMapCoreFactory m_factory;
    CRecordingEngine m_engine; // outlives the table, whose objects leave its dirty list
    CUndoManager m_table{&m_factory};
};

} // namespace mapcore_test
