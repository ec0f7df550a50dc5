#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

// The first of the nearest units of a roster, as a scan of the whole roster finds it: the same
// float distance from the same places, equal distances going to the earlier entry, absent
// entries passed over. Only the cells of a flat grid near the point are looked at. The grid is
// made again when the roster's entries changed or one of its units moved (their transforms
// are watched), so it is made about once a frame however many units ask.
template <class T>
class NearestIndex {
public:
    // Below this many entries a scan costs less than the grid.
    static constexpr size_t kScanBelow = 24;

    T* Nearest(const std::vector<Ref<T>>& roster, const Vec3& from) {
        if (roster.size() < kScanBelow) return Scan(roster, from);
        if (!Current(roster)) Build(roster);
        if (entries_.empty()) return nullptr;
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
        // A margin well over the float rounding of a distance keeps ties and near ties.
        const auto beyond = [&](double d) { return found && d > best * (1 + 1e-5) + 1e-6; };
        const auto visit = [&](int64_t x, int64_t z) {
            const size_t c = static_cast<size_t>(z * w + x);
            if (start_[c] == start_[c + 1]) return;
            // The cell's own rectangle, when all of it lies further than the best so far.
            const double x0 = minX_ + static_cast<double>(x) * cell_, z0 = minZ_ + static_cast<double>(z) * cell_;
            const double dx = std::max({0.0, x0 - from.x, double(from.x) - (x0 + cell_)});
            const double dz = std::max({0.0, z0 - from.z, double(from.z) - (z0 + cell_)});
            if (beyond(std::sqrt(dx * dx + dz * dz))) return;
            for (uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
                const uint32_t index = entries_[k];
                T* o = roster[index].get();
                if (!o) continue;
                const float d = glm::distance(o->transform().position(), from);
                if (!found || d < best || (d == best && index < bestIndex)) {
                    found = o;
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
    int64_t CellOf(float v, double min) const {
        const double c = std::floor((static_cast<double>(v) - min) / cell_);
        return static_cast<int64_t>(std::clamp(c, -1e12, 1e12));
    }

    bool Current(const std::vector<Ref<T>>& roster) const {
        if (moves_ != Transform::watchedMoves() || ids_.size() != roster.size()) return false;
        for (size_t i = 0; i < roster.size(); ++i)
            if (!(ids_[i] == roster[i].id())) return false;
        return true;
    }

    void Build(const std::vector<Ref<T>>& roster) {
        ids_.resize(roster.size());
        std::vector<uint32_t> present;
        std::vector<Vec3> at;
        for (size_t i = 0; i < roster.size(); ++i) {
            ids_[i] = roster[i].id();
            if (T* o = roster[i].get()) {
                o->transform().Watch();
                present.push_back(static_cast<uint32_t>(i));
                at.push_back(o->transform().position());
            }
        }
        moves_ = Transform::watchedMoves();
        entries_.clear();
        start_.clear();
        if (present.empty()) return;
        double minX = at[0].x, maxX = at[0].x, minZ = at[0].z, maxZ = at[0].z;
        for (const Vec3& p : at) {
            minX = std::min(minX, double(p.x)), maxX = std::max(maxX, double(p.x));
            minZ = std::min(minZ, double(p.z)), maxZ = std::max(maxZ, double(p.z));
        }
        // As many cells as units over the longer side's square: units crowd together in a
        // fight, and an empty cell costs a look at two numbers (measured against a quarter to
        // four times as many in bench/combat_bench.cpp).
        const double side = std::ceil(std::sqrt(static_cast<double>(present.size())));
        const double extent = std::max(maxX - minX, maxZ - minZ);
        minX_ = minX, minZ_ = minZ, maxX_ = maxX, maxZ_ = maxZ;
        cell_ = extent > 0 && std::isfinite(extent) ? extent / side : 1.0;
        w_ = static_cast<int>(CellOf(static_cast<float>(maxX), minX) + 1);
        h_ = static_cast<int>(CellOf(static_cast<float>(maxZ), minZ) + 1);
        // Counted into cells in roster order, so each cell lists its units in that order.
        std::vector<uint32_t> cellOf(present.size());
        start_.assign(static_cast<size_t>(w_) * h_ + 1, 0);
        for (size_t k = 0; k < present.size(); ++k) {
            const int64_t x = std::clamp<int64_t>(CellOf(at[k].x, minX_), 0, w_ - 1);
            const int64_t z = std::clamp<int64_t>(CellOf(at[k].z, minZ_), 0, h_ - 1);
            cellOf[k] = static_cast<uint32_t>(z * w_ + x);
            ++start_[cellOf[k] + 1];
        }
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        entries_.resize(present.size());
        std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
        for (size_t k = 0; k < present.size(); ++k) entries_[fill[cellOf[k]]++] = present[k];
    }

    std::vector<HandleId> ids_;  // the roster as the grid was made from it
    uint64_t moves_ = ~uint64_t{0};
    std::vector<uint32_t> entries_;  // roster indices, cell by cell
    std::vector<uint32_t> start_;    // each cell's first entry, and the end
    double minX_ = 0, minZ_ = 0, maxX_ = 0, maxZ_ = 0, cell_ = 1;  // the units' extent, in x and z
    int w_ = 0, h_ = 0;
};
