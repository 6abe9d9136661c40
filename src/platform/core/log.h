#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine's log. Every line goes to the console (when echo is on) and into an in-memory
// buffer that tests read. Safe to call from any thread: SDK callbacks log from workers.
class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);
};

// The sink behind Log, owned by the Runtime.
class LogSink {
  public:
    void Write(LogLevel level, std::string_view text);
    std::vector<LogLine> Lines() const;
    void Clear();
    void SetEcho(bool echo);

  private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    bool echo_ = true;
};

const char* LogPrefix(LogLevel level);

}  // namespace platform
