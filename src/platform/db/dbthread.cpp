#include "platform/db/dbthread.h"

#include <utility>

namespace db {

DbThread& DbThread::instance() {
    static DbThread t;
    return t;
}

DbThread::DbThread() {
    m_thread = std::thread([this] { loop(); });
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_id != std::thread::id(); });
}

DbThread::~DbThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void DbThread::runTask(const std::function<void()>& task) {
    std::lock_guard callLock(m_callMutex);
    std::unique_lock lock(m_mutex);
    m_task = &task;
    m_finished = false;
    m_error = nullptr;
    m_cv.notify_all();
    m_done.wait(lock, [this] { return m_finished; });
    m_task = nullptr;
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

void DbThread::loop() {
    std::unique_lock lock(m_mutex);
    m_id = std::this_thread::get_id();
    m_cv.notify_all();
    for (;;) {
        m_cv.wait(lock, [this] { return m_stop || (m_task && !m_finished); });
        if (m_stop) return;
        const std::function<void()>* task = m_task;
        lock.unlock();
        std::exception_ptr err;
        try {
            (*task)();
        } catch (...) {
            err = std::current_exception();
        }
        lock.lock();
        m_error = err;
        m_finished = true;
        m_done.notify_all();
    }
}

} // namespace db
