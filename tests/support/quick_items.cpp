#include "support/quick_items.h"

namespace noxa::test {

QQuickItem *findItem(QQuickItem *from, const QString &name) {
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    return nullptr;
}

} // namespace noxa::test
