#include "DocumentTestMap.h"

#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/ColorList.h>
#include <NdBase/FileHandle.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/RelationLinkExternal.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/StyleGroup.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Tools/FontInfo.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>
#include <Vault/Repository.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using documenttest::CTempFolder;
using documenttest::CTestDocumentNode;
using documenttest::CTestMapDocument;
using Bytes = std::vector<BYTE>;

/// The binary object stream of everything the document reaches: two maps whose streams are
/// equal hold the same objects with the same properties.
/// Objects the document does not reach (`extras`) are saved beside it into the same stream.
Bytes Stream(CTestMapDocument& document, std::initializer_list<CPersistentObject*> extras = {})
{
    CBinStorageManager manager(&document);
    EXPECT_TRUE(document.Save(manager.CreateStorage(&document), true));
    for (CPersistentObject* pExtra : extras)
        EXPECT_TRUE(pExtra->Save(manager.CreateStorage(pExtra), true));
    CDataBlock block;
    EXPECT_TRUE(manager.Save(block));
    const BYTE* pData = static_cast<const BYTE*>(block.GetData());
    return Bytes(pData, pData + block.GetSize());
}

/// Saves as the program does: the stream as the section "NodaraData" of a container under the
/// password, written to the file.
bool SaveMap(CTestMapDocument& document, const std::string& path, const char* pszPassword,
             std::initializer_list<CPersistentObject*> extras = {})
{
    CBinStorageManager manager(&document);
    if (!document.Save(manager.CreateStorage(&document), true))
        return false;
    for (CPersistentObject* pExtra : extras)
        if (!pExtra->Save(manager.CreateStorage(pExtra), true))
            return false;
    CDataBlock block;
    if (!manager.Save(block))
        return false;
    CRepository repository;
    repository.SetPassword(pszPassword);
    repository.SetCompression(1);
    repository.SaveSection(block, "NodaraData");
    return repository.SaveToFile(path.c_str()) == 1;
}

CRepository::Status OpenMap(CTestMapDocument& document, const std::string& path,
                            const char* pszPassword)
{
    CRepository repository;
    repository.SetPassword(pszPassword);
    const CRepository::Status status = repository.Load(path.c_str());
    if (status != CRepository::LOADED)
        return status;
    CDataBlock block;
    if (!repository.LoadSection(block, "NodaraData"))
        return CRepository::DAMAGED;
    CBinStorageManager manager(&document);
    return manager.Load(block, false) ? CRepository::LOADED : CRepository::DAMAGED;
}

/// Loading gives objects without a drawing layer layer 3; the original is brought level, so
/// that every other property must be what was saved.
void LikeLoaded(CTestMapDocument& document)
{
    CPersistentObjectList objects;
    document.GetAllObjects(objects);
    for (CPersistentObject* pObject : objects) {
        auto* pDisplayable = dynamic_cast<CDisplayableObject*>(pObject);
        if (pDisplayable && pDisplayable->GetDrawingLayer() == 0)
            pDisplayable->SetDrawingLayer(3);
    }
}

/// The loaded copy of `pOriginal`, found by its id.
template <class T> T* Copy(CTestMapDocument& loaded, CPersistentObject* pOriginal)
{
    return pOriginal ? dynamic_cast<T*>(loaded.GetObjectA(pOriginal->GetObjectId())) : nullptr;
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    ASSERT_NE(pFile, nullptr) << path;
    std::fwrite(content.data(), 1, content.size(), pFile);
    std::fclose(pFile);
}

class MapRoundTripTest : public ::testing::Test
{
protected:
    MapRoundTripTest() { documenttest::RegisterMapClasses(m_factory); }

