#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Debug lines (what the game does many times a second, such as each sound it starts) are kept
// and shown only when the run asks for them.
enum class LogLevel { Info, Warning, Error, Debug };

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
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Write(LogLevel level, std::string_view text);
    // Whether debug lines are kept: a caller with a line that costs something to make asks first.
    static bool DebugEnabled();
};

// The sink behind Log, owned by the Runtime.
class LogSink {
  public:
    void Write(LogLevel level, std::string_view text);
    std::vector<LogLine> Lines() const;
    void Clear();
    void SetEcho(bool echo);
    void SetDebug(bool debug);
    bool debug() const;

  private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    bool echo_ = true;
    bool debug_ = false;
};

const char* LogPrefix(LogLevel level);

}  // namespace platform
