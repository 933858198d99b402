#pragma once
// An ordered batch pipeline: the calling thread fills batches one after
// another, a few worker threads work on several of them at once, and each
// finished batch is delivered in the order it was filled, one delivery at a
// time. Batches are used again once delivered, so whatever buffers they hold
// are allocated once. The first error (from a work step or a delivery) stops
// the pipeline: later batches are neither worked on nor delivered, and the
// error is thrown again on the calling thread by submit() or finish().
//
// Batch needs a default constructor and clear(), which readies a delivered
// batch for its next use.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

template <class Batch>
class BatchPipeline {
public:
    // Runs on a worker; `worker` (0 .. workers-1) tells which, so that each
    // may use things of its own (a database connection).
    using Work = std::function<void(Batch &batch, int worker)>;
    // Runs for every batch in order; never two at once.
    using Deliver = std::function<void(Batch &batch)>;

    // With no workers everything runs on the calling thread, in submit().
    // At most maxInFlight batches are handed over and not yet delivered
    // (0: one more than there are workers, so one waits while every worker
    // has one).
    BatchPipeline(int workers, Work work, Deliver deliver, int maxInFlight = 0)
        : m_work(std::move(work)), m_deliver(std::move(deliver)),
          m_maxInFlight(maxInFlight > 0 ? maxInFlight : workers + 1)
    {
        m_current = std::make_unique<Batch>();
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this, i] { run(i); });
    }

    // Stops the workers; batches not yet delivered are dropped.
    ~BatchPipeline()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_stop = true;
            m_cancelled = true;
        }
        m_changed.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    BatchPipeline(const BatchPipeline &) = delete;
    BatchPipeline &operator=(const BatchPipeline &) = delete;

    // The batch being filled.
    Batch &current() { return *m_current; }

    // Hands the current batch over and starts a new one. Waits while too
    // many are under way; throws the pipeline's first error.
    void submit()
    {
        if (m_threads.empty()) {
            rethrow();
            try {
                m_work(*m_current, 0);
                m_deliver(*m_current);
            } catch (...) {
                m_error = std::current_exception();
                throw;
            }
            m_current->clear();
            return;
        }
        std::unique_ptr<Batch> next;
        {
            std::unique_lock<std::mutex> l(m_mutex);
            m_queue.push_back(Slot{std::move(m_current), m_submitted++});
            m_changed.notify_all();
            m_changed.wait(l, [this] { return m_submitted - m_delivered < m_maxInFlight || m_error; });
            if (m_error)
                std::rethrow_exception(m_error);
            if (!m_free.empty()) {
                next = std::move(m_free.back());
                m_free.pop_back();
            }
        }
        if (next)
            next->clear();
        else
            next = std::make_unique<Batch>();
        m_current = std::move(next);
    }

    // Waits until every batch handed over is delivered; throws the
    // pipeline's first error. The current batch is not handed over.
    void finish()
    {
        if (m_threads.empty()) {
            rethrow();
            return;
        }
        std::unique_lock<std::mutex> l(m_mutex);
        m_changed.wait(l, [this] { return m_delivered == m_submitted; });
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    struct Slot {
        std::unique_ptr<Batch> batch;
        long long seq = 0;
    };

    void rethrow() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

    void run(int worker)
    {
        for (;;) {
            Slot slot;
            bool skip = false;
            {
                std::unique_lock<std::mutex> l(m_mutex);
                m_changed.wait(l, [this] { return m_stop || !m_queue.empty(); });
                if (m_queue.empty() || m_cancelled)
                    return;
                slot = std::move(m_queue.front());
                m_queue.pop_front();
                skip = m_error != nullptr;
            }
            std::exception_ptr failure;
            if (!skip) {
                try {
                    m_work(*slot.batch, worker);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            std::unique_lock<std::mutex> l(m_mutex);
            // Deliveries go in the order the batches were handed over.
            m_changed.wait(l, [&] { return m_nextToDeliver == slot.seq || m_cancelled; });
            if (m_cancelled)
                return;
            if (failure && !m_error)
                m_error = failure;
            if (!m_error) {
                l.unlock();
                try {
                    m_deliver(*slot.batch);
                } catch (...) {
                    failure = std::current_exception();
                }
                l.lock();
                if (failure && !m_error)
                    m_error = failure;
            }
            ++m_nextToDeliver;
            ++m_delivered;
            m_free.push_back(std::move(slot.batch));
            m_changed.notify_all();
        }
    }

    Work m_work;
    Deliver m_deliver;
    const long long m_maxInFlight;
    std::unique_ptr<Batch> m_current;
    std::vector<std::thread> m_threads;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Slot> m_queue;
    std::vector<std::unique_ptr<Batch>> m_free;
    long long m_submitted = 0, m_delivered = 0, m_nextToDeliver = 0;
    bool m_stop = false, m_cancelled = false;
    std::exception_ptr m_error;
};
