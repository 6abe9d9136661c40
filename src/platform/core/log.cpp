#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/runtime.h"

namespace platform {

const char* LogPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (Runtime* engine = Runtime::TryCurrent()) {
        engine->log().Write(level, text);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", LogPrefix(level), static_cast<int>(text.size()), text.data());
}

void LogSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
    if (echo_) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        std::fprintf(out, "%s%.*s\n", LogPrefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
}

std::vector<LogLine> LogSink::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void LogSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void LogSink::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

}  // namespace platform