    /// A document node with its colours and three levels of topics.
    void BuildMap(CTestMapDocument& document)
    {
        auto* pRoot = document.CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
        ASSERT_NE(pRoot, nullptr);
        document.SetDocumentNode(pRoot);
        pRoot->InitColors(document.CreateTypedObject<CColorList>("CColorList"));
        pRoot->SetHorizontalGap(60);
        pRoot->WordWrapText(true);
        document.CreateResource("Anna", RT_HUMAN);
        for (int nMain = 0; nMain < 3; ++nMain) {
            CBaseNode* pMain = pRoot->CreateNode(pRoot);
            ASSERT_NE(pMain, nullptr);
            pRoot->InsertBack(pMain);
            for (int nSub = 0; nSub < 2; ++nSub) {
                CBaseNode* pSub = pRoot->CreateNode(pMain);
                ASSERT_NE(pSub, nullptr);
                pMain->InsertBack(pSub);
                pSub->SetPriority(100 * nSub + nMain);
            }
        }
    }

    CFactory m_factory;
    CTempFolder m_folder;
};

TEST_F(MapRoundTripTest, AMapSavedWithAPasswordLoadsBackEqual)
{
    CTestMapDocument original(&m_factory);
    BuildMap(original);
    const std::string path = m_folder.Path() + "/map.ndp";
    ASSERT_TRUE(SaveMap(original, path, "secret"));

    CTestMapDocument loaded(&m_factory);
    ASSERT_EQ(OpenMap(loaded, path, "secret"), CRepository::LOADED);
    auto* pRoot = dynamic_cast<CTestDocumentNode*>(loaded.GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    ASSERT_EQ(pRoot->GetSubNodes().size(), 3u);
    EXPECT_EQ(pRoot->GetSubNodes().front()->GetSubNodes().size(), 2u);
    EXPECT_EQ(pRoot->GetHorizontalGap(), 60);
    EXPECT_EQ(pRoot->GetSubNodes().back()->GetSubNodes().back()->GetPriority(), 102);
    LikeLoaded(original);
    EXPECT_EQ(Stream(loaded), Stream(original));
}

TEST_F(MapRoundTripTest, EveryKindOfObjectInAMapLoadsBackEqual)
{
    CTestMapDocument original(&m_factory);
    BuildMap(original);
    auto* pRoot = dynamic_cast<CTestDocumentNode*>(original.GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    CBaseNode* pFirst = pRoot->GetSubNodes().front();
    CBaseNode* pLast = pRoot->GetSubNodes().back();
    auto* pDeep = dynamic_cast<CNode*>(pFirst->GetSubNodes().front());
    ASSERT_NE(pDeep, nullptr);

    // The document node's colours, settings and style.
    ASSERT_NE(pRoot->GetColorList()->CreateColor(0xFF123456, "Sea"), nullptr);
    pRoot->SetVertivalGap(35);
    auto* pStyle = original.CreateTypedObject<CStyleGroup>("CStyleGroup");
    ASSERT_NE(pStyle->CreateStyle(), nullptr);
    CComVariant gap(42);
    ASSERT_TRUE(pStyle->SetProperty("HorizontalGap", gap, 1));
    pRoot->SetStyle(pStyle);

    auto* pNote = original.CreateTypedObject<CTextNote>("CTextNote");
    pNote->SetText("Remember the tide");
    pNote->SetOffsetpoint(Gdiplus::Point(30, -40));
    pNote->SetSize(Gdiplus::Size(320, 180));
    pDeep->SetTextNote(pNote);

    const std::string picture = m_folder.Path() + "/beach.png";
    const std::string carried = m_folder.Path() + "/harbour.txt";
    WriteFile(picture, "not really a picture");
    WriteFile(carried, "carried inside the map");
    auto attach = [&](const char* pszType, CBaseNode* pNode) {
        auto* pObject = original.CreateTypedObject<CObjectRes>(pszType);
        EXPECT_NE(pObject, nullptr) << pszType;
        if (pObject) {
            EXPECT_TRUE(pNode->AddResourceObject(pObject)) << pszType;
        }
        return pObject;
    };

    CObjectRes* pImage = attach("CImageObjectRes", pDeep);
    pImage->SetPath(picture.c_str());
    pImage->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
    pImage->UpdateProperty(PROP_URL, "https://example.org/beach");
    pImage->UpdateProperty(PROP_OPEN_IN_NEW_WINDOW, "1");
    CObjectRes* pFlash = attach("CFlashObjectRes", pDeep);
    pFlash->SetPath("/movies/intro.swf");
    pFlash->UpdateProperty("Width", "640");
    pFlash->UpdateProperty("Height", "480");
    CObjectRes* pButton = attach("CButtonObjectRes", pDeep);
    pButton->SetText("Press");
    const CString buttonFont = CFontInfo("Courier New", 14, 1).ConvertDataToString();
    pButton->UpdateProperty("Font", buttonFont);
    pButton->UpdateProperty(PROP_LINK_TYPE, "CMailLink");
    pButton->UpdateProperty(PROP_EMAIL_ADDRESS, "anna@example.org");
    CObjectRes* pSound = attach("CSoundObjectRes", pDeep);
    pSound->SetPath("/sounds/gull.wav");
    pSound->SetIncludeInExport(false);
    CObjectRes* pVideo = attach("CVideoObjectRes", pDeep);
    pVideo->SetPath("/films/waves.mp4");
    CObjectRes* pText = attach("CTextObjectRes", pFirst);
    pText->SetText("Harbour");
    pText->UpdateProperty(PROP_LINK_TYPE, "CFileLink");
    pText->UpdateProperty(PROP_LINK_PATH, carried.c_str());
    auto* pFileLink = dynamic_cast<CFileLink*>(pText->GetObjectLink());
    ASSERT_NE(pFileLink, nullptr);
    ASSERT_NE(pFileLink->GetLinkHandle(), nullptr);
    pFileLink->GetLinkHandle()->SetSaveFileInternal();
    CObjectRes* pTextDoc = attach("CTextDocObjectRes", pFirst);
    pTextDoc->SetPath("/docs/plan.odt");
    auto* pRich = dynamic_cast<CInternalTextObjectRes*>(attach("CInternalTextObjectRes", pFirst));
    ASSERT_NE(pRich, nullptr);
    pRich->SetInternalText("{\\rtf1 high tide}");
    const int pictureIds[] = {7};
    const CString picturePaths[] = {picture.c_str()};
    const CString pictureLinks[] = {"https://example.org/pic"};
    ASSERT_EQ(pRich->SetImageFileHandles(pictureIds, picturePaths, pictureLinks, 1), 1);
    CObjectRes* pPlain = attach("CObjectRes", pLast);
    auto* pObjectLink = original.CreateTypedObject<CObjectLink>("CObjectLink");
    pPlain->SetObjectLink(pObjectLink);

    // A straight relation as the document node makes it, a curved one and one into another map.
    CObjectRes* pStraight = pRoot->InsertBranchRelation(pDeep, pLast, "CBranchRelationObjectRes");
    ASSERT_NE(pStraight, nullptr);
    pStraight->SetText("leads to");
    auto* pLine = dynamic_cast<CRelationLink*>(pStraight->GetObjectLink());
    ASSERT_NE(pLine, nullptr);
    pLine->UpdateProperty(PROP_LINE_WIDTH, "3");
    pLine->UpdateProperty(PROP_LINE_COLOR, std::to_string(0xFF00FF00u).c_str());
    pLine->SetStartPoint(Gdiplus::Point(10, 20));
    pLine->SetEndPoint(Gdiplus::Point(300, 40));
    auto* pCurvedHolder = attach("CBranchRelationObjectRes", pLast);
    auto* pCurve = original.CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
    pCurvedHolder->SetObjectLink(pCurve);
    pCurve->SetLinkTarget(pFirst);
    pCurve->OffsetCtrlPointPos1(Gdiplus::Point(50, 60));
    pCurve->OffsetCtrlPointPos2(Gdiplus::Point(-70, 80));
    CObjectRes* pElsewhere = attach("CObjectRes", pLast);
    auto* pExternal = original.CreateTypedObject<CRelationLinkExternal>("CRelationLinkExternal");
    pElsewhere->SetObjectLink(pExternal);
    const GUID otherTopic = {0x0BADF00D, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    pExternal->SetTargetOId(otherTopic);
    pExternal->SetPath("/maps/other.ndp");

    // No map object holds a folder handle: it travels beside the document in the same stream.
    auto* pFolder = original.CreateTypedObject<CFolderHandle>("CFolderHandle");
    ASSERT_TRUE(pFolder->SetFolderPath(m_folder.Path().c_str()));

    const std::string path = m_folder.Path() + "/every-kind.ndp";
    ASSERT_TRUE(SaveMap(original, path, "tide", {pFolder}));
    CTestMapDocument loaded(&m_factory);
    ASSERT_EQ(OpenMap(loaded, path, "tide"), CRepository::LOADED);

    auto* pRootCopy = dynamic_cast<CTestDocumentNode*>(loaded.GetDocumentNode());
    ASSERT_NE(pRootCopy, nullptr);
    EXPECT_EQ(pRootCopy->GetVerticalGap(), 35);
    ASSERT_NE(pRootCopy->GetColorList(), nullptr);
    ASSERT_NE(pRootCopy->GetColorList()->GetColor(CString("Sea")), nullptr);
    EXPECT_EQ(pRootCopy->GetColorList()->GetColor(CString("Sea"))->GetValue(), 0xFF123456u);
    ASSERT_NE(pRootCopy->GetStyle(), nullptr);
    int nGap = 0;
    CBaseProperty* pGap = pRootCopy->GetStyle()->GetProperty("HorizontalGap", 1);
    ASSERT_NE(pGap, nullptr);
    EXPECT_TRUE(pGap->GetProperty(nGap));
    EXPECT_EQ(nGap, 42);

    auto* pDeepCopy = Copy<CNode>(loaded, pDeep);
    ASSERT_NE(pDeepCopy, nullptr);
    ASSERT_NE(pDeepCopy->GetTextNote(), nullptr);
    EXPECT_STREQ(pDeepCopy->GetTextNote()->GetText().GetString(), "Remember the tide");
    EXPECT_EQ(pDeepCopy->GetTextNote()->GetOffsetPoint().X, 30);
    EXPECT_EQ(pDeepCopy->GetTextNote()->GetOffsetPoint().Y, -40);
    EXPECT_EQ(pDeepCopy->GetTextNote()->GetSize().Width, 320);
    EXPECT_EQ(pDeepCopy->GetTextNote()->GetSize().Height, 180);
    ASSERT_EQ(pDeepCopy->GetResourceList().size(), 6u); // five objects and the straight relation
    EXPECT_NE(pDeepCopy->GetObjectDot(), nullptr);

    auto* pImageCopy = Copy<CImageObjectRes>(loaded, pImage);
    ASSERT_NE(pImageCopy, nullptr);
    EXPECT_STREQ(pImageCopy->GetPath().GetString(), picture.c_str());
    auto* pUrl = dynamic_cast<CUrlLink*>(pImageCopy->GetObjectLink());
    ASSERT_NE(pUrl, nullptr);
    EXPECT_STREQ(pUrl->GetLinkTarget().GetString(), "https://example.org/beach");
    auto* pFlashCopy = Copy<CFlashObjectRes>(loaded, pFlash);
    ASSERT_NE(pFlashCopy, nullptr);
    EXPECT_EQ(pFlashCopy->GetMovieWidth(), 640);
    EXPECT_EQ(pFlashCopy->GetMovieHeight(), 480);
    EXPECT_STREQ(pFlashCopy->GetPath().GetString(), "/movies/intro.swf");
    auto* pButtonCopy = Copy<CButtonObjectRes>(loaded, pButton);
    ASSERT_NE(pButtonCopy, nullptr);
    EXPECT_STREQ(pButtonCopy->GetText().GetString(), "Press");
    EXPECT_STREQ(pButtonCopy->GetFontInfo()->ConvertDataToString().GetString(),
                 buttonFont.GetString());
    auto* pMail = dynamic_cast<CMailLink*>(pButtonCopy->GetObjectLink());
    ASSERT_NE(pMail, nullptr);
    EXPECT_STREQ(pMail->GetLinkTarget().GetString(), "anna@example.org");
    auto* pSoundCopy = Copy<CSoundObjectRes>(loaded, pSound);
    ASSERT_NE(pSoundCopy, nullptr);
    EXPECT_FALSE(pSoundCopy->IncludeInExport());
    EXPECT_STREQ(pSoundCopy->GetPath().GetString(), "/sounds/gull.wav");
    auto* pVideoCopy = Copy<CVideoObjectRes>(loaded, pVideo);
    ASSERT_NE(pVideoCopy, nullptr);
    EXPECT_STREQ(pVideoCopy->GetPath().GetString(), "/films/waves.mp4");
    auto* pTextCopy = Copy<CTextObjectRes>(loaded, pText);
    ASSERT_NE(pTextCopy, nullptr);
    EXPECT_STREQ(pTextCopy->GetText().GetString(), "Harbour");
    auto* pFileLinkCopy = dynamic_cast<CFileLink*>(pTextCopy->GetObjectLink());
    ASSERT_NE(pFileLinkCopy, nullptr);
    ASSERT_NE(pFileLinkCopy->GetLinkHandle(), nullptr);
    EXPECT_STREQ(pFileLinkCopy->GetLinkTarget().GetString(), carried.c_str());
    EXPECT_EQ(pFileLinkCopy->GetLinkHandle()->GetFileDataSize(),
              std::string("carried inside the map").size());
    auto* pTextDocCopy = Copy<CTextDocObjectRes>(loaded, pTextDoc);
    ASSERT_NE(pTextDocCopy, nullptr);
    EXPECT_STREQ(pTextDocCopy->GetPath().GetString(), "/docs/plan.odt");
    auto* pRichCopy = Copy<CInternalTextObjectRes>(loaded, pRich);
    ASSERT_NE(pRichCopy, nullptr);
    EXPECT_STREQ(pRichCopy->GetInternalTextRTF().GetString(), "{\\rtf1 high tide}");
    ASSERT_EQ(pRichCopy->GetImageFileCount(), 1);
    int nPictureId = 0;
    CString picturePath, pictureLink;
    EXPECT_EQ(pRichCopy->GetImageFile(0, nPictureId, picturePath, pictureLink), 1);
    EXPECT_EQ(nPictureId, 7);
    EXPECT_STREQ(picturePath.GetString(), picture.c_str());
    EXPECT_STREQ(pictureLink.GetString(), "https://example.org/pic");
    auto* pPlainCopy = Copy<CObjectRes>(loaded, pPlain);
    ASSERT_NE(pPlainCopy, nullptr);
    ASSERT_NE(pPlainCopy->GetObjectLink(), nullptr);
    EXPECT_EQ(pPlainCopy->GetObjectLink()->GetObjectId(), pObjectLink->GetObjectId());

    auto* pLineCopy = Copy<CRelationLink>(loaded, pLine);
    ASSERT_NE(pLineCopy, nullptr);
    EXPECT_EQ(pLineCopy->GetLinkTarget(), Copy<CBaseNode>(loaded, pLast));
    EXPECT_EQ(pLineCopy->GetLinkParent(), pDeepCopy);
    EXPECT_EQ(pLineCopy->GetLineWidth(), 3);
    EXPECT_EQ(pLineCopy->GetLineColor(), 0xFF00FF00u);
    EXPECT_EQ(pLineCopy->GetStartPoint().X, 10);
    EXPECT_EQ(pLineCopy->GetEndPoint().X, 300);
    auto* pStraightCopy = Copy<CBranchRelationObjectRes>(loaded, pStraight);
    ASSERT_NE(pStraightCopy, nullptr);
    EXPECT_STREQ(pStraightCopy->GetText().GetString(), "leads to");
    auto* pCurveCopy = Copy<CRelationLinkBezier>(loaded, pCurve);
    ASSERT_NE(pCurveCopy, nullptr);
    EXPECT_EQ(pCurveCopy->GetLinkTarget(), Copy<CBaseNode>(loaded, pFirst));
    EXPECT_EQ(pCurveCopy->GetCtrlOffset1().X, pCurve->GetCtrlOffset1().X);
    EXPECT_EQ(pCurveCopy->GetCtrlOffset1().Y, pCurve->GetCtrlOffset1().Y);
    EXPECT_EQ(pCurveCopy->GetCtrlOffset2().X, pCurve->GetCtrlOffset2().X);
    EXPECT_EQ(pCurveCopy->GetCtrlOffset2().Y, pCurve->GetCtrlOffset2().Y);
    EXPECT_TRUE(pCurve->GetCtrlOffset1().X != 0 || pCurve->GetCtrlOffset1().Y != 0);
    auto* pExternalCopy = Copy<CRelationLinkExternal>(loaded, pExternal);
    ASSERT_NE(pExternalCopy, nullptr);
    EXPECT_TRUE(IsEqualGUID(pExternalCopy->GetTargetOId(), otherTopic));
    EXPECT_STREQ(pExternalCopy->GetPath().GetString(), "/maps/other.ndp");
    auto* pFolderCopy = Copy<CFolderHandle>(loaded, pFolder);
    ASSERT_NE(pFolderCopy, nullptr);
    EXPECT_STREQ(pFolderCopy->GetFolderPath().GetString(), pFolder->GetFolderPath().GetString());

    // Everything else, byte for byte; the carried file is written again by the second save.
    LikeLoaded(original);
    EXPECT_EQ(Stream(loaded, {pFolderCopy}), Stream(original, {pFolder}));
}

TEST_F(MapRoundTripTest, AWrongPasswordLoadsNothing)
{
    CTestMapDocument original(&m_factory);
    BuildMap(original);
    const std::string path = m_folder.Path() + "/map.ndp";
    ASSERT_TRUE(SaveMap(original, path, "secret"));

    CTestMapDocument loaded(&m_factory);
    EXPECT_EQ(OpenMap(loaded, path, "Secret"), CRepository::WRONG_PASSWORD);
    EXPECT_EQ(OpenMap(loaded, path, nullptr), CRepository::WRONG_PASSWORD);
    EXPECT_EQ(loaded.GetDocumentNode(), nullptr);
    EXPECT_EQ(loaded.Size(), 1); // the document alone
}

// The bytes a small map is written as, kept from an earlier build: a change to how records are
// built must write them unchanged. Loading keeps the stored ids, so saving again reproduces them.
TEST_F(MapRoundTripTest, AStoredMapIsWrittenAgainByteForByte)
{
    const std::string path = std::string(NDBASE_TEST_DATA) + "/small-map.stream";
    std::ifstream file(path, std::ios::binary);
    const Bytes stored{std::istreambuf_iterator<char>(file), {}};
    ASSERT_GT(stored.size(), 1000u) << path;

    CTestMapDocument loaded(&m_factory);
    CBinStorageManager manager(&loaded);
    ASSERT_TRUE(manager.Load(stored.data(), static_cast<LONG>(stored.size()), false));
    ASSERT_NE(loaded.GetDocumentNode(), nullptr);
    EXPECT_EQ(Stream(loaded), stored);
}

} // namespace
