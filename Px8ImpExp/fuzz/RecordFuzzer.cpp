#include <Px8ImpExp/EffectBase.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/PolygonData.h>
#include <Px8ImpExp/PropertyTrackList.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/StringEx.h>
#include <Vault/POM.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

/// Loads any record: the first byte of its data picks each value's kind, and kind 0 is a
/// nested record loaded the same way.
class CAnyRecord : public CJPersist
{
public:
    explicit CAnyRecord(int depth)
        : m_depth(depth)
    {}
    GUID GetClassID() override { return GUID{}; }
    WORD GetVersion() override { return 1; }
    int SaveM7(CJOutStream*) override { return 0; }
    int LoadM7(CJInStream* pStream, WORD version) override
    {
        try {
            CJInStreamWrapper in(pStream);
            GUID peeked;
            in.PeekClassID(&peeked);
            pStream->PeekActionClassID(&peeked);
            pStream->PeekObjectClassID(&peeked);
            while (!in.IsEos()) {
                unsigned char kind = 0;
                in >> kind;
                switch (kind % 8) {
                case 0: {
                    if (m_depth > 64)
                        return 1;
                    CAnyRecord child(m_depth + 1);
                    in.Load(&child);
                    break;
                }
                case 1: {
                    VARIANT v;
                    VariantInit(&v);
                    in >> v;
                    VariantClear(&v);
                    break;
                }
                case 2: {
                    CStringEx text;
                    in >> text;
                    break;
                }
                case 3: {
                    char* pText = nullptr;
                    in >> pText;
                    delete[] pText;
                    break;
                }
                case 4: {
                    char buffer[8];
                    in.ReadString(buffer, sizeof buffer);
                    break;
                }
                case 5: {
                    GUID id;
                    double d;
                    in >> id >> d;
                    break;
                }
                case 6: {
                    CAnyRecord plug(m_depth + 1);
                    pStream->LoadObjectPlug(&plug);
                    break;
                }
                default: {
                    int value;
                    bool flag;
                    in >> value >> flag;
                    break;
                }
                }
            }
            return 1;
        } catch (const CHResultExcept& e) {
            return e.m_hr;
        }
    }
    int LoadM7Plug(CJInStream* pStream, WORD version) override { return LoadM7(pStream, version); }

private:
    int m_depth;
};

CPx8Factory& RecordFuzzerFactory()
{
    static CPx8Factory* pFactory = [] {
        auto* p = new CPx8Factory;
        InitializeFactory(*p);
        return p;
    }();
    return *pFactory;
}

const char* const kRecordFuzzerEffects[] = {
    "NormalEffect",     "BlindEffect",         "InterlaceEffect",  "CurtainEffect",
    "ZoomLinesEffect",  "CollapseEffect",      "ExpandEffect",     "ZoomEffect",
    "Zoom4TilesEffect", "WarpLineEffect",      "StretchEffect",    "RunnerEffect",
    "ScrollEffect",     "StretchScrollEffect", "SpiralZoomEffect", "ZoomFlipEffect",
    "PanInOutEffect",   "TwistEffect",         "FadeEffect",       "PixelizeEffect",
    "PictureEffect",    "SoftPictureEffect",   "ShapeZoomEffect",  "TileEffect",
    "RotateEffect",     "FlytOutEffect",       "ExplodeEffect",    "WaveEffect",
    "RollEffect",       "PageFlipEffect",      "RandomEffect"};
constexpr unsigned kRecordFuzzerEffectCount = 31;
/// Kinds read as the payload of their own record, at versions 1 to 6.
const char* const kRecordFuzzerPlugs[] = {"Polygon",         "AnimationPath",
                                          "AnimationAction", "AnimationEffectAction",
                                          "AnimationTrack",  "DragDropAction"};
constexpr unsigned kRecordFuzzerPlugCount = 6;

/// The payloads of effects, property-track lists, polygon paths, polygons, animation paths and
/// animation actions: the first byte picks the kind and the stored version; what reads back
/// writes itself again.
void RecordFuzzerTypedPayload(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    const unsigned kind = data[0] % (kRecordFuzzerEffectCount + 2 + kRecordFuzzerPlugCount);
    WORD version = static_cast<WORD>(1 + (data[0] >> 7));
    std::vector<BYTE> block(size, 0); // form byte 0: stored
    if (size > 1)
        std::memcpy(block.data() + 1, data + 1, size - 1);
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    if (!in.IsValid())
        return;
    CPOM pom(&RecordFuzzerFactory());
    if (kind >= kRecordFuzzerEffectCount + 2) {
        version = static_cast<WORD>(
            1 + (data[0] / (kRecordFuzzerEffectCount + 2 + kRecordFuzzerPlugCount)) % 6);
        CPersistentObject* pObject = pom.CreateObject(
            kRecordFuzzerPlugs[kind - kRecordFuzzerEffectCount - 2], CPOM::CreateObjectId());
        auto* pRecord = dynamic_cast<CJPersist*>(pObject);
        if (pRecord && pRecord->LoadM7Plug(&in, version) == 1) {
            CJOutStream out;
            pRecord->SaveM7Plug(&out);
        }
        if (pObject)
            pObject->Delete();
    } else if (kind < kRecordFuzzerEffectCount) {
        auto* pEffect =
            pom.CreateTypedObject<CEffectBase>(kRecordFuzzerEffects[kind], ID_NULL_OBJECT);
        if (!pEffect)
            return;
        if (pEffect->LoadM7(&in, version) == 1) {
            CJOutStream out;
            pEffect->SaveM7(&out);
        }
        pEffect->Delete();
    } else if (kind == kRecordFuzzerEffectCount) {
        auto* pList =
            pom.CreateTypedObject<CPropertyTrackList>("PropertyTrackList", ID_NULL_OBJECT);
        if (!pList)
            return;
        if (pList->LoadM7(&in, version) == 1) {
            CJOutStream out;
            pList->SaveM7(&out);
        }
        pList->Delete();
    } else {
        CPolygonData polygon;
        try {
            polygon.LoadM7(&in, version);
            BezierPoints outline;
            polygon.GetOutline(outline);
            polygon.GetBounds();
            CJOutStream out;
            polygon.SaveM7(&out);
        } catch (const CHResultExcept&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RecordFuzzerTypedPayload(data, size);
    // The input is a data block: form byte first, compressed or stored.
    std::vector<BYTE> block(data, data + size);
    CJInStream stream(block.data(), static_cast<DWORD>(block.size()), false);
    if (!stream.IsValid())
        return 0;
    for (int i = 0; i < 16 && stream.GetRemaining(); ++i) {
        CAnyRecord record(0);
        if (!stream.LoadObject(&record))
            break;
    }
    return 0;
}
