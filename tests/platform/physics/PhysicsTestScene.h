#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/internal/PhysicsSettings.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

struct Contact {
    int step;
    std::string self, kind, other;
};
inline std::vector<Contact> g_contacts;
inline int g_step = 0;

// Writes every contact its object hears into the shared list, with the physics step it came in.
class ContactLog : public Component {
public:
    void OnTriggerEnter(Collider& o) override { Note("enter", o); }
    void OnTriggerStay(Collider& o) override { Note("stay", o); }
    void OnTriggerExit(Collider& o) override { Note("exit", o); }
    void OnCollisionEnter(Collider& o) override { Note("collide", o); }
    // Runs after the contact is written down.
    std::function<void(ContactLog& self, const std::string& kind, Collider& other)> onContact;

private:
    void Note(const char* kind, Collider& o) {
        g_contacts.push_back({g_step, object().name(), kind, o.object().name()});
        if (onContact) onContact(*this, kind, o);
    }
};

// Moves its object at a fixed velocity in every physics step, before the simulation advances.
class Mover : public Component {
public:
    Vec3 velocity{0};
    void OnPhysicsStep() override { transform().SetPosition(transform().position() + velocity * time().frameTime()); }
};

// A scene stepped one physics step (0.02 s) per frame, with helpers for the usual shapes.
class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() {
        RegisterPhysicsComponents();
        g_contacts.clear();
        g_step = 0;
    }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++g_step;
            world.Step(1, 0.02f);
        }
    }

    SceneObject& Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false, Transform* parent = nullptr) {
        SceneObject& o = world.Create(name, parent);
        o.transform().SetPosition(pos);
        auto& c = o.Add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        o.Add<ContactLog>();
        return o;
    }
    SceneObject& Sphere(const std::string& name, Vec3 pos, float radius, bool trigger = false, Transform* parent = nullptr) {
        SceneObject& o = world.Create(name, parent);
        o.transform().SetPosition(pos);
        auto& c = o.Add<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        o.Add<ContactLog>();
        return o;
    }
    SceneObject& Ground() { return Box("ground", {0, 0, 0}, {40, 1, 40}); }

    // "kind other@steps" runs heard by one object (from one other, when named), e.g.
    // "enter b@5 stay b@6-9 exit b@10".
    static std::string Timeline(const std::string& self, const std::string& other = "") {
        std::string out;
        const Contact* runStart = nullptr;
        const Contact* last = nullptr;
        auto flush = [&] {
            if (!runStart) return;
            if (!out.empty()) out += ' ';
            out += runStart->kind + ' ' + runStart->other + '@' + std::to_string(runStart->step);
            if (last->step != runStart->step) out += '-' + std::to_string(last->step);
        };
        for (const Contact& c : g_contacts) {
            if (c.self != self || (!other.empty() && c.other != other)) continue;
            if (!runStart || c.kind != last->kind || c.other != last->other || c.step != last->step + 1) {
                flush();
                runStart = &c;
            }
            last = &c;
        }
        flush();
        return out;
    }
    static int Count(const std::string& self, const std::string& kind, const std::string& other = "") {
        int n = 0;
        for (const Contact& c : g_contacts) n += c.self == self && c.kind == kind && (other.empty() || c.other == other);
        return n;
    }

    TestWorld world;
};

}  // namespace physics_test
