#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Object.h"

// The first of the nearest units of a roster, as a scan of the whole roster finds it: the same
// float distance from the same places, equal distances going to the earlier entry, absent
// entries passed over. Only the cells of a flat grid near the point are looked at.
//
// The grid follows the roster: it is made again when the roster's entries change, one of them
// comes or goes from the scene, or a unit walks out of its extent; units that move within it
// (their transforms are watched) are put in their new cells and mark the cells they left and
// entered as changed. A caller that keeps a Choice from one ask to the next gets its pick back
// without a search while it asks from the same place and no cell within reach of its pick (its
// distance and a margin over float rounding) has changed: nothing there can be nearer than it.
template <class T>
class NearestIndex {
public:
    // Below this many entries a scan costs less than the grid.
    static constexpr size_t kScanBelow = 24;

    // A caller's last pick, kept between asks.
    struct Choice {
        uint64_t layout = 0;  // the grid it was made in; 0 for none
        uint64_t at = 0;      // the grid's count of changes when it was made
        Vec3 from{0};
        uint32_t index = 0;
        float best = 0;
    };

    T* Nearest(const std::vector<Ref<T>>& roster, const Vec3& from, Choice* choice = nullptr) {
        if (roster.size() < kScanBelow) return Scan(roster, from);
        Follow(roster);
        if (entries_.empty()) return nullptr;
        if (choice && Holds(*choice, from)) return roster[choice->index].get();
        // Rings of cells round the cell of the grid's nearest point to `from` (`from` itself
        // when it lies over the grid). Every unit in ring r lies more than r - 1 cells from
        // that point across, and no nearer to `from` than that point's distance `off`: a unit
        // in ring r is at least hypot(off, (r - 1) cells) away.
        const double px = std::clamp(double(from.x), minX_, maxX_), pz = std::clamp(double(from.z), minZ_, maxZ_);
        const double off2 = (from.x - px) * (from.x - px) + (from.z - pz) * (from.z - pz);
        const int64_t w = w_, h = h_;
        const int64_t cx = std::clamp<int64_t>(CellOf(static_cast<float>(px), minX_), 0, w - 1);
        const int64_t cz = std::clamp<int64_t>(CellOf(static_cast<float>(pz), minZ_), 0, h - 1);
        const int64_t last = std::max({cx, w - 1 - cx, cz, h - 1 - cz});
        T* found = nullptr;
        float best = 0;
        uint32_t bestIndex = 0;
        const auto beyond = [&](double d) { return found && d > Reach(best); };
        const auto visit = [&](int64_t x, int64_t z) {
            const size_t c = static_cast<size_t>(z * w + x);
            if (start_[c] == start_[c + 1]) return;
            if (beyond(CellDistance(x, z, from))) return;  // all of the cell lies further than the best so far
            for (uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
                const uint32_t index = entries_[k];
                const float d = glm::distance(at_[index], from);
                if (!found || d < best || (d == best && index < bestIndex)) {
                    found = roster[index].get();
                    best = d;
                    bestIndex = index;
                }
            }
        };
        const auto row = [&](int64_t z, int64_t x0, int64_t x1) {
            if (z < 0 || z >= h) return;
            for (int64_t x = std::max(x0, int64_t{0}); x <= std::min(x1, w - 1); ++x) visit(x, z);
        };
        const auto column = [&](int64_t x, int64_t z0, int64_t z1) {
            if (x < 0 || x >= w) return;
            for (int64_t z = std::max(z0, int64_t{0}); z <= std::min(z1, h - 1); ++z) visit(x, z);
        };
        for (int64_t r = 0; r <= last; ++r) {
            if (r >= 1) {
                const double across = static_cast<double>(r - 1) * cell_;
                if (beyond(std::sqrt(off2 + across * across))) break;
            }
            if (r == 0) {
                visit(cx, cz);
                continue;
            }
            row(cz - r, cx - r, cx + r);
            row(cz + r, cx - r, cx + r);
            column(cx - r, cz - r + 1, cz + r - 1);
            column(cx + r, cz - r + 1, cz + r - 1);
        }
        if (choice && found) *choice = {layout_, changes_, from, bestIndex, best};
        return found;
    }

