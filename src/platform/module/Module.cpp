#include "platform/module/Module.h"

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "platform/log/Log.h"

namespace hl {
namespace {

// Long enough for any first screen, short enough that a start which never reaches one (a broken
// save's screen) still gets its network soon.
constexpr double kLongestStartSeconds = 3;

void logForModule(std::string_view module, std::string_view operation, std::string_view text) {
    logLine(module, operation, text);
}

// The threads that load modules and run the work that waited for the start. They are joined
// when the program ends, so none outlives what it uses. A job may start another (by calling
// loadInBackground or afterStart), so the joining goes on until no thread is left: a thread left
// unjoined would abort the program on its way out.
class Background {
  public:
    ~Background() {
        for (;;) {
            std::vector<std::thread> threads;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                threads.swap(threads_);
            }
            if (threads.empty()) return;
            for (auto& t : threads)
                t.join();
        }
    }

    void run(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        threads_.emplace_back(std::move(job));
    }

    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
        heldSince_ = std::chrono::steady_clock::now();
    }

    void release() {
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!held_) return;
            held_ = false;
            jobs.swap(waiting_);
        }
        // One thread each, as afterStart promises: the network's load does not wait for the
        // sound device to open, nor the other way round.
        for (auto& job : jobs)
            run(std::move(job));
    }

    bool held() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!held_) return false;
            std::chrono::duration<double> spent = std::chrono::steady_clock::now() - heldSince_;
            if (spent.count() < kLongestStartSeconds) return true;
        }
        logLine("Module", "start", "启动超过 3 秒仍未显示第一个画面, 不再等待");
        release();
        return false;
    }

    void whenStarted(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (held_) {
                waiting_.push_back(std::move(job));
                return;
            }
        }
        run(std::move(job));
    }

  private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
    bool held_ = false;
    std::chrono::steady_clock::time_point heldSince_;
    std::vector<std::function<void()>> waiting_;
};

Background& background() {
    static Background b;
    return b;
}

}  // namespace

Module::Module(std::string fileName, std::string buildPath, std::string what)
    : fileName_(std::move(fileName)), buildPath_(std::move(buildPath)), what_(std::move(what)) {
    background();  // made first, so it is gone last
}

void* Module::symbol(const char* name) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_ == State::Idle) {
        state_ = State::Loading;
        lock.unlock();
        load();
        lock.lock();
    }
    settled_.wait(lock, [this] { return state_ == State::Loaded || state_ == State::Failed; });
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void Module::loadInBackground() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Idle) return;
        state_ = State::Loading;
    }
    background().run([this] { load(); });
}

bool Module::settled() {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_ == State::Loaded || state_ == State::Failed;
}

std::string Module::error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

void Module::load() {
    std::vector<std::string> candidates;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) candidates.push_back((exe.parent_path() / fileName_).string());
    candidates.push_back(buildPath_);
    void* handle = nullptr;
    std::string why;
    for (const auto& path : candidates) {
        if (!std::filesystem::exists(path, ec)) continue;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* text = dlerror();
            why = text ? text : path;
            continue;
        }
        if (auto init = reinterpret_cast<ModuleInit>(dlsym(handle, "hl_module_init"))) {
            init(&logForModule);
        }
        break;
    }
    if (!handle) {
        if (why.empty()) why = "no " + fileName_;
        logLine("Module", "load", what_ + "模块无法加载, 游戏没有" + what_ + "继续: " + why);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    handle_ = handle;
    error_ = why;
    state_ = handle ? State::Loaded : State::Failed;
    settled_.notify_all();
}

void holdForStart() {
    background().hold();
}

void startIsOver() {
    background().release();
}

bool startHeld() {
    return background().held();
}

void afterStart(std::function<void()> job) {
    background().whenStarted(std::move(job));
}

}  // namespace hl
