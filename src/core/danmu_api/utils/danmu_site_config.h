#pragma once

#include <QString>
#include <QStringList>

namespace noxa {

// Host names, relay addresses and the values sites hand to their clients
// (signing tables, fallback keys, client ids) are settings with built-in
// defaults, so a deployment can change them and tests can point every source
// at local stand-in servers. Keys are "danmu_site_" + source + "_" + role.
class DanmuSiteConfig {
public:
    static QString text(const QString &source, const QString &role, const QString &fallback);
    static void setText(const QString &source, const QString &role, const QString &value);
    static void clear(const QString &source, const QString &role);
    static QString key(const QString &source, const QString &role);
};

} // namespace noxa
