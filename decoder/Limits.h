#pragma once
// The limits a process that decodes documents puts on itself before it reads one: its
// address space, the time a request may take, and (through seccomp) no network and no
// writing of files. The decoder helper and the command line apply them alike.
#include <string>

namespace Limits {

// The address space a decoder may take; a document that needs more is given up.
constexpr unsigned long long kAddressSpaceBytes = 2ULL * 1024 * 1024 * 1024;
// The time a page or another request may take before it is given up.
constexpr int kRequestSeconds = 10;
// The time the recognition of a page may take (a page of small print takes long).
constexpr int kOcrSeconds = 30;

// Sets RLIMIT_AS to kAddressSpaceBytes (not below what the process has already mapped,
// and not at all under AddressSanitizer, which maps far more for its shadow).
void LimitAddressSpace();

enum Confinement {
    NoNetwork = 1,  // socket() for anything but a Unix socket fails with EACCES
    NoWrites = 2,   // opening a file to write or create it, removing, renaming, making
                    // folders and the like fail with EACCES
};

// Installs the seccomp filter for the confinements (a mask of Confinement). False, with
// the reason in why, where the kernel or the library cannot (the process goes on as it
// is).
bool Confine(int confinements, std::string *why);

// Ends the process with message on standard error and exit code 1 when the request
// now begun is not done within seconds; each call starts the time afresh, 0 stops it.
// message is copied once; the one in force is the last given.
void EndAfter(int seconds, const std::string &message);

}  // namespace Limits
