#pragma once
// How contacts become events. A contact is a pair of colliders touching in one step; it is a
// trigger contact when either side is a trigger, else a solid one. After every step the set of
// contacts found in it is compared with the set of the step before:
// - a trigger pair new in this step enters; one in both steps stays; one only in the step before
//   exits (this step reports it);
// - a solid pair new in this step is a collision enter; kept or ended, it reports nothing;
// - a pair that turned from trigger to solid exits and is then a collision enter; one that
//   turned from solid to trigger enters.
// Both sets are sorted by pair and hold each pair once; events come out in pair order.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class ContactEvent { Enter, Stay, Exit, Collision };

struct ContactPair {
    uint64_t keyA = 0, keyB = 0;  // the colliders' keys, keyA the smaller
    bool trigger = false;

    bool operator<(const ContactPair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
    bool SamePair(const ContactPair& o) const { return keyA == o.keyA && keyB == o.keyB; }
};

// Calls emit(event, contact) for every event between `before` and `now`; an exit passes the
// contact from `before`, anything else the one from `now`.
template <std::derived_from<ContactPair> T, class Emit>
void DiffContacts(const std::vector<T>& before, const std::vector<T>& now, Emit&& emit) {
    std::size_t i = 0, j = 0;
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i] < now[j])) {
            if (before[i].trigger) emit(ContactEvent::Exit, before[i]);
            ++i;
        } else if (i == before.size() || now[j] < before[i]) {
            emit(now[j].trigger ? ContactEvent::Enter : ContactEvent::Collision, now[j]);
            ++j;
        } else {
            const T& was = before[i];
            const T& is = now[j];
            if (was.trigger && is.trigger) {
                emit(ContactEvent::Stay, is);
            } else if (was.trigger != is.trigger) {
                if (was.trigger) emit(ContactEvent::Exit, was);
                emit(is.trigger ? ContactEvent::Enter : ContactEvent::Collision, is);
            }
            ++i;
            ++j;
        }
    }
}
