// Keeps the memory of Qt PDF's allocator in the process while the tool runs: freed pages
// are zeroed in place instead of being handed back to the kernel.
//
// The allocator inside Qt PDF gives the memory of every PDF page back with
// madvise(MADV_DONTNEED) when the page is closed, and takes it again for the next one:
// a few thousand calls for the 25 pages that isbn-find reads. On a virtual machine
// each call (a TLB flush) and the page faults after it cost more than reading the
// text. The tool is exported (ENABLE_EXPORTS), so this madvise is the one the library
// calls; for calls from Qt PDF it zero-fills the range from /dev/zero, which leaves the
// memory as MADV_DONTNEED leaves private anonymous memory (the allocator relies on
// that) and fails cleanly where the range is not writable. Everything else, and every
// failure, goes to the kernel's madvise.
#include <cstring>
#include <cstdint>
#include <link.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The code of Qt PDF in memory, found once the library is loaded.
struct CodeRange {
    uintptr_t begin = 0, end = 0;
};

int findQtPdf(dl_phdr_info *info, size_t, void *data) {
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libQt6Pdf.so"))
        return 0;
    auto *range = static_cast<CodeRange *>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
            range->begin = info->dlpi_addr + segment.p_vaddr;
            range->end = range->begin + segment.p_memsz;
        }
    }
    return 1;
}

bool calledFromQtPdf(const void *returnAddress) {
    static CodeRange range;
    if (range.end == 0)
        dl_iterate_phdr(findQtPdf, &range);
    const auto at = reinterpret_cast<uintptr_t>(returnAddress);
    return at >= range.begin && at < range.end;
}

bool zeroInPlace(void *address, size_t length) {
    static const int zero = open("/dev/zero", O_RDONLY | O_CLOEXEC);
    if (zero < 0)
        return false;
    auto *at = static_cast<char *>(address);
    while (length > 0) {
        const ssize_t n = pread(zero, at, length, 0);
        if (n <= 0)
            return false;
        at += n;
        length -= size_t(n);
    }
    return true;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int madvise(void *address, size_t length, int advice) {
    if (advice == MADV_DONTNEED && calledFromQtPdf(__builtin_return_address(0)) && zeroInPlace(address, length))
        return 0;
    return int(syscall(SYS_madvise, address, length, advice));
}
