/*
 * Holds the process-wide state of the windowing layer: queueLock, the window and queue tables and
 * the event hooks, each made on first use and never freed. Lookups by handle go through findLocked
 * with queueLock held; localWindow takes the lock itself, so code already holding it cannot call
 * it.
 */
#include "user/tables.h"

#include <sys/syscall.h>
#include <unistd.h>

DWORD WINAPI GetCurrentThreadId() {
    // The kernel's thread id from gettid, the number the queue table is keyed by.
    return static_cast<DWORD>(::syscall(SYS_gettid));
}

namespace platform::user {

std::mutex& queueLock() {
    static auto* lock = new std::mutex;  // lives to the end: the desktop's reader thread uses it
    return *lock;
}

Tables& tables() {
    static auto* instance = new Tables;
    return *instance;
}

Window* findLocked(HWND handle) {
    auto it = tables().windows.find(handle);
    return it == tables().windows.end() ? nullptr : it->second.get();
}

Window* localWindow(HWND handle) {
    std::lock_guard guard(queueLock());
    return findLocked(handle);
}

std::shared_ptr<ThreadQueue> currentQueue() {
    // The thread_local pointer owns the queue for the thread's life; the table keeps a weak
    // reference, so queueOfThread gives null once the thread's queue is gone.
    thread_local std::shared_ptr<ThreadQueue> mine;
    if (!mine) {
        mine = std::make_shared<ThreadQueue>();
        mine->threadId = GetCurrentThreadId();
        std::lock_guard guard(queueLock());
        tables().queues[mine->threadId] = mine;
    }
    return mine;
}

std::shared_ptr<ThreadQueue> queueOfThread(DWORD threadId) {
    std::lock_guard guard(queueLock());
    auto it = tables().queues.find(threadId);
    return it == tables().queues.end() ? nullptr : it->second.lock();
}

void countArrival(ThreadQueue& queue) {
    ++queue.arrivals;
    // A thread watching a link waits on the eventfd as well as on the link, so a count of one is
    // written to it.
    if (queue.watching) {
        const std::uint64_t one = 1;
        (void)!::write(queue.arrivalSignal.get(), &one, sizeof one);
    }
}

void noteArrival(ThreadQueue& queue) {
    countArrival(queue);
    wakeAfterArrival(queue);
}

void wakeAllQueues() {
    std::vector<std::shared_ptr<ThreadQueue>> waking;
    {
        std::lock_guard guard(queueLock());
        ++tables().answersSeen;
        for (auto& [id, weak] : tables().queues) {
            if (auto queue = weak.lock()) {
                countArrival(*queue);
                waking.push_back(std::move(queue));
            }
        }
    }
    for (const std::shared_ptr<ThreadQueue>& queue : waking) wakeAfterArrival(*queue);
}

void invalidate(HWND handle) {
    std::lock_guard guard(queueLock());
    if (Window* w = findLocked(handle)) {
        w->needsPaint = true;
        noteArrival(*w->queue);
    }
}

void validate(HWND handle) {
    std::lock_guard guard(queueLock());
    if (Window* w = findLocked(handle)) w->needsPaint = false;
}

WindowEvents& windowEvents() {
    static auto* events = new WindowEvents;
    return *events;
}

}  // namespace platform::user
