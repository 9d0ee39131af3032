import QtQuick
import QtQuick.Controls
import Noxa

// The login form's scroll indicator. The login page makes it only once the
// form overflows: the style it comes from would otherwise load before the
// page's first frame, while a form that fits shows no indicator anyway.
ScrollIndicator {
    // Given at creation.
    property Flickable flickable

    Component.onCompleted: {
        if (!flickable)
            return
        parent = flickable
        flickable.ScrollIndicator.vertical = this
    }
}
