#pragma once
// The walk behind the document list, without the toolkit: the masks, the order of a
// folder's names, side files left out, cycles of links stopped, several threads. The
// window's scan (UnitFindFiles) and the command line's own start (cli/Start.cpp) both
// walk with it; letter case is the toolkit's all the same (CaseFold).
//
// Names are the file system's bytes. Their text is what the program shows: UTF-8 where
// they are UTF-8, else Windows-1251 (as NativeNames::Display reads them).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace DocumentWalk {

// Whether the bytes are well-formed UTF-8 (what the toolkit decodes without an error).
bool IsUtf8(const char *s, size_t n);

// The text of a name as the program shows it, in UTF-16: its UTF-8 decoded (a leading
// byte-order mark dropped, as the toolkit's decoder drops it), any other name read as
// Windows-1251 (U+FFFD for the unassigned byte).
void NameText(const char *s, size_t n, std::u16string &out);

// The same text as code points.
void NameCodePoints(const char *s, size_t n, std::u32string &out);

// Appends the path (its parts between "/") as the program shows it, in UTF-8: what
// NativeNames::Display gives, as UTF-8.
void AppendShown(const char *s, size_t n, std::string &out);

// The masks of an extensions text: its ";"-separated entries, the whole and each entry
// trimmed of blanks as the toolkit trims, the empty entries left out.
std::vector<std::u32string> MaskList(const std::u32string &text);

// A whole-name wildcard pattern ("*" any run, "?" any one character), letter case
// ignored. Plain ASCII names are matched on their bytes, the common case of a large
// tree; any other name through its case-folded code points.
class Mask {
public:
    explicit Mask(const std::u32string &mask);
    bool Matches(const char *name, size_t n) const;

private:
    bool tailMayMatch(const char *name, size_t n) const;

    bool m_ascii = true;
    std::string m_bytes;  // an ASCII mask in lower case
    size_t m_tail = 0;    // the ASCII mask's characters after its last star
    std::u32string m_folded;
};

// Whether a name ends in a side-file suffix (SideFileNames, any letter case).
bool IsSideName(const char *name, size_t n);

// A run of paths one after another, and where each of them ends.
struct Block {
    std::string bytes;
    std::vector<uint32_t> ends;
};

// What a long walk tells while it goes, and how it is stopped.
struct Progress {
    // After each folder read (and now and then while the others are read): the folders
    // read and the files found so far; on the thread that walks.
    std::function<void(int64_t folders, int64_t files)> report;
    // After each folder that thread read.
    std::function<void()> folderRead;
    // Set from any thread: the walk stops before the next folder, its list unfinished.
    const std::atomic<bool> *cancel = nullptr;
};

// The document list of the folder dir (bytes): for each mask in turn, the plain,
// non-hidden files that match it and are no side files, each folder's before those of
// its subfolders (with subdirs), depth first; a folder's names sorted ignoring letter
// case, then by exact name. Each path is relative to dir and begins with "/". Each
// folder is read once for all masks, the folders below dir by several threads at once.
std::vector<Block> Walk(const std::string &dir, const std::vector<Mask> &masks, bool subdirs,
                        const Progress *progress = nullptr);

// The names of the plain, non-hidden files of one folder that match the mask (side
// files too), in the list's order; none when the folder cannot be read.
std::vector<std::string> FolderFiles(const std::string &folder, const Mask &mask);

}  // namespace DocumentWalk
