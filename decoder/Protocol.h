#pragma once
// The messages between the window and its decoder helper: a length, the body (written
// with QDataStream) and at most one file descriptor passed along (a page's memory).
#include "viewer/DocumentInfo.h"
#include "viewer/DocumentText.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <functional>

namespace DecoderProtocol {

// What the window asks; every request is answered by one reply, in order.
enum class Op : quint8 {
    Open = 1,     // path -> failure, detail, page count, first page's size, whether that count is all
                  // (a book laid out as it is read opens at its first pages; see Count)
    Sizes,        // handle, first page, count -> sizes (as many as fit a short while)
    Render,       // handle, page, size -> drawn, format, width, height, bytes per line (+ memfd)
                  // The page's memory file, sealed at its size, holds the pixels from its
                  // start; its last byte is 0 while the window may read them, and the window
                  // sets it to 1 once it has let go of them: the helper may then draw
                  // another page there.
    Close,        // handle -> whether the helper has grown big
    TextOpen,     // format, path -> handle (0: none), error, page count, title, author, producer, created, ISBNs
    PageText,     // handle, page -> text
    ReadingText,  // handle, page -> text
    PageWords,    // handle, page -> words
    Info,         // path -> the document's information and outline; whether the helper has grown big
    Seam,         // what, argument -> errno (tests only, when the helper is started for them)
    OcrPlan,      // path -> whether its text calls for recognition, page count, its pages without text
    OcrPage,      // path, page, area (fractions of the page; empty: all) -> engine ready, drawn, text
    // The document packed alone in an archive (viewer/PackedInside.h):
    PackedInner,  // path -> whether it was looked into, whether it holds one document, its name, its
                  // size by the headers (-1: not said)
    PackedHash,   // path -> whether that document was read whole, its size, its BLAKE2b-256
    PackedSides,  // path -> its side files packed beside it: suffix, bytes (each at most 64 KiB)
    Count,        // handle -> the pages known now, whether that is all, failure, detail
};

// More pages than any document has: a count past it is a broken answer.
constexpr qint32 kMostPages = 1 << 22;

// A helper that has grown past this after letting go of a document is started afresh.
constexpr qint64 kBigResidentBytes = 500LL * 1024 * 1024;
// The exit code of a helper that could not get memory.
constexpr int kExitNoMemory = 3;

// A message being written or read: the body's stream.
struct Writer {
    QByteArray body;
    QDataStream out{&body, QIODevice::WriteOnly};
    Writer() { out.setVersion(QDataStream::Qt_6_4); }
    template <class T>
    Writer &operator<<(const T &v) {
        out << v;
        return *this;
    }
};
struct Reader {
    QByteArray body;
    QDataStream in;
    explicit Reader(QByteArray b) : body(std::move(b)), in(&body, QIODevice::ReadOnly) {
        in.setVersion(QDataStream::Qt_6_4);
    }
    template <class T>
    Reader &operator>>(T &v) {
        in >> v;
        return *this;
    }
    bool Ok() const { return in.status() == QDataStream::Ok; }
};

// Sends one message, with fd passed along when it is not -1; false when the other side
// has gone.
bool Send(int socket, const QByteArray &body, int fd = -1);

enum class Received { Message, Closed, TimedOut, Woken };

// A message coming in, perhaps over several calls of Receive.
struct Incoming {
    QByteArray bytes;  // the length and the body, as far as read
    int fd = -1;       // a descriptor passed along; the receiver owns it
    QByteArray Body() const { return bytes.mid(4); }
    void Reset();      // forgets the message (closing a descriptor not taken)
    ~Incoming() { Reset(); }
};

// Reads on towards a whole message. Waits at most timeoutMs (-1: for ever); returns
// Woken as soon as wakeFd (when not -1) becomes readable, leaving it unread, and
// keeps what it has read for the next call.
Received Receive(int socket, Incoming *message, int timeoutMs = -1, int wakeFd = -1);

}  // namespace DecoderProtocol

// What goes through the messages besides Qt's own types.
QDataStream &operator<<(QDataStream &out, const PageWord &word);
QDataStream &operator>>(QDataStream &in, PageWord &word);
QDataStream &operator<<(QDataStream &out, const OutlineEntry &entry);
QDataStream &operator>>(QDataStream &in, OutlineEntry &entry);
QDataStream &operator<<(QDataStream &out, const DocumentInfo &info);
QDataStream &operator>>(QDataStream &in, DocumentInfo &info);