    // The one-pass scan the grid stands for.
    static T* Scan(const std::vector<Ref<T>>& roster, const Vec3& from) {
        T* nearest = nullptr;
        float best = 0;
        for (const Ref<T>& r : roster) {
            T* o = r.get();
            if (!o) continue;
            const float d = glm::distance(o->transform().position(), from);
            if (!nearest || d < best) {
                nearest = o;
                best = d;
            }
        }
        return nearest;
    }

private:
    // Past this, a unit cannot be as near as one at `best`: a margin well over the float
    // rounding of a distance keeps ties and near ties.
    static double Reach(float best) { return best * (1 + 1e-5) + 1e-6; }

    int64_t CellOf(double v, double min) const {
        const double c = std::floor((v - min) / cell_);
        return static_cast<int64_t>(std::clamp(c, -1e12, 1e12));
    }

    // How near to `from` any point of the cell's rectangle comes.
    double CellDistance(int64_t x, int64_t z, const Vec3& from) const {
        const double x0 = minX_ + static_cast<double>(x) * cell_, z0 = minZ_ + static_cast<double>(z) * cell_;
        const double dx = std::max({0.0, x0 - from.x, double(from.x) - (x0 + cell_)});
        const double dz = std::max({0.0, z0 - from.z, double(from.z) - (z0 + cell_)});
        return std::sqrt(dx * dx + dz * dz);
    }

