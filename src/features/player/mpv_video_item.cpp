/*
 * Draws libmpv's picture into a Qt Quick framebuffer item, with the work split between the item on
 * its own thread and a renderer on the render thread. setEngine() stores the engine's handle,
 * synchronize() passes it to the renderer, and render() creates the render context when first
 * needed and draws into the framebuffer. Both sides share an UpdateTarget, through which libmpv's
 * callback and render() post queued calls to an item that may be going away. The handle also
 * carries a count of attached items and a context-ready flag, both kept up to date here.
 */
#include "features/player/mpv_video_item.h"

#include "core/logging/app_logger.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickWindow>

#include "core/mpv/libmpv.h"

#include <mutex>

namespace noxa {

struct MpvVideoItem::UpdateTarget {
    std::mutex mutex;
    MpvVideoItem *item = nullptr;

    static void onUpdate(void *data) {
        auto *self = static_cast<UpdateTarget *>(data);
        // The lock is held while the call is posted, so the item's destructor, which clears the
        // pointer under the same lock, cannot finish in between. The call is queued, so update()
        // itself never runs under the lock.
        std::lock_guard lock(self->mutex);
        if (self->item)
            QMetaObject::invokeMethod(self->item, "update", Qt::QueuedConnection);
    }
};

namespace {

void *procAddress(void *, const char *name) {
    // Lookup works only with a current OpenGL context, which the render thread has during
    // render(), where the render context is created.
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

} // namespace

// Lives on the render thread. Holds the core while its render context exists,
// since libmpv requires the context to be freed before the core.
class MpvRenderer : public QQuickFramebufferObject::Renderer {
public:
    ~MpvRenderer() override { release(); }

    void synchronize(QQuickFramebufferObject *item) override {
        auto *video = static_cast<MpvVideoItem *>(item);
        // Qt blocks the item's thread during this call, so its members can be read without a lock.
        // The old context is released before the handle is replaced, because it belongs to the old
        // core.
        if (video->m_handle != m_handle) {
            release();
            m_handle = video->m_handle;
            m_target = video->m_target;
        }
    }

    // Colour only: libmpv draws the picture with neither depth nor stencil
    // tests, and the buffers would be cleared and kept at every size change.
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override {
        return new QOpenGLFramebufferObject(size);
    }

    void render() override {
        if (!m_handle || !m_handle->get())
            return;
        if (!m_context && !create())
            return;
        QOpenGLFramebufferObject *fbo = framebufferObject();
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        libmpv::mpv_render_context_render(m_context, params);
        // The item may be destroyed while this thread draws, so it is reached only through the
        // target and under its lock.
        std::lock_guard lock(m_target->mutex);
        if (MpvVideoItem *item = m_target->item)
            QMetaObject::invokeMethod(item, "frameRendered", Qt::QueuedConnection);
    }

private:
    bool create() {
        mpv_opengl_init_params gl{&procAddress, nullptr};
        const char *api = MPV_RENDER_API_TYPE_OPENGL;
        // No advanced control: with it libmpv would run some requests (such as
        // screenshots) only on this thread, which draws only when asked to.
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (libmpv::mpv_render_context_create(&m_context, m_handle->get(), params) < 0) {
            m_context = nullptr;
            AppLogger::player().error(QStringLiteral("创建视频渲染上下文失败"));
            // Without a handle render() returns early; the next synchronize() sees that it differs
            // from the item's and takes it again, which allows another try.
            m_handle.reset();
            return false;
        }
        // libmpv gets a raw pointer here; m_target keeps it alive until release() has removed the
        // callback.
        libmpv::mpv_render_context_set_update_callback(m_context, &MpvVideoItem::UpdateTarget::onUpdate, m_target.get());
        m_handle->renderContextReady = true;
        return true;
    }

    void release() {
        // The callback is removed before the target it points to is let go, and the flag is
        // cleared while the handle is still held.
        if (m_context) {
            libmpv::mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
            libmpv::mpv_render_context_free(m_context);
            m_context = nullptr;
            m_handle->renderContextReady = false;
        }
        m_handle.reset();
        m_target.reset();
    }

    std::shared_ptr<MpvHandle> m_handle;
    std::shared_ptr<MpvVideoItem::UpdateTarget> m_target;
    mpv_render_context *m_context = nullptr;
};

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_target(std::make_shared<UpdateTarget>()) {
    m_target->item = this;
}

MpvVideoItem::~MpvVideoItem() {
    if (m_handle)
        --m_handle->videoItems;
    std::lock_guard lock(m_target->mutex);
    m_target->item = nullptr;
}

void MpvVideoItem::setEngine(MpvEngine *engine) {
    if (engine == m_engine)
        return;
    // Each attached item counts once on its handle, so the old count drops before the new handle's
    // rises; the destructor does the last decrement.
    if (m_handle)
        --m_handle->videoItems;
    m_engine = engine;
    m_handle = engine ? engine->handle() : nullptr;
    if (m_handle)
        ++m_handle->videoItems;
    emit engineChanged();
    // Schedules a frame, whose synchronize() hands the new handle to the renderer.
    update();
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const { return new MpvRenderer; }

void MpvVideoItem::frameRendered() {
    ++m_framesRendered;
    emit framesRenderedChanged();
}

} // namespace noxa
