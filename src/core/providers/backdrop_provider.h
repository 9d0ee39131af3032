#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

class QSettings;

namespace noxa {

class EmbyApi;

// The large background picture behind the browsing pages: the backdrops of
// ten random films or series, changing every 24 s. The display switch
// "enable_backdrops" turns it off.
class BackdropNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(QStringList images READ images NOTIFY imagesChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString currentImageUrl READ currentImageUrl NOTIFY currentIndexChanged)

public:
    static constexpr std::chrono::milliseconds kRotation{24000};

    struct Deps {
        EmbyApi *api = nullptr;
        std::shared_ptr<QSettings> settings;
        std::function<bool()> signedIn;
    };
    explicit BackdropNotifier(Deps deps, QObject *parent = nullptr);

    QStringList images() const { return m_images; }
    int currentIndex() const { return m_index; }
    bool isLoading() const { return m_loading; }
    QString currentImageUrl() const { return m_images.isEmpty() ? QString() : m_images.value(m_index); }
    bool rotating() const { return m_rotation.isActive(); }
    // Tests shorten the period.
    void setRotationInterval(std::chrono::milliseconds interval) { m_rotation.setInterval(interval); }

    // None (an empty list) asks for films and series. Never fails.
    QCoro::Task<> loadBackdrops(QStringList itemTypes = {});
    Q_INVOKABLE void load(const QStringList &itemTypes) { loadBackdrops(itemTypes); }

signals:
    void imagesChanged();
    void currentIndexChanged();
    void isLoadingChanged();

private:
    void setState(QStringList images, int index);
    void setLoading(bool on);
    void nextImage();

    Deps m_deps;
    QStringList m_images;
    int m_index = 0;
    bool m_loading = false;
    QTimer m_rotation;
};

} // namespace noxa
