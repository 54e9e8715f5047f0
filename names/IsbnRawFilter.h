#pragma once
// The ISBN search's quick test of a stored line, before its text is built.
#include <QByteArray>

#include <cstddef>
#include <vector>

class PreparedSearchExpression;

// Tells, from a record's stored line alone, that the record cannot match a search
// expression, so that a search builds and matches the texts of the few lines left.
//
// For each group of the expression's required pieces it takes one run that can only
// come from inside one field of the record text (not from the "г.", "с." and "ISBN "
// put between them) and looks for it in the file's bytes, each character in the bytes
// of every character that upper-cases to it (ASCII runs: ASCII case folded). A line
// with a character whose upper case holds one of the run's letters among others (ß,
// ŉ, the ligatures...) is always kept.
class IsbnRawFilter {
public:
    // utf8: the encoding of the file's bytes (else Windows-1251); supplementary: whether
    // UTF-8 bytes may hold characters beyond the first plane.
    IsbnRawFilter(const PreparedSearchExpression &expression, bool utf8, bool supplementary = true);
    // False when the expression gives nothing to look for: every line may match.
    bool Active() const { return m_active; }
    // Whether the line [begin, end) may match. Lines are asked in file order; horizon
    // is the end of a later line (or of this one), up to which the filter may look ahead
    // and which only grows.
    bool MayMatch(const unsigned char *begin, const unsigned char *end, const unsigned char *horizon);
    // After MayMatch said no: the first byte at which a later line may match, or the
    // horizon (null when no line can match); every line that ends before it would be
    // said no to as well.
    const unsigned char *NextCandidate() const;

private:
    struct Needle {
        bool ascii = true;
        QByteArray text;                 // upper-case ASCII
        std::vector<std::vector<QByteArray>> classes;  // else: the encodings of each character
        std::vector<unsigned char> anchors;            // the last bytes of the first one's
        std::vector<unsigned char> lastAnchors;        // and of the probe one's, the last
        std::size_t probe = 0;                         // of those with one length before it
        std::vector<char16_t> risky;     // characters whose upper case holds its letters
        std::vector<unsigned char> lead; // first bytes of those characters' codes
        bool anySupplementary = false;   // four-byte UTF-8 characters counted as risky
        const unsigned char *next = nullptr;       // next occurrence, or the horizon
        const unsigned char *nextRisky = nullptr;  // next risky character, or the horizon
    };
    const unsigned char *findRisky(const Needle &n, const unsigned char *from, const unsigned char *limit) const;

    std::vector<Needle> m_needles;
    bool m_active = false;
    bool m_utf8 = true;
};
