#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Handle.h"

class SceneObject;

// Anything a scene can refer to by name from the asset folders (templates, materials, textures,
// meshes, sounds). Owned by the asset library; shared by everyone that uses it.
class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

// A field that names an asset: a scene writes the name, the loader fills in the asset.
class AssetSlot {
public:
    virtual ~AssetSlot() = default;
    virtual const char* kind() const = 0;  // the asset folder's kind, e.g. "template"
    std::string name;
    std::shared_ptr<Asset> asset;
    explicit operator bool() const { return asset != nullptr; }
};

template <class T>
class AssetRef : public AssetSlot {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> a) {
        if (a) {
            name = a->name;
            asset = std::move(a);
        }
    }
    const char* kind() const override { return T::kAssetKind; }
    T* get() const { return static_cast<T*>(asset.get()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    std::shared_ptr<T> shared() const { return std::static_pointer_cast<T>(asset); }
};

// A field whose writes are counted, with all the fields of the same tally: a system that keeps
// copies of them (physics keeps colliders' shapes and bodies' settings, the interface its
// layout) looks again at what it has only after one was written. It reads as its value.
namespace watched {
struct Edits {  // the default tally
    static inline uint64_t count = 0;
};
// While a scene or a template copy fills in its new components (which whoever keeps copies
// looks at in full anyway), their writes count for nothing.
inline int filling = 0;
struct Filling {
    Filling() { ++filling; }
    ~Filling() { --filling; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
};
}  // namespace watched
template <class T, class Tally = watched::Edits>
class Watched {
public:
    Watched(const T& v = T{}) : v_(v) {}
    // Writing the value it holds is no edit.
    Watched& operator=(const T& v) {
        if constexpr (std::equality_comparable<T>)
            if (v == v_) return *this;
        v_ = v;
        if (!watched::filling) ++Tally::count;
        return *this;
    }
    Watched& operator=(const Watched& o) { return *this = o.v_; }
    Watched(const Watched&) = default;
    operator const T&() const { return v_; }
    const T& value() const { return v_; }
    const T* operator->() const { return &v_; }
    template <class U>
    bool operator==(const U& o) const { return v_ == o; }

private:
    T v_;
};

// How a reference field finds its target on a scene object and back.
struct RefKind {
    const char* typeName;
    const std::type_info& type;  // what the reference points at, for the schema
    Entity* (*fromObject)(SceneObject&);
    SceneObject* (*toObject)(Entity*);
};
template <class T>
const RefKind& RefKindOf();  // defined in Object.h
// A reference field may point at a component type its file only declares (one of a folder
// above it, which it may not include): BD_REF_KIND_ELSEWHERE(T) beside the declaration leaves
// the kind to be made where T is whole, by BD_REF_KIND(T) in T's own source file.
#define BD_REF_KIND_ELSEWHERE(T) extern template const RefKind& RefKindOf<T>()
#define BD_REF_KIND(T) template const RefKind& RefKindOf<T>()

class FieldVisitor;

// Uniform access to a list field, whatever its element type.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual size_t size() const = 0;
    virtual void resize(size_t n) = 0;
    virtual void VisitElement(size_t i, FieldVisitor& v) = 0;
};

template <class S>
concept HasFields = requires(S s, FieldVisitor& v) { s.Fields(v); };

// Walks the serialised fields of a component. The same description reads scene files, writes
// state dumps, remaps references of a template copy and compares against defaults.
// An empty name addresses the value itself (a list element).
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    // A moment of game time (a wave due at t). It is a float field to every visitor that does
    // not say otherwise (the schema, templates), and a value that comes back equal as a float
    // keeps the clock's own precision; scene files and dumps carry every digit, so a level kept
    // and loaded back meets its times on the frames it would have.
    virtual void Field(const char* name, double& v) {
        float f = static_cast<float>(v);
        Field(name, f);
        if (f != static_cast<float>(v)) v = f;
    }
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, Quat& v) = 0;
    virtual void FieldRef(const char* name, HandleId& id, const RefKind& kind) = 0;
    virtual void FieldAsset(const char* name, AssetSlot& slot) = 0;
    virtual void FieldList(const char* name, ListAccess& list) = 0;
    virtual void FieldObject(const char* name, const std::function<void(FieldVisitor&)>& inner) = 0;

    // Bounds of a field, stated in Fields() after the field itself. A reader refuses a value
    // read outside [lo, hi], naming the file, object, component and field; other visitors
    // pass over them.
    virtual void Range(const char* /*name*/, int& /*v*/, int /*lo*/, int /*hi*/) {}
    virtual void Range(const char* /*name*/, float& /*v*/, float /*lo*/, float /*hi*/) {}
    // For a value whose rule would run away below `lo` (a period of 0 repeats every frame) but
    // whose scene should still play: a reader raises it to `lo`, whether read or left at its
    // default, with a warning naming it.
    virtual void AtLeast(const char* /*name*/, float& /*v*/, float /*lo*/) {}
    // Bounds of every element of a list of whole numbers, as Range.
    virtual void RangeEach(const char* /*name*/, std::vector<int>& /*v*/, int /*lo*/, int /*hi*/) {}
    // An old name of a field that files may still use, stated before the field itself: a reader
    // takes a value under `oldName` when `name` is missing. The schema lists it.
    virtual void Alias(const char* /*name*/, const char* /*oldName*/) {}

    template <class T>
    void Field(const char* name, Ref<T>& r) {
        HandleId id = r.id();
        FieldRef(name, id, RefKindOf<T>());
        r = Ref<T>::FromId(id);
    }
    template <class E>
        requires std::is_enum_v<E>
    void Field(const char* name, E& e) {
        int v = static_cast<int>(e);
        Field(name, v);
        e = static_cast<E>(v);
    }
    template <class T>
        requires std::is_base_of_v<AssetSlot, T>
    void Field(const char* name, T& a) {
        FieldAsset(name, a);
    }
    template <class S>
        requires HasFields<S>
    void Field(const char* name, S& s) {
        FieldObject(name, [&s](FieldVisitor& v) { s.Fields(v); });
    }
    template <class T>
    void Field(const char* name, std::vector<T>& list);
    template <class T, class Tally>
    void Field(const char* name, Watched<T, Tally>& w) {
        T v = w.value();
        Field(name, v);
        if constexpr (std::is_base_of_v<AssetSlot, T>) {
            if (v.name != w.value().name || v.asset != w.value().asset) w = v;
        } else if (!(v == w.value())) {
            w = v;
        }
    }
};

