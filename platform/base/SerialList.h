#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A list of members in the order of their serial numbers (the order they were made in), where
// every member knows its place: leaving costs a write, not a search. A member that leaves
// leaves a hole (null) that walks pass over; once holes make up half the list they are squeezed
// out and the members' places rewritten, so a walk costs at most about twice the members and a
// leave costs a constant on average. A member joining with the highest serial goes at the end;
// one joining in the middle (waking, or moving to another list) takes a hole next to its place
// when there is one.
//
// `PlaceOf` maps a member to where it keeps its place in this list: uint32_t& (T*).
template <class T, class PlaceOf>
class SerialList {
public:
    static constexpr uint32_t kNowhere = ~uint32_t{0};

    explicit SerialList(PlaceOf placeOf = {}) : placeOf_(placeOf) {}

    // Slots, holes included; a hole reads as null.
    size_t slots() const { return items_.size(); }
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    T* operator[](size_t i) const { return items_[i]; }
    uint64_t serialAt(size_t i) const { return serials_[i]; }
    bool contains(const T* x) const {
        const uint32_t p = placeOf_(const_cast<T*>(x));
        return p != kNowhere && p < items_.size() && items_[p] == x;
    }

    // Joins with a serial above every one in the list.
    void PushBack(T* x, uint64_t serial) {
        placeOf_(x) = static_cast<uint32_t>(items_.size());
        items_.push_back(x);
        serials_.push_back(serial);
    }

    // Joins at its serial's place. `walk`, when given, is where a walk by index under way goes
    // on: the member comes in that walk exactly when its serial puts it at or after that slot,
    // and the slot moves with what it points at.
    void Insert(T* x, uint64_t serial, size_t* walk = nullptr) {
        if (items_.empty() || serials_.back() < serial) {
            PushBack(x, serial);
            return;
        }
        const size_t pos = static_cast<size_t>(std::lower_bound(serials_.begin(), serials_.end(), serial) - serials_.begin());
        const auto fits = [&](size_t at) { return !walk || (at < *walk) == (pos < *walk); };
        // Its own hole, or the hole just before its place.
        size_t at = kNowhere;
        if (pos < items_.size() && serials_[pos] == serial && !items_[pos] && fits(pos))
            at = pos;
        else if (pos > 0 && !items_[pos - 1] && fits(pos - 1))
            at = pos - 1;
        if (at != kNowhere) {
            items_[at] = x;
            serials_[at] = serial;
            placeOf_(x) = static_cast<uint32_t>(at);
            --holes_;
            return;
        }
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), x);
        serials_.insert(serials_.begin() + static_cast<std::ptrdiff_t>(pos), serial);
        for (size_t i = pos; i < items_.size(); ++i)
            if (items_[i]) placeOf_(items_[i]) = static_cast<uint32_t>(i);
        if (walk && pos < *walk) ++*walk;
    }

    // Leaves a hole where `x` was; nothing when it is not a member.
    void Remove(T* x) {
        if (!contains(x)) return;
        uint32_t& p = placeOf_(x);
        items_[p] = nullptr;
        p = kNowhere;
        ++holes_;
    }

    // Squeezes the holes out once they are half the list (never while a walk by index runs).
    void Tidy() {
        if (holes_ < 16 || holes_ * 2 < items_.size()) return;
        size_t k = 0;
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i]) {
                items_[k] = items_[i];
                serials_[k] = serials_[i];
                placeOf_(items_[k]) = static_cast<uint32_t>(k);
                ++k;
            }
        items_.resize(k);
        serials_.resize(k);
        holes_ = 0;
    }

    void Clear() {
        for (T* x : items_)
            if (x) placeOf_(x) = kNowhere;
        items_.clear();
        serials_.clear();
        holes_ = 0;
    }

    // The members in order, holes passed over; `f` may not change the list.
    template <class F>
    void ForEach(F&& f) const {
        for (T* x : items_)
            if (x) f(x);
    }

private:
    std::vector<T*> items_;
    std::vector<uint64_t> serials_;
    size_t holes_ = 0;
    [[no_unique_address]] PlaceOf placeOf_;
};
