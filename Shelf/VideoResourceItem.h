#pragma once

#include "ResourceItem.h"

#include <atomic>
#include <memory>

/// A video file: the stock video picture, and its frame size, which a short worker finds.
class SHELF_EXPORT CVideoResourceItem : public CResourceItem
{
public:
    CVideoResourceItem();
    ~CVideoResourceItem() override;

    void DrawInformation(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect) override;
    /// Starts the size worker when the size is unknown and none runs.
    Gdiplus::Image* GetThumbNailImage() override;
    /// The worker's body: asks the filter graph for the file's frame size.
    void UpdateVideoInformation();

    long GetVideoWidth() const;
    long GetVideoHeight() const;
    /// The running worker's handle, or 0 when none runs.
    unsigned GetWorkerHandle() const;

private:
    // Shared with the worker, which thus never touches an item that may be deleted meanwhile.
    struct VideoState
    {
        std::atomic<long> width{0};
        std::atomic<long> height{0};
        std::atomic<unsigned> worker{0};
    };
    static void FindVideoSize(std::shared_ptr<VideoState> pState, CString path);

    std::shared_ptr<VideoState> m_pVideo;
};
