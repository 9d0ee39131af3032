#include "core/utils/server_address.h"

namespace noxa {

QString withLowerCaseScheme(const QString &address) {
    QString url = address.trimmed();
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")})
        if (url.startsWith(scheme, Qt::CaseInsensitive))
            url.replace(0, scheme.size(), scheme);
    return url;
}

} // namespace noxa
