#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The comment settings page's copy of every comment setting. A change is
// written to the store first and shown afterwards; the three lists and the
// service address are edited in dialogs and written on "Save".
class DanmakuSettingsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The entries of `DanmakuSettings::loadAll` by their names;
    // "customApiUrl" is "" when none is stored.
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)

public:
    using QObject::QObject;

    bool loading() const { return m_loading; }
    QVariantMap values() const { return m_values; }

    Q_INVOKABLE void load();
    // One value from a row; whole-number settings take the nearest whole number.
    Q_INVOKABLE void set(const QString &name, const QVariant &value);
    // The row's restore button: stores and shows the two default words.
    Q_INVOKABLE void restoreTrailerKeywords();
    // The dialog's restore button: stores the defaults and answers them; the
    // page's own list stays until the dialog saves.
    Q_INVOKABLE QStringList restoreTrailerKeywordsInStore();
    Q_INVOKABLE void saveFilter(const QStringList &keywords, const QStringList &sources);
    Q_INVOKABLE void saveTrailerKeywords(const QStringList &keywords);
    // Stores a typed address: blank removes it; anything that is not an
    // absolute http(s) address with a host is refused (false, nothing stored).
    Q_INVOKABLE bool saveApiUrl(const QString &typed);

    // Working-list rules of the dialogs.
    // The list with the trimmed keyword appended; unchanged for a blank or repeated one.
    Q_INVOKABLE static QStringList addKeyword(const QStringList &list, const QString &typed);
    Q_INVOKABLE static QStringList removeAt(const QStringList &list, int index);
    Q_INVOKABLE static QStringList toggleSource(const QStringList &list, const QString &value, bool on);
    Q_INVOKABLE static bool listsDiffer(const QStringList &a, const QStringList &b) { return a != b; }
    // Blocked-source choices as {value, title}.
    Q_INVOKABLE static QVariantList blockSourceOptions();
    Q_INVOKABLE static QString trailerSummary(const QStringList &keywords);
    Q_INVOKABLE static QString filterSummary(const QStringList &keywords, const QStringList &sources);
    Q_INVOKABLE static QString officialApiUrl();

signals:
    void loadingChanged();
    void valuesChanged();

private:
    QVariantMap m_values;
    bool m_loading = true;
};

} // namespace noxa
