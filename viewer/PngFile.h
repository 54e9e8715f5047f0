#pragma once
// Pages written as PNG without a GUI library: the command line renders DjVu pages
// with nothing loaded but the decoder.
#include <QString>

// Writes width x height pixels, 8-bit grey (channels 1) or 24-bit RGB (channels 3),
// rows stride bytes apart, to path. An RGB page without colour is written as grey: a
// third of the data to compress. The fastest compression that still packs a page
// well. False, with the reason in error and no file left behind, when it cannot be
// written.
bool WritePng(const QString &path, const unsigned char *rows, int width, int height,
              qsizetype stride, int channels, QString *error);

// The same from rows laid out as the file holds them: each row a byte before its
// pixels (width * channels + 1 bytes apart), so that a renderer can draw straight into
// them (at raw + 1) and nothing is copied. The bytes before the rows are set here; the
// rows may be changed in place.
bool WritePngRows(const QString &path, unsigned char *raw, int width, int height, int channels,
                  QString *error);
