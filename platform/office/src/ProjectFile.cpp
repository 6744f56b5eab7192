#include "ProjectFile.h"

#include <msproject.h>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::office {

namespace {

const char kProjectFileNamespace[] = "http://schemas.microsoft.com/project";

} // namespace

ProjectFile::ProjectFile(_xmlDoc* pDocument)
    : m_pDocument(pDocument)
{}

ProjectFile::~ProjectFile()
{
    xmlFreeDoc(m_pDocument);
}

std::unique_ptr<ProjectFile> ProjectFile::Parse(const char* data, size_t size)
{
    if (!data || size > static_cast<size_t>(INT32_MAX))
        return nullptr;
    // No entity substitution, no DTD loading, no network: a file is data, never a fetch.
    xmlDocPtr pDocument = xmlReadMemory(data, static_cast<int>(size), nullptr, nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!pDocument)
        return nullptr;
    const xmlNode* pRoot = xmlDocGetRootElement(pDocument);
    const bool isProject = pRoot && xmlStrEqual(pRoot->name, BAD_CAST "Project") && pRoot->ns
                           && xmlStrEqual(pRoot->ns->href, BAD_CAST kProjectFileNamespace);
    if (!isProject) {
        xmlFreeDoc(pDocument);
        return nullptr;
    }
    return std::unique_ptr<ProjectFile>(new ProjectFile(pDocument));
}

std::unique_ptr<ProjectFile> ProjectFile::Read(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "The file " + path + " could not be opened.";
        return nullptr;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<ProjectFile> pFile = Parse(data.data(), data.size());
    if (!pFile) {
        error = "The file " + path + " is not a project file this application can read.";
        return nullptr;
    }
    pFile->m_fullName = FullPath(path);
    return pFile;
}

std::string ProjectFile::SetName(const std::string& name)
{
    for (xmlNode* pChild = xmlDocGetRootElement(m_pDocument)->children; pChild;
         pChild = pChild->next) {
        if (pChild->type != XML_ELEMENT_NODE || !xmlStrEqual(pChild->name, BAD_CAST "Name"))
            continue;
        xmlChar* pOld = xmlNodeGetContent(pChild);
        std::string old = pOld ? reinterpret_cast<const char*>(pOld) : "";
        xmlFree(pOld);
        xmlChar* pEscaped = xmlEncodeSpecialChars(m_pDocument, BAD_CAST name.c_str());
        xmlNodeSetContent(pChild, pEscaped);
        xmlFree(pEscaped);
        return old;
    }
    return {};
}

bool ProjectFile::Write(const std::string& path, std::string& error) const
{
    xmlChar* pText = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_pDocument, &pText, &size, "UTF-8", 1);
    if (!pText) {
        error = "The project could not be written.";
        return false;
    }
    const std::string temporary = path + ".~tmp";
    bool written = false;
    if (FILE* pOut = std::fopen(temporary.c_str(), "wb")) {
        written =
            std::fwrite(pText, 1, static_cast<size_t>(size), pOut) == static_cast<size_t>(size);
        written = std::fclose(pOut) == 0 && written;
    }
    xmlFree(pText);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "The file " + path + " could not be written.";
        return false;
    }
    return true;
}

std::string ProjectFile::FullPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

} // namespace platform::office

namespace platform {

bool IsProjectXml(const char* data, size_t size)
{
    return office::ProjectFile::Parse(data, size) != nullptr;
}

} // namespace platform
