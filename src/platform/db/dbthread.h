#pragma once
// The embedded server runs every statement on one dedicated thread: calls from
// the user interface wait for it, so the program still behaves as single-threaded.
#include <condition_variable>
#include <deque>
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
    // by f are rethrown in the caller. Re-entrant calls from the thread itself run inline.
    template <class F>
    auto call(F&& f) -> std::invoke_result_t<F> {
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
    DbThread();
    void runTask(const std::function<void()>& task);
    void loop();

    std::mutex m_callMutex; // one caller at a time
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_done;
    const std::function<void()>* m_task = nullptr;
    std::exception_ptr m_error;
    bool m_finished = false;
    bool m_stop = false;
    std::thread m_thread;
    std::thread::id m_id;
};

} // namespace db
