#pragma once

// A programmer's broken contract: report and stop. Bad data and expected failures never come
// here; they are logged or returned as results.
#define PLATFORM_ASSERT(cond, msg)                                    \
    do {                                                              \
        if (!(cond))                                                  \
            ::platform::AssertFailed(#cond, msg, __FILE__, __LINE__); \
    } while (false)

namespace platform {
[[noreturn]] void AssertFailed(const char* cond, const char* msg, const char* file, int line);
}
