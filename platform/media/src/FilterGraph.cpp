// The filter graph and the sound renderer. On the GUI thread a graph loads its file into the
// toolkit's media player, which then plays it into a child window and reports its length and
// sound; elsewhere (a worker asking only for the frame size) it reads the file's headers.
#include "platform/VideoSize.h"

#include <dshow.h>
#include <objbase.h>
#include <windows.h>

#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

#include <platform/ComObject.h>
#include <platform/Text.h>
#include <platform/WidgetWindow.h>
#include <sys/stat.h>

#include <deque>
#include <memory>
#include <string>

namespace filtergraph {

// The class registration, the widget-backed mark and the window creation in put_Owner all use this
// name, so they have to agree on it.
constexpr const char* kVideoWindowClass = "PlatformVideoWindow";
// Caps each nested event loop separately: opening a file with sound can wait up to 10 s in Load
// and another 10 s in DecodeSoundFormat, about 20 s together.
constexpr int kLoadTimeoutMs = 10000;

bool OnGuiThread()
{
    // Without an application object there is no GUI thread: the first test then yields false and
    // keeps the null pointer from being used by the second.
    return QCoreApplication::instance()
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

/// Qt 6.4 picks GStreamer first, whose base plug-ins decode hardly any video; its FFmpeg
/// backend reads the common containers. A backend chosen by the user's environment stays.
void ChooseMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

HWND VideoWindowClassHost()
{
    // The function-local static makes the lambda run on the first call only, however many graphs
    // create a video window.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kVideoWindowClass;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RegisterClassA(&wc);
        platform::SetWidgetBackedClass(kVideoWindowClass, nullptr);
        return true;
    }();
    (void)registered;
    return nullptr;
}

/// What the player said of the file's sound: its decoded format.
struct SoundFormat
{
    bool present = false;
    int rate = 0;
    int bits = 0;
    int channels = 0;
};

/// Decodes the start of the file's sound and gives its format; nothing without sound.
SoundFormat DecodeSoundFormat(const QUrl& url)
{
    // Starts with present = false, so a timeout, a decoder error or a file without sound all
    // return the same "no sound" answer.
    SoundFormat format;
    QAudioDecoder decoder;
    decoder.setSource(url);
    QEventLoop wait;
    // The loop is the timer's context object, so a timer still pending when this function returns
    // dies with the loop instead of calling into it.
    QTimer::singleShot(kLoadTimeoutMs, &wait, &QEventLoop::quit);
    // One buffer is enough, since its format describes the decoded sound. The loop ends even when
    // that format is invalid, leaving the result marked as not present.
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &wait, [&] {
        const QAudioFormat f = decoder.read().format();
        if (f.isValid()) {
            format.present = true;
            format.rate = f.sampleRate();
            format.bits = f.bytesPerSample() * 8;
            format.channels = f.channelCount();
        }
        wait.quit();
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &wait, &QEventLoop::quit);
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &wait,
                     &QEventLoop::quit);
    decoder.start();
    // A start that failed at once has already sent its quit, which a loop not yet running ignores.
    // Entering the loop then would only sit out the timeout.
    if (decoder.error() == QAudioDecoder::NoError)
        wait.exec();
    decoder.stop();
    return format;
}

// Stands in for a playing buffer only as far as its format goes: it keeps a copy of the
// SoundFormat, so it stays usable after the renderer or the graph has moved on to another file.
class CSoundBuffer final : public platform::ComObject<IDirectSoundBuffer>
{
public:
    explicit CSoundBuffer(const SoundFormat& format)
        : m_format(format)
    {}

    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX pFormat, DWORD dwSize,
                                        LPDWORD pdwWritten) override
    {
        if (pdwWritten)
            *pdwWritten = sizeof(WAVEFORMATEX);
        // A null pFormat with a valid pdwWritten is a size query: the caller learns how many bytes
        // to provide and calls again. With both null there is nothing to answer.
        if (!pFormat)
            return pdwWritten ? S_OK : E_POINTER;
        if (dwSize < sizeof(WAVEFORMATEX))
            return E_INVALIDARG;
        WAVEFORMATEX f{};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = static_cast<WORD>(m_format.channels);
        f.nSamplesPerSec = static_cast<DWORD>(m_format.rate);
        f.wBitsPerSample = static_cast<WORD>(m_format.bits);
        // Bytes for one sample across all channels, which then gives the bytes per second. Stereo
        // at 16 bits and 44100 Hz gives 2 * 16 / 8 = 4, and 44100 * 4 = 176400.
        f.nBlockAlign = static_cast<WORD>(m_format.channels * m_format.bits / 8);
        f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
        *pFormat = f;
        return S_OK;
    }

