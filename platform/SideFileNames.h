#pragma once
// The side files that other tools leave beside a document: its full path followed by
// one of these suffixes (in any letter case, as a file system that ignores case made
// them). They are never documents themselves, they go when their document leaves the
// documents folder, and a document reached by a link brings links to them.
#include <iterator>

namespace SideFileNames {

inline constexpr char kInfo[] = ".info";
inline constexpr char kText[] = ".txt";
inline constexpr char kIsbn[] = ".ISBN";          // ISBNs of the document
inline constexpr char kNameBook[] = ".NameBook";  // name suggestions, one a line

inline constexpr const char *kSuffixes[] = {kInfo, kText, kIsbn, kNameBook};
inline constexpr int kCount = int(std::size(kSuffixes));

}  // namespace SideFileNames