template <class T>
class VectorAccess final : public ListAccess {
public:
    explicit VectorAccess(std::vector<T>& v) : v_(v) {}
    size_t size() const override { return v_.size(); }
    void resize(size_t n) override { v_.resize(n); }
    void VisitElement(size_t i, FieldVisitor& v) override { v.Field("", v_[i]); }

private:
    std::vector<T>& v_;
};

// The names of one BD_FIELDS list, split once per call site.
class FieldNames {
public:
    explicit FieldNames(const char* commaSeparated);
    template <class... T>
    void Visit(FieldVisitor& v, T&... members) const {
        size_t i = 0;
        (v.Field(names_[i++].c_str(), members), ...);
    }

private:
    std::vector<std::string> names_;
};

// Visits each member under its own name, in the order given: BD_FIELDS(f, speed, agent) is
// f.Field("speed", speed); f.Field("agent", agent). A field named otherwise than its member
// is written out as f.Field("name", member).
#define BD_FIELDS(visitor, ...)                                    \
    do {                                                           \
        static const ::FieldNames bdFieldNames(#__VA_ARGS__);      \
        bdFieldNames.Visit((visitor), __VA_ARGS__);                \
    } while (0)

template <class T>
void FieldVisitor::Field(const char* name, std::vector<T>& list) {
    static_assert(!std::is_same_v<T, bool>, "use std::vector<char> or int for flag lists");
    VectorAccess<T> access(list);
    FieldList(name, access);
}