private:
    ~CSoundBuffer() override = default;
    SoundFormat m_format;
};

/// The sound renderer: the graph it joins tells it the sound it plays.
class CSoundRenderer final : public platform::ComObject<IBaseFilter, IAMDirectSound>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // The interface is refused until SetSound has delivered a present sound, so a caller can
        // tell from E_NOINTERFACE that the graph has no sound to describe. Other interfaces, and a
        // null ppv, go to the base class.
        if (ppv && IsEqualIID(riid, IID_IAMDirectSound) && !m_sound.present) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(riid, ppv);
    }

    // Each successful call makes a new buffer object whose first reference belongs to the caller,
    // who gives it back through ReleaseSecondaryBufferInterface or a plain Release, but not both.
    HRESULT STDMETHODCALLTYPE GetSecondaryBufferInterface(LPDIRECTSOUNDBUFFER* ppBuffer,
                                                          IUnknown*) override
    {
        if (!ppBuffer)
            return E_POINTER;
        *ppBuffer = m_sound.present ? new CSoundBuffer(m_sound) : nullptr;
        return *ppBuffer ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ReleaseSecondaryBufferInterface(LPDIRECTSOUNDBUFFER pBuffer,
                                                              IUnknown*) override
    {
        if (pBuffer)
            pBuffer->Release();
        return S_OK;
    }

    void SetSound(const SoundFormat& sound) { m_sound = sound; }

private:
    ~CSoundRenderer() override = default;
    SoundFormat m_sound;
};

struct GraphEvent
{
    long code;
    LONG_PTR param1;
    LONG_PTR param2;
};

