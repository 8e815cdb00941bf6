// An address-space limit for the child process of a death test: what the process maps now
// plus a margin, so that any allocation larger than the margin fails. The address sanitizer
// maps more than any such limit leaves, so tests skip under it.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define HANAMO_NO_MEMORY_LIMIT 1
#else
#define HANAMO_NO_MEMORY_LIMIT 0
#endif

// The process's mapped address space in bytes, 0 when it cannot be read.
inline size_t mappedBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) return size_t(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

inline void limitAddressSpace(size_t marginBytes) {
    rlim_t bytes = rlim_t(mappedBytes() + marginBytes);
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}
