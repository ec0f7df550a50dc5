/*
 * Compares copies made from a template's recorded blueprint with objects built straight from the
 * same JSON document, and checks when a copy's creation hooks run and what a failed copy leaves.
 * The comparing tests go through ExpectCopiesAlike, which fills two idle scenes of one engine and
 * matches their dumps. Two other tests register small component types by name, so that a JSON
 * document written in the test can use them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/internal/Blueprint.h"
#include "tests/support/TestWorld.h"

namespace {

// A copy as a build of the template's file makes it: the file built under the parent, then the
// root placed.
SceneObject& BuiltFromFile(Scene& scene, const Template& t, Transform* parent, const Vec3* position,
                           const Quat* rotation) {
    scene.BeginBatch();
    // The first object built is taken as the root, so the document must list its root first and
    // hold at least one object.
    SceneObject* root = scenefile::Build(scene, t.document, t.file, parent).front();
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    scene.EndBatch();
    return *root;
}

// Two copies side by side, one replayed from the blueprint and one built from the file, into
// scenes that do not run, so the dumps show the copies exactly as made.
void ExpectCopiesAlike(Engine& engine, const Template& t) {
    const Vec3 at(4, -1, 7);
    const Quat turned = math::FromEuler({10, 200, 5});
    // The two bits of the number pick the case: odd puts the copy under a parent, 2 and up give a
    // position and rotation. So 0 does neither, 1 has just the parent, 2 just the placement and 3
    // both.
    for (int placing = 0; placing < 4; ++placing) {
        SCOPED_TRACE(t.file + " placing " + std::to_string(placing));
        Scene replayed(engine, "replayed"), built(engine, "built");
        Transform* parents[2] = {};
        Scene* scenes[2] = {&replayed, &built};
        for (int i = 0; i < 2; ++i) {
            // Under a parent that is moved, turned and scaled, or at the top.
            if (placing % 2 == 0) continue;
            SceneObject& p = scenes[i]->CreateObject("Under");
            p.transform().SetPosition({1, 2, 3});
            p.transform().SetEulerAngles({0, 30, 45});
            p.transform().SetLocalScale({2, 0.5f, 1});
            parents[i] = &p.transform();
        }
        const Vec3* position = placing >= 2 ? &at : nullptr;
        const Quat* rotation = placing >= 2 ? &turned : nullptr;
        if (position)
            replayed.Instantiate(t, *position, *rotation, parents[0]);
        else
            replayed.Instantiate(t, parents[0]);
        BuiltFromFile(built, t, parents[1], position, rotation);
        // The scenes have different names, so the object lists are compared rather than the whole
        // dumps.
        EXPECT_EQ(scenefile::Dump(replayed)["objects"], scenefile::Dump(built)["objects"]);
    }
}

TEST(Blueprint, EveryStockTemplateCopiesExactlyAsABuildOfItsFile) {
    TestWorld w;
    logging::Capture quiet;
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(BD_ASSET_DIR) + "/templates")) {
        const std::string name = entry.path().stem().string();
        ExpectCopiesAlike(w.engine(), *w.engine().assets().Get<Template>(name));
        ++templates;
    }
    // An empty folder would skip the loop and pass without comparing anything.
    EXPECT_GT(templates, 0);
}

TEST(Blueprint, EveryWayOfPlacingAndFillingAnObjectSurvivesTheCopy) {
    TestWorld w;
    logging::Capture quiet;
    Template t;
    t.name = "mixed";
    t.file = "mixed.json";
    // Two children of Root/Hint are both named Deep, and the #1 in the path tells the second from
    // the first. The rest mixes world and local placement, an inactive object, a disabled
    // component and a list of references that holds a null.
    t.document = nlohmann::json::parse(R"({"objects": [
        {"path": "Root", "position": [1, 2, 3], "eulerAngles": [0, 90, 0], "tag": "Base", "layer": 4, "components": [
          {"type": "LevelManager", "fields": {"_txtScaleTime": 0.25, "_txtScaleMax": [1.2, 1.2, 1.2],
            "_disableIngame": ["Root/Hint", "Root/Hint/Deep", null], "_gameData": "GameData",
            "_inputSystem": {"_fakeTouchId": 7}}}]},
        {"path": "Root/Hint", "position": [5, 0, 0], "localScale": [2, 2, 2], "components": [
          {"type": "Button", "enabled": false, "fields": {"target": "Root", "action": "Go", "argument": "far"}}]},
        {"path": "Root/Hint/Deep", "activeSelf": false, "localRotation": [0, 0.7071068, 0, 0.7071068]},
        {"path": "Root/Hint/Deep#1", "name": "Deep", "localEulerAngles": [30, 0, 0], "localPosition": [0, 1, 0]}]})");
    ExpectCopiesAlike(w.engine(), t);
}

// Notes, at its creation step, where it stands and whether its partner is there.
class Probe : public Component {
public:
    Ref<SceneObject> partner;
    void Fields(FieldVisitor& f) override { BD_FIELDS(f, partner); }
    void OnCreate() override {
        // Recorded here because later reads would also pass if the copy were placed or linked
        // after its hooks had run.
        createdAt = transform().position();
        partnerThere = partner.get() != nullptr;
    }
    Vec3 createdAt{0};
    bool partnerThere = false;
};

TEST(Blueprint, ACopyIsCompleteAndPlacedBeforeAnyOfItRunsAndPointsIntoItself) {
    ComponentRegistry::Instance().Register<Probe>("TestProbe");
    TestWorld w;
    Template t;
    t.name = "probes";
    t.file = "probes.json";
    t.document = nlohmann::json::parse(R"({"objects": [
        {"path": "A", "components": [{"type": "TestProbe", "fields": {"partner": "A/B"}}]},
        {"path": "A/B", "localPosition": [0, 1, 0], "components": [{"type": "TestProbe", "fields": {"partner": "A"}}]}]})");
    // Two copies, so a reference left pointing into the first would show up in the second. B sits
    // one unit above A and A is not turned, so B is expected at (5, 1, 0) and then at (-5, 1, 0).
    for (float x : {5.0f, -5.0f}) {
        SceneObject& a = w.scene().Instantiate(t, Vec3(x, 0, 0), Quat(1, 0, 0, 0));
        SceneObject& b = a.transform().child(0).object();
        EXPECT_EQ(a.Get<Probe>()->createdAt, Vec3(x, 0, 0));
        EXPECT_EQ(b.Get<Probe>()->createdAt, Vec3(x, 1, 0));
        EXPECT_TRUE(a.Get<Probe>()->partnerThere && b.Get<Probe>()->partnerThere);
        EXPECT_EQ(a.Get<Probe>()->partner.get(), &b);
        EXPECT_EQ(b.Get<Probe>()->partner.get(), &a);
    }
}

TEST(Blueprint, ALoadedTemplateIsReadOnceAndCopiesNoLongerNeedItsFile) {
    TestWorld w;
    logging::Capture quiet;
    auto t = w.engine().assets().Get<Template>("Enemy");
    const nlohmann::json before = [&] {
        Scene s(w.engine(), "first");
        s.Instantiate(*t);
        return scenefile::Dump(s)["objects"];
    }();
    t->document = nlohmann::json::object();  // gone: a copy must not read it
    Scene s(w.engine(), "second");
    s.Instantiate(*t);
    EXPECT_EQ(scenefile::Dump(s)["objects"], before);
}

// Stays false while a blueprint is recorded and turns true before the replay, so Shifty offers one
// field the first time and two the second.
bool g_shifted = false;

// Visits one more field once told to: its recorded values no longer fit.
class Shifty : public Component {
public:
    float a = 1, b = 2;
    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, a);
        if (g_shifted) BD_FIELDS(f, b);
    }
};

TEST(Blueprint, ACopyThatCannotBeMadeNamesWhereAndLeavesNothingBehind) {
    ComponentRegistry::Instance().Register<Shifty>("TestShifty");
    struct Case {
        const char* document;
        bool shift;
        std::vector<std::string> mentions;
    };
    // In both cases the fault lies in the second object, P/Q, so P has already come up in the
    // document. The first case gives text where a number belongs; the second has a blueprint that
    // no longer fits its type.
    const Case cases[] = {
        {R"({"objects": [{"path": "P"}, {"path": "P/Q", "components": [{"type": "LevelManager", "fields": {"_txtScaleTime": "slow"}}]}]})",
         false, {"case.json", "'P/Q'", "LevelManager", "'_txtScaleTime'", "expected a number"}},
        {R"({"objects": [{"path": "P"}, {"path": "P/Q", "components": [{"type": "TestShifty"}]}]})", true,
         {"case.json", "'P/Q'", "TestShifty", "no longer match"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        TestWorld w;
        Template t;
        t.file = "case.json";
        t.document = nlohmann::json::parse(c.document);
        g_shifted = false;
        if (c.shift) {
            // Asks for the blueprint ahead of the copy, so that it is recorded with field a alone;
            // the copy then meets a and b.
            t.blueprint(w.engine());
            g_shifted = true;
        }
        const size_t objects = w.scene().objectCount();
        try {
            w.scene().Instantiate(t);
            ADD_FAILURE() << "copied";
        } catch (const AssetError& e) {
            for (const std::string& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
        EXPECT_EQ(w.scene().objectCount(), objects);
        w.Step();
    }
    // The flag outlives the test, so it is put back for whatever runs next in this process.
    g_shifted = false;
}

}  // namespace
