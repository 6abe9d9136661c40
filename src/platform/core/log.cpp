/*
 * Routes log lines to the current engine's sink, or straight to stderr when no engine is running.
 * The sink stores lines in memory until they are cleared and echoes them to the console, with one
 * mutex over both the buffer and the settings.
 */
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
        case LogLevel::Debug:
            return "[debug] ";
    }
    return "";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (Runtime* engine = Runtime::TryCurrent()) {
        engine->log().Write(level, text);
        return;
    }
    if (level == LogLevel::Debug)
        return;
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", LogPrefix(level), static_cast<int>(text.size()), text.data());
}

bool Log::DebugEnabled() {
    Runtime* engine = Runtime::TryCurrent();
    return engine && engine->log().debug();
}

void LogSink::Write(LogLevel level, std::string_view text) {
    // Held through the printing too, so the console shows lines in the same order as the buffer.
    std::lock_guard lock(mutex_);
    if (level == LogLevel::Debug && !debug_)
        return;
    lines_.push_back({level, std::string(text)});
    if (echo_) {
        std::FILE* out = level == LogLevel::Info || level == LogLevel::Debug ? stdout : stderr;
        std::fprintf(out, "%s%.*s\n", LogPrefix(level), static_cast<int>(text.size()), text.data());
        // Flushed per line, so the text is out even if the program ends abruptly.
        std::fflush(out);
    }
}

// Returns a copy, which stays unchanged while other threads go on logging.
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

void LogSink::SetDebug(bool debug) {
    std::lock_guard lock(mutex_);
    debug_ = debug;
}

bool LogSink::debug() const {
    std::lock_guard lock(mutex_);
    return debug_;
}

}  // namespace platform
