// The layout of a library index's cache file: a header, the root's path, the folder,
// file, hash and archive records as the index keeps them, the names, and a CRC-32 of
// all that. A file of another version is not read (the index is made afresh).
#pragma once
#include "dupes/LibraryIndex.h"

namespace IndexFile {

constexpr quint32 kNone = 0xFFFFFFFFu;
// A file added by the program since its folder was last listed: its name holds the
// whole path below the root.
constexpr quint32 kAdded = 0xFFFFFFFEu;
// Folders nested deeper than this are left out (only a loop of bind mounts gets there).
constexpr int kMaxDepth = 256;

struct FolderRec {
    quint32 parent;
    quint32 nameOff, nameLen;
    quint32 firstFile, fileCount;
    quint32 firstChild, childCount;
    quint32 reserved;
    qint64 mtimeNs;
    qint64 listedAtNs;  // when its listing began
};
struct FileRec {
    qint64 size;  // -1: removed
    qint64 mtimeNs;
    quint64 ino;
    quint32 folder;
    quint32 nameOff, nameLen;
    qint32 hash;    // into hashes, -1 none
    qint32 packed;  // into packed, -1 none (no archive, or not looked into yet)
    quint32 reserved;
};
// What an archive's headers said of the one document it holds.
struct PackedRec {
    qint64 innerSize;   // -1: it holds no single document (or does not say its size)
    qint64 listedAtNs;  // when it was listed
    qint32 innerHash;   // that document's hash, into hashes; -1 none
    quint32 file;       // the file it belongs to (a record no file names back is left over)
};
struct HashRec {
    ContentHash hash;
    qint64 hashedAtNs;
};

struct Header {
    char magic[8];
    quint32 version;
    quint32 byteOrder;
    quint32 rootLen;
    quint32 folders, files, hashes, namesLen;
    quint32 packed;
    qint64 refreshedAt;
};
constexpr char kMagic[8] = {'T', 'O', 'M', 'E', 'I', 'D', 'X', '\n'};
constexpr quint32 kVersion = 2;
constexpr quint32 kByteOrder = 0x01020304u;

}  // namespace IndexFile
