// Work that is due at a time: a binary heap ordered by due time, then by the
// order of scheduling. A frame with nothing due looks at the top only, so the
// cost of waiting work does not grow with how much of it there is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace cr::basics {

// Times closer than this count as equal: clocks add up 32-bit frame times, and
// a wait of 7 s must not slip a frame because 0.1f is not 0.1.
inline constexpr double kClockTolerance = 1e-4;

template <class T>
class TimerQueue {
public:
    struct Entry {
        double due;
        std::uint64_t order;
        T item;
    };

    void push(double due, T item) {
        heap_.push_back({due, ++last_order_, std::move(item)});
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    bool empty() const { return heap_.empty(); }
    std::size_t size() const { return heap_.size(); }
    std::uint64_t last_order() const { return last_order_; }

    // The next entry due at `now` and scheduled no later than `limit`.
    bool pop_due(double now, std::uint64_t limit, Entry& out) {
        if (heap_.empty()) return false;
        const Entry& top = heap_.front();
        if (top.due > now + kClockTolerance || top.order > limit) return false;
        std::pop_heap(heap_.begin(), heap_.end(), later);
        out = std::move(heap_.back());
        heap_.pop_back();
        return true;
    }
    // The earliest due time; nothing is due when it is empty.
    double next_due() const { return heap_.empty() ? std::numeric_limits<double>::infinity() : heap_.front().due; }
    // Every entry, in no particular order.
    const std::vector<Entry>& entries() const { return heap_; }
    void clear() { heap_.clear(); }
    void reserve(std::size_t n) { heap_.reserve(n); }

private:
    static bool later(const Entry& a, const Entry& b) {
        if (a.due != b.due) return a.due > b.due;
        return a.order > b.order;
    }
    std::vector<Entry> heap_;
    std::uint64_t last_order_ = 0;
};

}  // namespace cr::basics
