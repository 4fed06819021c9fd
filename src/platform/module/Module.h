#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace hl {

// A part of the platform built as a module of its own (sound, network, picture decoding, video):
// its libraries are mapped the first time it is needed, or on a thread of its own once the start
// is over, never by the start itself. A missing or broken module is one console line for the
// whole run; the caller goes on without the facility.
class Module {
  public:
    // `fileName` is looked for beside the executable (a packaged game), else at `buildPath`
    // (where the build put it); `what` names the facility in the console line ("声音").
    Module(std::string fileName, std::string buildPath, std::string what);
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The entry point `name`, loading the module first (or waiting for a load already running
    // on another thread). nullptr when the module or the entry point is missing.
    void* symbol(const char* name);
    // Starts loading the module on a thread of its own, unless it is loaded or being loaded.
    void loadInBackground();
    // True once the module is loaded or known missing: symbol() then returns at once.
    [[nodiscard]] bool settled();
    // Why the module could not be loaded (empty while it could).
    [[nodiscard]] std::string error();

  private:
    enum class State { Idle, Loading, Loaded, Failed };
    void load();

    const std::string fileName_;
    const std::string buildPath_;
    const std::string what_;
    std::mutex mutex_;
    std::condition_variable settled_;
    State state_ = State::Idle;
    void* handle_ = nullptr;
    std::string error_;
};

// Every module exports "hl_module_init", called once right after it is loaded with where its
// console lines go (the module has no console of its own).
using ModuleLogFunction = void (*)(std::string_view module, std::string_view operation,
                                   std::string_view text);
using ModuleInit = void (*)(ModuleLogFunction log);

// The start of the game: until its first screen is shown, work that can wait for it (opening the
// sound device, loading the network module) waits. A start that never says it is over is taken
// as over after a few seconds.
void holdForStart();
// The first screen is on: the work that waited runs on a thread of its own.
void startIsOver();
// True while a start is held.
[[nodiscard]] bool startHeld();
// Runs `job` on a thread of its own once the start is over (at once when none is held).
void afterStart(std::function<void()> job);

}  // namespace hl
