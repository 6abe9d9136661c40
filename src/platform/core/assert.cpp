/*
 * Prints the place, condition and message to stderr, then aborts, so control never returns to the
 * caller.
 */
#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void AssertFailed(const char* cond, const char* msg, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, cond, msg);
    std::abort();
}

}  // namespace platform