// RenderFile fills the state that the other interfaces read, and Unload clears it. After a render
// on the GUI thread there is a player, and the control, position and window calls work on it.
// After one on a worker there is only a frame size, so those calls fail while GetVideoSize still
// answers.
class CFilterGraphObject final
    : public platform::ComObject<IGraphBuilder, IBasicVideo, IMediaControl, IMediaPosition,
                                 IMediaEventEx, IVideoWindow>
{
public:
    // --- IGraphBuilder
    HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* pFilter, LPCWSTR) override
    {
        if (!pFilter)
            return E_POINTER;
        // Only this file's own renderer can take the sound format, so a filter of another class is
        // turned away.
        auto* pRenderer = dynamic_cast<CSoundRenderer*>(pFilter);
        if (!pRenderer)
            return E_NOINTERFACE;
        // The new reference is taken before the old one is dropped. Adding the same renderer twice
        // would otherwise release it, perhaps for the last time, just before it is stored again.
        pRenderer->AddRef();
        if (m_pRenderer)
            m_pRenderer->Release();
        m_pRenderer = pRenderer;
        // Covers a renderer added after RenderFile; RenderFile itself passes the sound on to one
        // added before, so the two calls may come in either order.
        m_pRenderer->SetSound(m_sound);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR lpcwstrFile, LPCWSTR) override
    {
        if (!lpcwstrFile)
            return E_POINTER;
        const std::string path = platform::Utf8FromUtf16(lpcwstrFile);
        struct stat info
        {
        };
        // Checked before Unload, so a missing path or a directory leaves the file already loaded
        // untouched.
        if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            return VFW_E_NOT_FOUND;
        Unload();
        long width = 0;
        long height = 0;
        // On a worker this is the whole answer. On the GUI thread it is only the fallback for a
        // player that states no resolution, so a failure here does not stop the load.
        const bool sized = platform::media::ReadVideoSizeFromFile(path.c_str(), width, height);
        if (!OnGuiThread()) {
            // A worker has no event loop for the player: it learns the frame size only.
            if (!sized)
                return VFW_E_UNSUPPORTED_STREAM;
            m_nWidth = width;
            m_nHeight = height;
            m_bVideo = true;
            m_bRendered = true;
            return S_OK;
        }
        if (!Load(QUrl::fromLocalFile(QString::fromStdString(path))))
            return VFW_E_UNSUPPORTED_STREAM;
        m_bVideo = m_pPlayer->hasVideo();
        // Sources in order of preference: the player's own metadata, then its first video track,
        // then the size read from the file above. If none of them knows it, width and height stay
        // 0.
        QSize size = m_pPlayer->metaData().value(QMediaMetaData::Resolution).toSize();
        if (!size.isValid() && !m_pPlayer->videoTracks().isEmpty())
            size = m_pPlayer->videoTracks().first().value(QMediaMetaData::Resolution).toSize();
        if (size.isValid()) {
            width = size.width();
            height = size.height();
        }
        m_nWidth = width;
        m_nHeight = height;
        // The decoder opens the source a second time, apart from the player, because the format
        // comes from decoded buffers. The result goes to a renderer that has already joined.
        if (m_pPlayer->hasAudio())
            m_sound = DecodeSoundFormat(m_pPlayer->source());
        if (m_pRenderer)
            m_pRenderer->SetSound(m_sound);
        m_bRendered = true;
        return S_OK;
    }

    // --- IBasicVideo
    HRESULT STDMETHODCALLTYPE GetVideoSize(long* pWidth, long* pHeight) override
    {
        if (!pWidth || !pHeight)
            return E_POINTER;
        // Two different refusals: no file has been rendered yet, or the rendered file has sound
        // but no video.
        if (!m_bRendered)
            return VFW_E_NOT_FOUND;
        if (!m_bVideo)
            return VFW_E_NO_VIDEO;
        *pWidth = m_nWidth;
        *pHeight = m_nHeight;
        return S_OK;
    }

    // --- IMediaControl
    HRESULT STDMETHODCALLTYPE Run() override
    {
        if (!m_pPlayer)
            return E_FAIL;
        m_pPlayer->play();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Pause() override
    {
        if (!m_pPlayer)
            return E_FAIL;
        m_pPlayer->pause();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stop() override
    {
        if (!m_pPlayer)
            return E_FAIL;
        m_pPlayer->stop();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE StopWhenReady() override { return Stop(); }

    // --- IMediaPosition
    HRESULT STDMETHODCALLTYPE get_Duration(REFTIME* pLength) override
    {
        if (!pLength)
            return E_POINTER;
        // The player counts in milliseconds and REFTIME in seconds, so 90500 ms is reported as
        // 90.5. put_CurrentPosition converts the other way and cuts off fractions of a
        // millisecond.
        if (!m_pPlayer)
            return E_FAIL;
        *pLength = static_cast<double>(m_pPlayer->duration()) / 1000.0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_CurrentPosition(REFTIME time) override
    {
        if (!m_pPlayer)
            return E_FAIL;
        m_pPlayer->setPosition(static_cast<qint64>(time * 1000.0));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CurrentPosition(REFTIME* pTime) override
    {
        if (!pTime)
            return E_POINTER;
        if (!m_pPlayer)
            return E_FAIL;
        *pTime = static_cast<double>(m_pPlayer->position()) / 1000.0;
        return S_OK;
    }

    // --- IMediaEventEx
    HRESULT STDMETHODCALLTYPE GetEvent(long* pCode, LONG_PTR* pParam1, LONG_PTR* pParam2,
                                       long) override
    {
        if (!pCode || !pParam1 || !pParam2)
            return E_POINTER;
        // The timeout argument is ignored: an empty queue returns E_ABORT at once, so a caller can
        // loop until then to drain all events.
        if (m_events.empty())
            return E_ABORT;
        *pCode = m_events.front().code;
        *pParam1 = m_events.front().param1;
        *pParam2 = m_events.front().param2;
        m_events.pop_front();
        return S_OK;
    }
    // The one event queued here, EC_COMPLETE, carries two zero parameters, so there is nothing to
    // free.
    HRESULT STDMETHODCALLTYPE FreeEventParams(long, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND hwnd, long lMsg, LONG_PTR instance) override
    {
        // A null window ends the messages but not the events, which keep queueing for GetEvent.
        // The setting survives Unload, so it may be made before RenderFile and holds for later
        // files.
        m_hNotify = reinterpret_cast<HWND>(hwnd);
        m_nNotifyMessage = static_cast<UINT>(lMsg);
        m_notifyInstance = instance;
        return S_OK;
    }

    // --- IVideoWindow
    HRESULT STDMETHODCALLTYPE put_Owner(OAHWND owner) override
    {
        if (!m_pPlayer || !m_bVideo)
            return VFW_E_NO_VIDEO;
        // Any earlier video window goes first, so a new owner gets a fresh window and a null owner
        // simply detaches the video.
        DestroyVideoWindow();
        if (!owner)
            return S_OK;
        VideoWindowClassHost();
        // Made 1 by 1 and without WS_VISIBLE: nothing shows until the caller sets a position and
        // makes the window visible.
        m_hVideo = CreateWindowExA(0, kVideoWindowClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 1, 1,
                                   reinterpret_cast<HWND>(owner), nullptr, nullptr, nullptr);
        if (!m_hVideo)
            return E_FAIL;
        auto* pWidget = new QVideoWidget(platform::GetHostWidget(m_hVideo));
        // Lets mouse input pass through the video widget to the widget beneath it.
        pWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Until this succeeds the widget is still this method's to delete. The player gets its
        // output only afterwards, so no failure path leaves it drawing into a deleted widget.
        if (!platform::SetWindowWidget(m_hVideo, pWidget)) {
            delete pWidget;
            DestroyVideoWindow();
            return E_FAIL;
        }
        m_pVideoWidget = pWidget;
        m_pPlayer->setVideoOutput(pWidget);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_WindowStyle(long style) override
    {
        if (!m_hVideo)
            return VFW_E_NOT_FOUND;
        // Replaces the whole style rather than adding to it, so a caller who wants a child window
        // has to include WS_CHILD.
        SetWindowLongA(m_hVideo, GWL_STYLE, style);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetWindowPosition(long left, long top, long width,
                                                long height) override
    {
        if (!m_hVideo)
            return VFW_E_NOT_FOUND;
        MoveWindow(m_hVideo, left, top, width, height, TRUE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Visible(long visible) override
    {
        if (!m_hVideo)
            return VFW_E_NOT_FOUND;
        // Any nonzero value shows the window, which covers the Automation value of true, -1.
        ShowWindow(m_hVideo, visible ? SW_SHOW : SW_HIDE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_WindowState(long state) override
    {
        if (!m_hVideo)
            return VFW_E_NOT_FOUND;
        ShowWindow(m_hVideo, static_cast<int>(state));
        return S_OK;
    }

private:
    ~CFilterGraphObject() override
    {
        Unload();
        if (m_pRenderer)
            m_pRenderer->Release();
    }

    bool Load(const QUrl& url)
    {
        // Has to come before the first player is made, because Qt reads the variable when it
        // chooses its backend.
        ChooseMediaBackend();
        m_pPlayer = std::make_unique<QMediaPlayer>();
        // Qt 6.4's FFmpeg player writes to a sound sink it never opened when the machine has
        // no sound device: without one the video plays silent.
        if (!QMediaDevices::defaultAudioOutput().isNull()) {
            m_pAudio = std::make_unique<QAudioOutput>();
            m_pPlayer->setAudioOutput(m_pAudio.get());
        }
        // Turns the player's asynchronous load into a blocking call. The thread's other events are
        // still delivered while this loop runs.
        QEventLoop wait;
        QTimer::singleShot(kLoadTimeoutMs, &wait, &QEventLoop::quit);
        bool failed = false;
        QObject::connect(m_pPlayer.get(), &QMediaPlayer::mediaStatusChanged, &wait,
                         [&](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::InvalidMedia)
                                 failed = true;
                             if (status != QMediaPlayer::LoadingMedia)
                                 wait.quit();
                         });
        QObject::connect(m_pPlayer.get(), &QMediaPlayer::errorOccurred, &wait, [&] {
            failed = true;
            wait.quit();
        });
        m_pPlayer->setSource(url);
        // setSource may already have settled the status, and its quit would then be lost on a loop
        // that is not running. Waiting only while still loading avoids the full timeout.
        if (m_pPlayer->mediaStatus() == QMediaPlayer::LoadingMedia)
            wait.exec();
        // The handlers above refer to locals of this call, so they are cut off before the player
        // goes on to live longer than those locals.
        QObject::disconnect(m_pPlayer.get(), nullptr, &wait, nullptr);
        const QMediaPlayer::MediaStatus status = m_pPlayer->mediaStatus();
        // A status still at LoadingMedia means the timeout ran out. A file that loads but has
        // neither video nor sound is refused too, and Unload then removes the half-made player.
        if (failed || m_pPlayer->error() != QMediaPlayer::NoError || status == QMediaPlayer::NoMedia
            || status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::InvalidMedia
            || (!m_pPlayer->hasVideo() && !m_pPlayer->hasAudio())) {
            Unload();
            return false;
        }
        // Connected only after loading, for the lifetime of the player. Capturing this holds
        // because the graph owns the player and resets it in Unload, which its destructor calls.
        QObject::connect(m_pPlayer.get(), &QMediaPlayer::mediaStatusChanged, m_pPlayer.get(),
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia)
                                 PostEvent({EC_COMPLETE, 0, 0});
                         });
        return true;
    }

    void PostEvent(const GraphEvent& event)
    {
        // Queued before the message is posted, so the window finds the event when it calls
        // GetEvent in reply. Without a valid window the event waits for a caller that polls.
        m_events.push_back(event);
        if (m_hNotify && IsWindow(m_hNotify))
            PostMessageA(m_hNotify, m_nNotifyMessage, 0, m_notifyInstance);
    }

    void DestroyVideoWindow()
    {
        // The player lets go of the widget before the window that hosts it is destroyed.
        if (m_pPlayer)
            m_pPlayer->setVideoOutput(nullptr);
        m_pVideoWidget = nullptr;
        // Destroying the owner also destroys its child windows, so the handle may already be dead
        // by now.
        if (m_hVideo && IsWindow(m_hVideo))
            DestroyWindow(m_hVideo);
        m_hVideo = nullptr;
    }

    // Brings the graph back to its state before RenderFile, apart from the joined renderer and the
    // notification settings. It also works on a graph that never loaded anything.
    void Unload()
    {
        DestroyVideoWindow();
        if (m_pPlayer)
            m_pPlayer->stop();
        // The player holds a plain pointer to the audio output, so it has to go before m_pAudio.
        m_pPlayer.reset();
        m_pAudio.reset();
        m_events.clear();
        m_sound = {};
        m_bRendered = false;
        m_bVideo = false;
        m_nWidth = 0;
        m_nHeight = 0;
    }

    std::unique_ptr<QMediaPlayer> m_pPlayer;
    std::unique_ptr<QAudioOutput> m_pAudio;
    QPointer<QVideoWidget> m_pVideoWidget;
    HWND m_hVideo = nullptr;
    // Owns one reference, taken in AddFilter and released when another renderer replaces it or the
    // graph is destroyed.
    CSoundRenderer* m_pRenderer = nullptr;
    SoundFormat m_sound;
    std::deque<GraphEvent> m_events;
    HWND m_hNotify = nullptr;
    UINT m_nNotifyMessage = 0;
    LONG_PTR m_notifyInstance = 0;
    bool m_bRendered = false;
    bool m_bVideo = false;
    long m_nWidth = 0;
    long m_nHeight = 0;
};

template <class T> HRESULT CreateInstance(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The object starts with one reference, held here. A successful QueryInterface adds the
    // caller's, and the Release leaves just that one; after a failed query the same Release
    // destroys the object.
    auto* pObject = new T;
    const HRESULT hr = pObject->QueryInterface(riid, ppv);
    pObject->Release();
    return hr;
}

} // namespace filtergraph

namespace platform {

int RegisterFilterGraphClass()
{
    // The static runs the registration once, so the call made at load time and any later ones
    // register each class a single time.
    static const int registered = [] {
        RegisterComClass(CLSID_FilterGraph, "FilterGraph",
                         filtergraph::CreateInstance<filtergraph::CFilterGraphObject>);
        RegisterComClass(CLSID_DSoundRender, "DSoundRender",
                         filtergraph::CreateInstance<filtergraph::CSoundRenderer>);
        return 0;
    }();
    return registered;
}

// Also when the library is loaded by name rather than through its header.
const int g_filterGraphRegisteredOnLoad = RegisterFilterGraphClass();

} // namespace platform