    static bool Same(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

    // A kept pick is still the pick: made in this grid from the same place, and no cell within
    // its reach has changed since.
    bool Holds(const Choice& c, const Vec3& from) const {
        if (c.layout != layout_ || !Same(c.from, from)) return false;
        if (lastChange_ <= c.at) return true;
        const double reach = Reach(c.best);
        const int64_t x0 = std::clamp<int64_t>(CellOf(from.x - reach, minX_), 0, w_ - 1);
        const int64_t x1 = std::clamp<int64_t>(CellOf(from.x + reach, minX_), 0, w_ - 1);
        const int64_t z0 = std::clamp<int64_t>(CellOf(from.z - reach, minZ_), 0, h_ - 1);
        const int64_t z1 = std::clamp<int64_t>(CellOf(from.z + reach, minZ_), 0, h_ - 1);
        for (int64_t z = z0; z <= z1; ++z)
            for (int64_t x = x0; x <= x1; ++x)
                if (changed_[static_cast<size_t>(z * w_ + x)] > c.at && CellDistance(x, z, from) <= reach) return false;
        return true;
    }

    // Brings the grid up to date with the roster and its units' places.
    void Follow(const std::vector<Ref<T>>& roster) {
        static_assert(sizeof(Ref<T>) == sizeof(HandleId));
        if (ids_.size() != roster.size() ||
            (!roster.empty() && std::memcmp(ids_.data(), roster.data(), roster.size() * sizeof(HandleId)) != 0))
            return Build(roster);
        // An entry can only have left the scene when something was destroyed.
        if (gone_ != Entity::destroyedCount()) {
            gone_ = Entity::destroyedCount();
            for (size_t i = 0; i < roster.size(); ++i)
                if (present_[i] != (roster[i].get() != nullptr)) return Build(roster);
        }
        if (moves_ == Transform::watchedMoves()) return;
        moves_ = Transform::watchedMoves();
        bool moved = false;
        for (size_t i = 0; i < roster.size(); ++i) {
            if (!present_[i]) continue;
            const Vec3 p = roster[i].get()->transform().position();
            if (Same(p, at_[i])) continue;
            if (!(p.x >= minX_ && p.x <= maxX_ && p.z >= minZ_ && p.z <= maxZ_)) return Build(roster);
            if (!moved) ++changes_;
            moved = true;
            Mark(at_[i]);
            Mark(p);
            at_[i] = p;
        }
        if (moved) Bucket();
    }

    void Mark(const Vec3& p) {
        const int64_t x = std::clamp<int64_t>(CellOf(p.x, minX_), 0, w_ - 1);
        const int64_t z = std::clamp<int64_t>(CellOf(p.z, minZ_), 0, h_ - 1);
        changed_[static_cast<size_t>(z * w_ + x)] = changes_;
        lastChange_ = changes_;
    }

    void Build(const std::vector<Ref<T>>& roster) {
        ++layout_;
        gone_ = Entity::destroyedCount();
        ids_.resize(roster.size());
        present_.assign(roster.size(), false);
        at_.assign(roster.size(), Vec3(0));
        size_t count = 0;
        double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        for (size_t i = 0; i < roster.size(); ++i) {
            ids_[i] = roster[i].id();
            T* o = roster[i].get();
            if (!o) continue;
            o->transform().Watch();
            present_[i] = true;
            const Vec3 p = o->transform().position();
            at_[i] = p;
            if (count++ == 0) minX = maxX = p.x, minZ = maxZ = p.z;
            minX = std::min(minX, double(p.x)), maxX = std::max(maxX, double(p.x));
            minZ = std::min(minZ, double(p.z)), maxZ = std::max(maxZ, double(p.z));
        }
        moves_ = Transform::watchedMoves();
        entries_.clear();
        start_.clear();
        if (count == 0) return;
        // As many cells as units over the longer side's square: units crowd together in a
        // fight, and an empty cell costs a look at two numbers (measured against a quarter to
        // four times as many in bench/combat_bench.cpp).
        const double side = std::ceil(std::sqrt(static_cast<double>(count)));
        const double extent = std::max(maxX - minX, maxZ - minZ);
        minX_ = minX, minZ_ = minZ, maxX_ = maxX, maxZ_ = maxZ;
        cell_ = extent > 0 && std::isfinite(extent) ? extent / side : 1.0;
        w_ = static_cast<int>(CellOf(static_cast<float>(maxX), minX) + 1);
        h_ = static_cast<int>(CellOf(static_cast<float>(maxZ), minZ) + 1);
        changed_.assign(static_cast<size_t>(w_) * h_, 0);
        lastChange_ = changes_;
        Bucket();
    }

    // Counted into cells in roster order, so each cell lists its units in that order.
    void Bucket() {
        cellOf_.clear();
        start_.assign(static_cast<size_t>(w_) * h_ + 1, 0);
        size_t count = 0;
        for (size_t i = 0; i < at_.size(); ++i) {
            if (!present_[i]) continue;
            const int64_t x = std::clamp<int64_t>(CellOf(at_[i].x, minX_), 0, w_ - 1);
            const int64_t z = std::clamp<int64_t>(CellOf(at_[i].z, minZ_), 0, h_ - 1);
            cellOf_.push_back(static_cast<uint32_t>(z * w_ + x));
            ++start_[cellOf_.back() + 1];
            ++count;
        }
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        entries_.resize(count);
        fill_.assign(start_.begin(), start_.end() - 1);
        for (size_t i = 0, k = 0; i < at_.size(); ++i)
            if (present_[i]) entries_[fill_[cellOf_[k++]]++] = static_cast<uint32_t>(i);
    }

    std::vector<HandleId> ids_;  // the roster as the grid was made from it
    uint64_t gone_ = 0;          // Entity::destroyedCount() when its entries were last looked at
    std::vector<char> present_;  // which of its entries were in the scene
    std::vector<Vec3> at_;       // where each was, as last seen
    uint64_t moves_ = ~uint64_t{0};
    std::vector<uint32_t> entries_;  // roster indices, cell by cell
    std::vector<uint32_t> start_;    // each cell's first entry, and the end
    std::vector<uint32_t> cellOf_, fill_;
    double minX_ = 0, minZ_ = 0, maxX_ = 0, maxZ_ = 0, cell_ = 1;  // the units' extent, in x and z
    int w_ = 0, h_ = 0;
    uint64_t layout_ = 0;             // grids made so far
    uint64_t changes_ = 1;            // moves seen so far
    std::vector<uint64_t> changed_;   // by cell: the count of moves when a unit last left or entered it
    uint64_t lastChange_ = 0;
};
