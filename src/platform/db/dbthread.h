#pragma once
// The embedded server runs every statement on one dedicated thread: calls from
// the user interface wait for it, so the program still behaves as single-threaded.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace db {

class DbThread {
  public:
    static DbThread& instance();
    ~DbThread();

    // Runs f on the database thread and returns its result; exceptions thrown
    // by f are rethrown in the caller. Calls from the thread itself run inline.
    // Once the thread has ended a call throws DbError; it never waits.
    template <class F> auto call(F&& f) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if (std::this_thread::get_id() == m_id) return f();
        if constexpr (std::is_void_v<R>) {
            runTask([&] { f(); });
        } else {
            std::optional<R> result;
            runTask([&] { result.emplace(f()); });
            return std::move(*result);
        }
    }
    bool onThread() const { return std::this_thread::get_id() == m_id; }

  private:
    enum : int { Idle, Posted, Done, Stop };
    DbThread();
    void runTask(const std::function<void()>& task);
    void loop();

    std::mutex m_callMutex; // one caller at a time
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Both sides spin briefly before sleeping: a statement takes microseconds,
    // far less than waking a sleeping thread.
    std::atomic<int> m_state{Idle};
    std::atomic<bool> m_workerSleeping{false};
    std::atomic<bool> m_callerSleeping{false};
    std::atomic<bool> m_stopped{false}; // the worker has ended: calls are refused
    const std::function<void()>* m_task = nullptr;
    std::exception_ptr m_error;
    std::thread m_thread;
    std::thread::id m_id;
};

} // namespace db
