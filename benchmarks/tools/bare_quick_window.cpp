// The reference of the start-up benchmark: a bare Qt Quick window of the
// program's size, built with the same Qt and the same graphics interface,
// showing one black rectangle. Prints the wall-clock time of its first frame
// in the program's own format and stays open until killed (or quits after
// the frame when NOXA_EXIT_AFTER_FIRST_FRAME is set).
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

int main(int argc, char *argv[]) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setFlags(Qt::Window | Qt::FramelessWindowHint);
    view.setColor(Qt::black);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nRectangle { color: \"black\" }", QUrl());
    view.setContent(QUrl(), &component, component.create());
    view.resize(1280, 800);
    const bool quit = qEnvironmentVariableIsSet("NOXA_EXIT_AFTER_FIRST_FRAME");
    // Told from the render thread, as the program does.
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [quit] {
        std::fprintf(stderr, "first-frame-epoch-ms=%lld\n", QDateTime::currentMSecsSinceEpoch());
        std::fflush(stderr);
        if (quit)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    view.show();
    return app.exec();
}
