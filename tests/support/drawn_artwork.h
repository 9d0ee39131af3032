#pragma once

#include <QByteArray>
#include <QString>

namespace noxa::test {

// A PNG picture for an item's artwork, drawn from its id (colour) and image
// type (shape), so stand-in pages show distinct pictures. Needs a
// QGuiApplication for the fonts.
QByteArray drawnArtwork(const QString &itemId, const QString &type);

} // namespace noxa::test
