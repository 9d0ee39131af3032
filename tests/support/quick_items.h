#pragma once

#include "core/tv/tv_sound_effect.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QQuickWindow;

namespace noxa::test {

// The remote's key sounds go nowhere: tests press many keys, and a test
// machine may have no sound device at all.
struct SilentPlayer : SoundPlayer {
    void play(const QByteArray &) override {}
};
inline void silenceTvSounds() {
    TvSoundEffect::instance().setPlayerFactory([] { return std::make_unique<SilentPlayer>(); });
}

// The item named `name` at or below `from` in the visual tree, where view
// delegates live (they are not QObject children of the view).
QQuickItem *findItem(QQuickItem *from, const QString &name);

// The same, among shown items only: a page below the one on top keeps its own
// items of that name, hidden.
QQuickItem *findShownItem(QQuickItem *from, const QString &name);

// The first shown item at or below `from` whose QML type is `type` (its class
// name begins so: "MediaMoreButton" matches "MediaMoreButton_QMLTYPE_12").
QQuickItem *findShownOfType(QQuickItem *from, const char *type);

// The texts shown at or below `from` that are cut short (an ellipsis), quoted.
QStringList cutTexts(QQuickItem *from);

// What `faultsNow` reports at each frame `window` draws (and between them)
// until `done` holds or `ms` pass: the first fault seen, or an empty string.
QString firstFaultUntil(QQuickWindow *window, const std::function<QStringList()> &faultsNow,
                        const std::function<bool()> &done, int ms);

// What happened to a window's focus, for the message of a failed focus
// check: whether the window lost the keyboard (another window took it) or
// the focus moved inside it, with the milliseconds since the trace began.
class FocusTrace {
public:
    explicit FocusTrace(QQuickWindow *window);
    ~FocusTrace();
    FocusTrace(const FocusTrace &) = delete;
    FocusTrace &operator=(const FocusTrace &) = delete;
    std::string text() const { return m_lines.join(QLatin1Char('\n')).toStdString(); }

private:
    QElapsedTimer m_clock;
    QStringList m_lines;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace noxa::test
