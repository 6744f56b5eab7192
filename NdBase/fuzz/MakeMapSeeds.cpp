// Writes the seed corpus of MapStreamFuzzer into the folder given: a bare map, a map with
// notes, styles, attached objects and relations, and a project with tasks and a link.
#include "FuzzDocumentNode.h"
#include "FuzzMapClasses.h"
#include "FuzzMapDocument.h"
#include "FuzzProject.h"

#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ColorList.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/StyleGroup.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextNote.h>
#include <NdBase/TimeTask.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

CFuzzDocumentNode* AddRoot(CFuzzMapDocument& document)
{
    auto* pRoot = document.CreateTypedObject<CFuzzDocumentNode>("CFuzzDocumentNode");
    document.SetDocumentNode(pRoot);
    pRoot->InitColors(document.CreateTypedObject<CColorList>("CColorList"));
    return pRoot;
}

CBaseNode* AddTopic(CFuzzDocumentNode* pRoot, CBaseNode* pParent)
{
    CBaseNode* pNode = pRoot->CreateNode(pParent);
    if (pNode)
        pParent->InsertBack(pNode);
    return pNode;
}

bool Write(CFuzzMapDocument& document, const std::string& path)
{
    CBinStorageManager manager(&document);
    if (!document.Save(manager.CreateStorage(&document), true))
        return false;
    void* pData = nullptr;
    LONG nLength = 0;
    if (!manager.Save(pData, nLength))
        return false;
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    const bool bWritten = pFile && std::fwrite(pData, 1, nLength, pFile) == size_t(nLength);
    if (pFile)
        std::fclose(pFile);
    std::free(pData);
    std::printf("%s: %ld bytes\n", path.c_str(), static_cast<long>(nLength));
    return bWritten;
}

bool WriteBareMap(CFactory& factory, const std::string& folder)
{
    CFuzzMapDocument document(&factory);
    AddRoot(document);
    return Write(document, folder + "/bare-map");
}

bool WriteTopics(CFactory& factory, const std::string& folder)
{
    CFuzzMapDocument document(&factory);
    CFuzzDocumentNode* pRoot = AddRoot(document);
    document.CreateResource("Anna", RT_HUMAN);
    CBaseNode* pFirst = AddTopic(pRoot, pRoot);
    CBaseNode* pLast = AddTopic(pRoot, pRoot);
    auto* pDeep = dynamic_cast<CNode*>(AddTopic(pRoot, pFirst));
    if (!pFirst || !pLast || !pDeep)
        return false;
    pRoot->GetColorList()->CreateColor(0xFF123456, "Sea");
    auto* pStyle = document.CreateTypedObject<CStyleGroup>("CStyleGroup");
    pStyle->CreateStyle();
    CComVariant gap(42);
    pStyle->SetProperty("HorizontalGap", gap, 1);
    pRoot->SetStyle(pStyle);
    auto* pNote = document.CreateTypedObject<CTextNote>("CTextNote");
    pNote->SetText("tide");
    pDeep->SetTextNote(pNote);
    auto* pText = document.CreateTypedObject<CObjectRes>("CTextObjectRes");
    pDeep->AddResourceObject(pText);
    pText->SetText("Harbour");
    pText->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
    pText->UpdateProperty(PROP_URL, "https://example.org");
    CObjectRes* pStraight = pRoot->InsertBranchRelation(pDeep, pLast, "CBranchRelationObjectRes");
    if (pStraight)
        pStraight->SetText("leads to");
    auto* pHolder = document.CreateTypedObject<CObjectRes>("CBranchRelationObjectRes");
    pLast->AddResourceObject(pHolder);
    auto* pCurve = document.CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
    pHolder->SetObjectLink(pCurve);
    pCurve->SetLinkTarget(pFirst);
    return Write(document, folder + "/topics");
}

bool WriteProject(CFactory& factory, const std::string& folder)
{
    CFuzzMapDocument document(&factory);
    auto* pProject = document.CreateTypedObject<CFuzzProject>("CTimeTypeProjectManagement");
    document.SetTimeType(pProject);
    pProject->InitializeProject();
    pProject->SetProjectStartDate(CTimeTask(2026, 1, 5, 8, 0, 0));
    CFuzzDocumentNode* pRoot = AddRoot(document);
    CBaseNode* pFirst = AddTopic(pRoot, pRoot);
    CBaseNode* pSecond = AddTopic(pRoot, pRoot);
    CBaseNode* pSub = pFirst ? AddTopic(pRoot, pFirst) : nullptr;
    if (!pSub || !pSecond)
        return false;
    auto* pA = dynamic_cast<CTaskTimeInfo*>(pSub->GetTimeInfo());
    auto* pB = dynamic_cast<CTaskTimeInfo*>(pSecond->GetTimeInfo());
    if (!pA || !pB)
        return false;
    pA->SetDuration(2 * 8 * 3600.0, false);
    pB->SetDuration(8 * 3600.0, false);
    pB->AddPredecessorTask(pA, LT_FINISH_TO_START);
    document.CreateResource("Anna", RT_HUMAN);
    document.CreateResource("Steel", RT_MATERIAL);
    document.SetNeedUpdate();
    document.UpdateTaskDependencies();
    return Write(document, folder + "/project");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeMapSeeds <folder>\n");
        return 2;
    }
    CFactory factory;
    RegisterFuzzMapClasses(factory);
    const std::string folder = argv[1];
    const bool bWritten = WriteBareMap(factory, folder) && WriteTopics(factory, folder)
                          && WriteProject(factory, folder);
    return bWritten ? 0 : 1;
}
