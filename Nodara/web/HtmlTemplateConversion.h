#pragma once

#include <Vault/Factory.h>

class CHtmlPageGenerator;
class CPageDefinitionGenerator;
class CPOM;
class CStorageManager;

/// Re-creates a stored template as the web export's page model: the template's object table
/// makes the HTML page classes while the clone is taken, and gets its own creator back when
/// this object goes, on every path.
class CHtmlTemplateConversion
{
public:
    CHtmlTemplateConversion();
    ~CHtmlTemplateConversion();
    CHtmlTemplateConversion(const CHtmlTemplateConversion&) = delete;
    CHtmlTemplateConversion& operator=(const CHtmlTemplateConversion&) = delete;

    /// Registers the web export's page classes under the template's type names, and the
    /// program's file handle under "CFileHandle".
    static void RegisterHtmlExportClasses(CFactory& factory);
    /// The first "CPageDefinitionGenerator" of the storage, or null when it has none or the
    /// object is of another kind.
    static CPageDefinitionGenerator* FindGenerator(CStorageManager* pStorage);
    /// Clones `pRoot` within its own table; null when the clone is not an HTML page generator.
    static CHtmlPageGenerator* CloneAsHtmlPageGenerator(CPageDefinitionGenerator* pRoot);

    /// The generator of `pStorage` cloned into HTML page classes; null when the storage holds
    /// no generator. The table keeps the export classes as its creator until Restore or the
    /// end of this object. The clone lives in the template's table, which owns it.
    CHtmlPageGenerator* Convert(CStorageManager* pStorage);
    /// Puts the table's own creator back; nothing when it is back already.
    void Restore();

private:
    CFactory m_factory;
    CPOM* m_pTable = nullptr;
    CCreator* m_pSavedCreator = nullptr;
};
