// Writes the case-fold table of the document list's walk (CaseFoldTable.cpp) from the
// toolkit's own data, so that the walk, which links no toolkit, folds letter case
// exactly as the toolkit does: QChar::toCaseFolded for every code point (which is what
// QString::toCaseFolded and a comparison ignoring case apply to each character), and
// QChar::isSpace for the blanks that trimming takes off.
// usage: MakeCaseFold OUT.cpp
#include <QChar>

#include <cstdio>
#include <vector>

namespace {
struct Run {
    unsigned first, count, step;
    int delta;
};
}  // namespace

int main(int argc, char **argv) {
    if (argc != 2)
        return 2;
    FILE *out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    constexpr unsigned kDirect = 0x800;  // the letters of most names: a table indexed directly
    std::fprintf(out, "// Made by MakeCaseFold from the toolkit's case folding: do not edit.\n"
                      "#include \"browse/CaseFold.h\"\n\n#include <algorithm>\n#include <cstdint>\n\n"
                      "namespace {\nconst int16_t kDirect[0x%X] = {", kDirect);
    for (unsigned c = 0; c < kDirect; ++c)
        std::fprintf(out, "%s%d,", c % 16 ? " " : "\n    ", int(QChar::toCaseFolded(char32_t(c))) - int(c));
    // Above: runs of code points, step 1 or 2 apart, that fold by the same difference.
    std::vector<Run> runs;
    for (unsigned c = kDirect; c <= 0x10FFFF; ++c) {
        const int delta = int(QChar::toCaseFolded(char32_t(c))) - int(c);
        if (delta == 0)
            continue;
        if (!runs.empty()) {
            Run &r = runs.back();
            const unsigned next = r.first + r.count * r.step;
            if (r.delta == delta && next == c) {
                ++r.count;
                continue;
            }
            if (r.delta == delta && r.count == 1 && c == r.first + 2) {
                r.step = 2;
                ++r.count;
                continue;
            }
        }
        runs.push_back(Run{c, 1, 1, delta});
    }
    std::fprintf(out, "\n};\n\nstruct Run {\n    uint32_t first, count, step;\n    int32_t delta;\n};\n"
                      "const Run kRuns[] = {");
    for (const Run &r : runs)
        std::fprintf(out, "\n    {0x%X, %u, %u, %d},", r.first, r.count, r.step, r.delta);
    std::fprintf(out, "\n};\n}  // namespace\n\nnamespace CaseFold {\n\n"
                      "char32_t Fold(char32_t c) {\n"
                      "    if (c < 0x%X)\n        return char32_t(int32_t(c) + kDirect[c]);\n"
                      "    const Run *end = kRuns + sizeof kRuns / sizeof kRuns[0];\n"
                      "    const Run *r = std::upper_bound(kRuns, end, uint32_t(c), [](uint32_t x, const Run &run) { return x < run.first; });\n"
                      "    if (r == kRuns)\n        return c;\n    --r;\n"
                      "    const uint32_t offset = uint32_t(c) - r->first;\n"
                      "    if (offset >= r->count * r->step || offset %% r->step != 0)\n        return c;\n"
                      "    return char32_t(int32_t(c) + r->delta);\n}\n\n"
                      "bool IsSpace(char32_t c) {\n    switch (c) {",
                 kDirect);
    for (unsigned c = 0; c <= 0xFFFF; ++c)
        if (QChar(char16_t(c)).isSpace())
            std::fprintf(out, "\n    case 0x%X:", c);
    std::fprintf(out, "\n        return true;\n    default:\n        return false;\n    }\n}\n\n}  // namespace CaseFold\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
