#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

class Marker : public Component {};
class Leaf final : public Marker {};
class Other final : public Component {};

std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> out;
    for (const SceneObject* o : objects) out.push_back(o->name());
    return out;
}

template <class T>
std::vector<std::string> Names(const std::vector<T*>& components) {
    std::vector<std::string> out;
    for (const T* c : components) out.push_back(c->object().name());
    return out;
}

// Whatever way a lookup goes, it finds what a walk over everything would, in creation order.
TEST(SceneLookup, ComponentsOfAFinalTypeAreFoundInCreationOrderThroughDestructionAndLoads) {
    TestWorld w;
    SceneObject& a = w.Create("a");
    a.Add<Leaf>();
    w.Create("b").Add<Other>();
    SceneObject& c = w.Create("c");
    c.Add<Leaf>();
    SceneObject& off = w.Create("off");
    off.Add<Leaf>();
    off.SetActive(false);
    a.Add<Leaf>();  // a later component on an early object comes after those made before it

    EXPECT_EQ(Names(w.scene().FindAll<Leaf>()), (std::vector<std::string>{"a", "c", "a"}));
    EXPECT_EQ(Names(w.scene().FindAll<Leaf>(true)), (std::vector<std::string>{"a", "c", "off", "a"}));
    // A base type still finds what derives from it.
    EXPECT_EQ(Names(w.scene().FindAll<Marker>(true)), (std::vector<std::string>{"a", "c", "off", "a"}));
    EXPECT_EQ(w.scene().FindFirst<Other>()->object().name(), "b");

    // Gone, it leaves no trace.
    w.scene().Destroy(c);
    w.Step();
    EXPECT_EQ(Names(w.scene().FindAll<Leaf>(true)), (std::vector<std::string>{"a", "off", "a"}));
    w.scene().Destroy(*w.scene().FindFirst<Other>());
    w.Step();
    EXPECT_EQ(w.scene().FindFirst<Other>(), nullptr);

    // Kept across a load, it comes after what the loaded scene holds, before what comes later.
    w.scene().KeepAcrossLoads(a);
    Scene& next = w.LoadFixture("hierarchy");
    next.CreateObject("n").Add<Leaf>();
    EXPECT_EQ(Names(next.FindAll<Transform>(true)), (std::vector<std::string>{"Root", "Hint", "Deep", "Player", "a", "n"}));
    EXPECT_EQ(Names(next.FindAll<Leaf>()), (std::vector<std::string>{"a", "a", "n"}));
}

TEST(SceneLookup, ObjectsByTagKeepCreationOrderWhateverOrderTheyAreTagged) {
    TestWorld w;
    SceneObject& a = w.Create("a");
    SceneObject& b = w.Create("b");
    SceneObject& c = w.Create("c");
    SceneObject& d = w.Create("d");
    c.SetTag("Piece");
    a.SetTag("Piece");
    d.SetTag("Piece");
    b.SetTag("Piece");
    EXPECT_EQ(Names(w.scene().FindAllWithTag("Piece")), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Names(w.scene().FindAllWithTag("Untagged")), (std::vector<std::string>{}));

    b.SetTag("Other");
    a.SetActive(false);
    EXPECT_EQ(Names(w.scene().FindAllWithTag("Piece")), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(w.scene().FindWithTag("Piece"), &c);
    EXPECT_EQ(w.scene().FindWithTag("Other"), &b);
    EXPECT_EQ(w.scene().FindWithTag("None"), nullptr);

    // Children go with their parent; what is being destroyed is not found.
    SceneObject& child = w.Create("child", &c.transform());
    child.SetTag("Piece");
    w.scene().Destroy(c);
    EXPECT_EQ(Names(w.scene().FindAllWithTag("Piece")), (std::vector<std::string>{"d"}));
    w.Step();
    a.SetActive(true);
    EXPECT_EQ(Names(w.scene().FindAllWithTag("Piece")), (std::vector<std::string>{"a", "d"}));

    // Kept across a load, it comes after what the loaded scene holds, before what comes later.
    a.SetTag("Base");
    w.scene().KeepAcrossLoads(a);
    Scene& next = w.LoadFixture("hierarchy");
    next.CreateObject("n").SetTag("Base");
    EXPECT_EQ(Names(next.FindAllWithTag("Base")), (std::vector<std::string>{"Root", "a", "n"}));
    EXPECT_EQ(next.FindWithTag("Piece"), nullptr);
}

}  // namespace
