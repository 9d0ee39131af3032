#pragma once

#include <QString>
#include <QStringList>

namespace noxa {

// The OpenGL driver keeps the index of its shader cache in a file that it maps
// into memory and writes through that mapping (Qt and fontconfig map their
// cache files for reading). When the disk under such a file can no longer
// back a page (it filled, turned read-only or went away), touching the page
// raises SIGBUS, which would end the program. The start-up check
// (guardShaderDiskCache) sees the disk only once.
//
// Once installed, a SIGBUS on a page of a file under one of `folders` (not
// code) is taken in: the page is replaced by a blank one in memory, so the
// cache goes on without that part of its file and the program keeps running.
// Any other SIGBUS goes where it went before (a handler installed earlier, or
// the default crash). Costs nothing until such a fault. Installs once; later
// calls replace the folders (at most eight; paths are made canonical). A
// SIGBUS that is no such fault ends the process as if the handler were not
// there, also one sent by kill or raise.
void guardMappedCacheFiles(const QStringList &folders);

// The folders start-up guards: those whose files the program's renderer maps
// (the driver's shader cache, Qt's compiled shaders), never the whole cache
// folder, where other programs keep caches of their own (fontconfig's). Read
// once the application's name is set: Qt's own folder may lie under it.
QStringList mappedCacheFolders();

// How many pages have been taken in so far (tests, diagnostics).
int mappedCachePagesRescued();

} // namespace noxa
