#pragma once

// Test doubles of the time types and a save-and-load round trip, shared by the tests of the
// time and project classes.

#include <NdBase/PmEngine.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TimeDaily.h>
#include <NdBase/TimeStd.h>
#include <NdBase/TimeType.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace timetypes_test {

/// A fresh folder of this process below the system's temporary folder.
inline std::string MakeTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ndtimetypes-XXXXXX").string();
    const char* pszFolder = mkdtemp(pattern.data());
    return pszFolder ? std::string(pszFolder) : std::string();
}

inline std::string WriteFile(const std::string& folder, const char* pszName, const char* pszText)
{
    const std::string path = folder + "/" + pszName;
    std::ofstream(path) << pszText;
    return path;
}

/// Where the build installs the program's data: NODARA_BIN_DIR, else bin/ beside tests/.
inline std::string BinFolder()
{
    if (const char* pszBin = std::getenv("NODARA_BIN_DIR"))
        return pszBin;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "bin").string();
}

/// A calendar time type reading the section "Date", with the built-in formats of a date type.
class CTestDateType : public CTimeType
{
public:
    CTestDateType()
    {
        m_pTimeValue = new CTimeStd(0.0);
        m_dMax = 94638844799.0;
        m_Formats = {"%Y", "%m %Y", "%m %d - %Y"};
    }
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Date"; }
    CString GetDescription() override { return "dates"; }
};

/// Elapsed days and time of day, section "Daily".
class CTestDailyType : public CTimeType
{
public:
    CTestDailyType()
    {
        m_pTimeValue = new CTimeDaily(0.0);
        m_Formats = {"%D", "%D, %H", "%D, %H:%M", "%D, %H:%M:%S"};
    }
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Daily"; }
    CString GetDescription() override { return "days"; }
};

/// A time type without a time value object.
class CTestEmptyType : public CTimeType
{
public:
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "PreHistoric"; }
    CString GetDescription() override { return "none"; }
};

/// A time type that is at the same time the map's project, as task-management maps have it.
class CTestProjectType : public CProjectBase, public CTestDateType
{
public:
    void InitializeTimeInfo(CTimeInfo*) override {}
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        return CProjectBase::Save(pStorage, bDeep) && CTestDateType::Save(pStorage, bDeep);
    }
    bool Load(CStorage* pStorage) override
    {
        return CProjectBase::Load(pStorage) && CTestDateType::Load(pStorage);
    }

protected:
    // Both owners let go: the calendar's days go with the project, and the document forgets
    // its time type.
    void Destroy() override
    {
        CProjectBase::Destroy();
        CTestDateType::Destroy();
    }
};

/// An object table that is a planning engine, so that plan changes can be seen.
class CPlanningTable : public CPOM, public CPmEngine
{
public:
    explicit CPlanningTable(CCreator* pCreator)
        : CPOM(pCreator)
    {}
    bool NeedsUpdate() const { return m_bNeedUpdate; }
    void Planned() { m_bNeedUpdate = false; }
};

/// Saves what `save` writes into a binary stream and loads it into `target`.
inline bool RoundTrip(CPOM& source, CPOM& target,
                      const std::function<void(CBinStorageManager&)>& save)
{
    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager manager(&source);
        save(manager);
        if (!manager.Save(pData, nLength))
            return false;
    }
    CBinStorageManager loader(&target);
    const bool bLoaded = loader.Load(pData, nLength, false);
    std::free(pData);
    return bLoaded;
}

} // namespace timetypes_test
