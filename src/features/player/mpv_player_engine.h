#pragma once

#include "features/player/player_engine.h"

#include <QPointer>
#include <QQuickFramebufferObject>

#include <memory>

struct mpv_handle;

namespace noxa {

// The libmpv handle, shared by the engine and its video view so that it is
// destroyed only after the view's render context is gone.
class MpvHandle {
public:
    MpvHandle();
    ~MpvHandle();
    MpvHandle(const MpvHandle &) = delete;
    MpvHandle &operator=(const MpvHandle &) = delete;
    mpv_handle *get() const { return m_handle; }

private:
    mpv_handle *m_handle = nullptr;
};

// Draws the engine's picture through libmpv's OpenGL render API.
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
public:
    explicit MpvVideoItem(std::shared_ptr<MpvHandle> handle, QQuickItem *parent = nullptr);
    Renderer *createRenderer() const override;
    const std::shared_ptr<MpvHandle> &handle() const { return m_handle; }

private:
    std::shared_ptr<MpvHandle> m_handle;
};

// The media engine on libmpv: creation values, options set by name, the open
// with request headers, playback control, observed state and the engine's own
// log (with the access token masked).
class MpvPlayerEngine : public PlayerEngine {
    Q_OBJECT
public:
    explicit MpvPlayerEngine(QObject *parent = nullptr);
    ~MpvPlayerEngine() override;

    bool playing() const override { return m_playing; }
    bool buffering() const override { return m_buffering; }
    bool completed() const override { return m_completed; }
    std::chrono::microseconds position() const override { return m_position; }
    std::chrono::microseconds duration() const override { return m_duration; }
    double bufferingPercentage() const override { return m_bufferingPercentage; }

    QCoro::Task<> setProperty(QString name, QString value) override;
    QCoro::Task<> open(QString url, HeaderList headers) override;
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> playOrPause() override;
    QCoro::Task<> seek(std::chrono::microseconds position) override;
    QCoro::Task<> setRate(double rate) override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<> stop() override;
    QCoro::Task<QByteArray> screenshot(QString format) override;
    QCoro::Task<> dispose() override;
    QQuickItem *videoItem() override { return m_video; }

    // Lines of the engine's own log, already masked (for tests).
    static void setLogSinkForTesting(std::function<void(const QString &)> sink);

private:
    void drainEvents();
    void handleProperty(const char *name, int format, void *data);
    void updatePlaying();
    void command(const QStringList &args);
    void setPlainProperty(const QString &name, const QString &value);

    std::shared_ptr<MpvHandle> m_handle;
    QPointer<MpvVideoItem> m_video;
    QString m_secret;
    bool m_disposed = false;
    bool m_loaded = false;
    bool m_paused = false;
    bool m_idle = true;
    bool m_playing = false;
    bool m_buffering = false;
    bool m_completed = false;
    double m_bufferingPercentage = 0;
    std::chrono::microseconds m_position{0};
    std::chrono::microseconds m_duration{0};
};

} // namespace noxa
