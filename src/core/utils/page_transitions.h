#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The kinds of page route the program pushes and how each one moves. The
// navigator (app/Navigator.qml) animates from these values, so the timings
// live in one tested place.
class PageTransitions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Route {
        Standard,    // the platform's ordinary page route
        FadeThrough, // between top-level areas: search, settings
        SharedAxis,  // going deeper: details, persons, libraries
        Player,      // the player; the page below stays drawn
    };
    Q_ENUM(Route)

    struct Timing {
        bool opaque;
        int enterMs;
        int exitMs;
    };

    static constexpr int kDefaultMs = 300;
    static constexpr int kPlayerEnterMs = 350;
    static constexpr double kPlayerStartScale = 0.95;

    using QObject::QObject;

    static Timing timing(Route route);
    Q_INVOKABLE static bool isOpaque(Route route) { return timing(route).opaque; }
    Q_INVOKABLE static int enterDuration(Route route) { return timing(route).enterMs; }
    Q_INVOKABLE static int exitDuration(Route route) { return timing(route).exitMs; }
    Q_INVOKABLE static double playerStartScale() { return kPlayerStartScale; }
};

} // namespace noxa
