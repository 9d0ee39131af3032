#pragma once

#include "features/player/mpv_engine.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace noxa {

// Draws an MpvEngine's picture through libmpv's OpenGL render API. Needs the
// OpenGL scene-graph backend. libmpv asks for a new frame from its own
// threads; that request becomes a queued update() of this item.
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::MpvEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(int framesRendered READ framesRendered NOTIFY framesRenderedChanged)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    MpvEngine *engine() const { return m_engine; }
    void setEngine(MpvEngine *engine);
    // Frames drawn so far (for tests and the time to first picture).
    int framesRendered() const { return m_framesRendered; }

    Renderer *createRenderer() const override;

    // Shared with the renderer and libmpv's update callback; `item` is cleared
    // when the item goes, under the lock the callback takes.
    struct UpdateTarget;

signals:
    void engineChanged();
    void framesRenderedChanged();

private:
    friend class MpvRenderer;
    Q_INVOKABLE void frameRendered();

    QPointer<MpvEngine> m_engine;
    std::shared_ptr<MpvHandle> m_handle;
    std::shared_ptr<UpdateTarget> m_target;
    int m_framesRendered = 0;
};

} // namespace noxa
