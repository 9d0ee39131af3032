#pragma once

#include "core/tv/tv_sound_effect.h"

#include <QQuickItem>
#include <QString>

#include <memory>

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

} // namespace noxa::test
