#include "platform/db/dbthread.h"

#include "platform/db/dberror.h"

#include <algorithm>
#include <chrono>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PELVAR_PAUSE() _mm_pause()
#else
#define PELVAR_PAUSE() std::this_thread::yield()
#endif

namespace db {

namespace {
// Each side spins before sleeping while its partner answers within the
// spin: a statement takes microseconds, far less than waking a sleeping
// thread. On a busy machine the partner is often not running at all, and
// a long spin only burns the time it waits for. A wait that ended in sleep
// tells which it was: an answer soon after the spin (within its time again)
// doubles the allowance, a later one halves it; answers that came while
// spinning keep it; now and then a wait tries the whole allowance again.
constexpr int kMaxSpins = 4000;
constexpr int kMinSpins = 8;
constexpr unsigned kProbeEvery = 128;

using Clock = std::chrono::steady_clock;

struct Spinner {
    int allowance = kMaxSpins;
    unsigned waits = 0;
    Clock::time_point start, spun;

    // Spins until ready() holds or the allowance is used up; false then,
    // and slept() is to be called once the partner has answered.
    template <class Ready> bool spin(Ready ready) {
        const int limit = (++waits % kProbeEvery == 0) ? kMaxSpins : allowance;
        start = Clock::now();
        int i = 0;
        while (i < limit && !ready()) {
            PELVAR_PAUSE();
            ++i;
        }
        if (ready()) {
            allowance = std::max(allowance, std::min(kMaxSpins, 2 * i + 16));
            return true;
        }
        spun = Clock::now();
        return false;
    }
    void slept() {
        const auto now = Clock::now();
        if (now - spun <= spun - start)
            allowance = std::min(kMaxSpins, 2 * allowance);
        else
            allowance = std::max(kMinSpins, allowance / 2);
    }
};
Spinner g_caller; // used under the call mutex
Spinner g_worker; // used by the database thread only
} // namespace

DbThread& DbThread::instance() {
    // Never destroyed: the database is closed at the process's exit (see
    // Server), also by an exit() from deep inside the program (the display
    // going away), and that closing runs its statements here. A thread
    // joined by a static destructor before it would leave the closing
    // waiting for ever.
    static DbThread* const t = new DbThread;
    return *t;
}

DbThread::DbThread() {
    m_thread = std::thread([this] { loop(); });
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_id != std::thread::id(); });
}

DbThread::~DbThread() {
    {
        std::lock_guard lock(m_mutex);
        m_state.store(Stop);
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void DbThread::runTask(const std::function<void()>& task) {
    std::lock_guard callLock(m_callMutex);
    // Nobody would answer: refused at once rather than waited for.
    if (m_stopped.load()) throw DbError(QStringLiteral("Az adatbázis-kiszolgáló már leállt."));
    m_task = &task;
    m_error = nullptr;
    {
        std::lock_guard lock(m_mutex);
        m_state.store(Posted, std::memory_order_release);
    }
    if (m_workerSleeping.load()) m_cv.notify_all();
    if (!g_caller.spin([this] { return m_state.load(std::memory_order_acquire) == Done; })) {
        std::unique_lock lock(m_mutex);
        m_callerSleeping.store(true);
        m_cv.wait(lock, [this] { return m_state.load() == Done || m_stopped.load(); });
        m_callerSleeping.store(false);
        g_caller.slept();
        if (m_state.load() != Done) throw DbError(QStringLiteral("Az adatbázis-kiszolgáló már leállt."));
    }
    m_state.store(Idle, std::memory_order_relaxed);
    m_task = nullptr;
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

void DbThread::loop() {
    {
        std::lock_guard lock(m_mutex);
        m_id = std::this_thread::get_id();
    }
    m_cv.notify_all();
    for (;;) {
        auto waiting = [this] {
            const int s = m_state.load(std::memory_order_acquire);
            return s == Idle || s == Done;
        };
        g_worker.spin([&] { return !waiting(); });
        int state = m_state.load(std::memory_order_acquire);
        if (state == Idle || state == Done) {
            std::unique_lock lock(m_mutex);
            m_workerSleeping.store(true);
            m_cv.wait(lock, [this] {
                const int s = m_state.load();
                return s == Posted || s == Stop;
            });
            m_workerSleeping.store(false);
            g_worker.slept();
            state = m_state.load();
        }
        if (state == Stop) {
            {
                std::lock_guard lock(m_mutex);
                m_stopped.store(true);
            }
            m_cv.notify_all();
            return;
        }
        if (state != Posted) continue;
        try {
            (*m_task)();
        } catch (...) {
            m_error = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            m_state.store(Done, std::memory_order_release);
        }
        if (m_callerSleeping.load()) m_cv.notify_all();
    }
}

} // namespace db
