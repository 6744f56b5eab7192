/*
 * Runs the import through a local CMSProject, with the job itself as progress receiver, and turns
 * a _com_error into m_bFailed and false.
 */
#include "tasks/MSProjectImportJob.h"

#include "tasks/MSProject.h"

#include <comdef.h>

#include <utility>

CMSProjectImportJob::CMSProjectImportJob(CMindMapDoc* pDocument, CString path)
    : CMapImportJob(pDocument)
    , m_path(std::move(path))
{}

bool CMSProjectImportJob::Import()
{
    try {
        CMSProject project;
        return project.Import(*m_pDocument, m_path, this) != 0;
    } catch (const _com_error&) {
        m_bFailed = true;
        return false;
    }
}
