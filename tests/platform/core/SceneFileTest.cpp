#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/combat/Spawner.h"
#include "game/player/LevelManager.h"
#include "platform/base/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Schema.h"
#include "tests/support/TempPath.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(SceneFile, LoadsHierarchyWithLocalValuesTagsLayersAndActivity) {
    TestWorld w;
    Scene& s = w.LoadFixture("hierarchy");
    SceneObject* root = s.FindByPath("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Base");
    EXPECT_EQ(root->layer(), 4);
    SceneObject* hint = s.FindByPath("Root/Hint");
    ASSERT_NE(hint, nullptr);
    // (0,1,0) under a parent at (1,2,3) turned 90 degrees about Y.
    EXPECT_NEAR(hint->transform().position().y, 3.0f, 1e-5);
    SceneObject* deep = s.FindByPath("Root/Hint/Deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_FALSE(deep->activeSelf());
    EXPECT_EQ(deep->transform().localScale(), Vec3(2, 2, 2));
    // The level manager deactivated its list when play began.
    EXPECT_FALSE(hint->activeSelf());
}

TEST(SceneFile, DumpLoadsBackToTheSameDump) {
    TestWorld w;
    w.LoadFixture("hierarchy");
    // Stepping first makes the dump describe a scene in play instead of a freshly loaded one.
    w.Step(3);
    const nlohmann::json first = scenefile::Dump(w.scene());
    const std::string path = TempPath("roundtrip.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path) << first.dump();
    w.engine().LoadSceneFile(path);
    nlohmann::json second = scenefile::Dump(w.scene());
    // Compares the objects alone. The dump also holds the time and the frame, which are no part of
    // what a scene file restores here.
    EXPECT_EQ(first["objects"], second["objects"]);
    // And once more, now from a dump of a dump.
    std::ofstream(path) << second.dump();
    w.engine().LoadSceneFile(path);
    EXPECT_EQ(second["objects"], scenefile::Dump(w.scene())["objects"]);
}

// Names of any text (quotes, backslashes, control characters, letters beyond ASCII), names that
// repeat among siblings and references to them go out as JSON and come back the same.
TEST(SceneFile, ADumpOfAnyNamesLoadsBackToTheSameObjects) {
    TestWorld w;
    const std::string file = R"({"objects": [
        {"path": "Root"}, {"path": "Root/say \"hi\""}, {"path": "Root/back\\slash"}, {"path": "Root/tab\there"},
        {"path": "Root/gr\u00fc\u00dfe"}, {"path": "Root/Twin"}, {"path": "Root/Twin#1"},
        {"path": "Holder", "components": [{"type": "LevelManager",
                                           "fields": {"_disableIngame": ["Root/Twin#1", "Root/tab\there"]}}]}]})";
    const std::string path = TempPath("names.json").string();
    std::ofstream(path) << file;
    w.engine().LoadSceneFile(path);
    std::string text;
    scenefile::DumpText(w.scene(), text);
    const nlohmann::json first = nlohmann::json::parse(text);
    std::vector<std::string> paths;
    for (const auto& o : first["objects"]) paths.push_back(o["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"Root", "Root/say \"hi\"", "Root/back\\slash", "Root/tab\there",
                                               "Root/gr\u00fc\u00dfe", "Root/Twin", "Root/Twin#1", "Holder"}));
    EXPECT_EQ(first["objects"][7]["components"][0]["fields"]["_disableIngame"],
              nlohmann::json::array({"Root/Twin#1", "Root/tab\there"}));
    std::ofstream(path) << text;
    w.engine().LoadSceneFile(path);
    EXPECT_EQ(scenefile::Dump(w.scene())["objects"], first["objects"]);
    // A name no file could give (bytes that are not UTF-8, set by code) still makes a dump.
    w.scene().FindByPath("Holder")->SetName("caf\xe9");
    text.clear();
    scenefile::DumpText(w.scene(), text);
    EXPECT_EQ(nlohmann::json::parse(text)["objects"][7]["name"], "caf\xef\xbf\xbd");
}

// A dump made again with what the last one wrote is the dump made afresh, byte for byte,
// whatever changed in between: objects moved, renamed (and the references to them), moved to
// another parent, switched off, removed or made, components turned off, values changed.
TEST(SceneFile, ADumpMadeAgainFromTheLastIsTheDumpMadeAfresh) {
    TestWorld w;
    w.engine().screen() = {540, 960};
    w.LoadScene("Level1");
    w.StepSeconds(2);
    scenefile::DumpCache cache;
    const auto same = [&](const char* after) {
        std::string again, fresh;
        scenefile::DumpText(w.scene(), again, &cache);
        scenefile::DumpText(w.scene(), fresh);
        EXPECT_EQ(again, fresh) << after;
        return cache.reused();
    };
    same("the first");
    EXPECT_EQ(cache.reused(), 0u);
    EXPECT_GT(same("nothing"), w.scene().objectCount() / 2) << "nothing was taken from the last dump";
    w.StepSeconds(3);
    same("3 s of play");
    SceneObject* camera = w.scene().FindByPath("Main Camera");
    SceneObject* canvas = w.scene().FindByPath("Canvas");
    ASSERT_TRUE(camera && canvas);
    camera->SetName("Eye");  // referred to by the camera's followers
    same("a rename");
    canvas->transform().child(0).SetParent(&camera->transform());
    same("a new parent");
    canvas->SetActive(false);
    same("a part switched off");
    w.scene().CreateObject("Fresh", &camera->transform());
    Spawner::Instance->SetEnabled(false);
    same("an object made and a component turned off");
    Spawner::Instance->object().transform().SetPosition({1, 2, 3});
    Spawner::Instance->Destroy(Spawner::Instance->object());
    w.Step();
    same("an object moved and removed");
}

TEST(SceneFile, DumpHasTheAgreedShape) {
    TestWorld w;
    w.LoadFixture("hierarchy");
    const nlohmann::json d = scenefile::Dump(w.scene());
    // Fatal, because the lines below index into the objects.
    ASSERT_TRUE(d.contains("time") && d.contains("frame") && d["objects"].is_array());
    const nlohmann::json& root = d["objects"][0];
    for (const char* key : {"path", "name", "tag", "layer", "active", "position", "eulerAngles", "localScale", "components"})
        EXPECT_TRUE(root.contains(key)) << key;
    // The transform's values stand among the object's own keys, so the first entry listed here is
    // the LevelManager.
    const nlohmann::json& lm = root["components"][0];
    EXPECT_EQ(lm["type"], "LevelManager");
    // References to objects are written as scene paths, which is what lets a dump be loaded again.
    EXPECT_EQ(lm["fields"]["_disableIngame"], nlohmann::json::array({"Root/Hint"}));
    EXPECT_EQ(lm["fields"]["_levelState"], 3);  // private state is dumped too
    EXPECT_EQ(lm["fields"]["_inputSystem"]["_fakeTouchId"], 99);
    EXPECT_EQ(lm["fields"]["_gameData"], "GameData");
}

// A moment of game time (when a wave is due) goes out with every digit and reads back to the
// same bits, so a kept level meets it on the frame it would have; to the schema it is a float,
// and it is read by a float's rules.
TEST(SceneFile, AMomentOfGameTimeKeepsEveryDigit) {
    TestWorld w;
    const std::string path = TempPath("moment.json").string();
    const auto load = [&](const nlohmann::json& due) {
        const nlohmann::json file = {
            {"objects",
             {{{"path", "Spawns"}, {"components", {{{"type", "Spawner"}, {"fields", {{"_nextWaveAt", due}}}}}}}}}};
        std::ofstream(path) << file.dump();
        w.engine().LoadSceneFile(path);
    };
    const double due = 40.0 + 1.0 / 60;
    load(due);
    ASSERT_NE(static_cast<double>(static_cast<float>(due)), due);
    EXPECT_EQ(Spawner::Instance->nextWaveTime(), due);
    EXPECT_EQ(scenefile::Dump(w.scene())["objects"][0]["components"][0]["fields"]["_nextWaveAt"].get<double>(), due);
    const schema::Field* field = schema::Find(*schema::Of("Spawner"), "_nextWaveAt");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type, "float");
    for (const nlohmann::json& bad : {nlohmann::json("soon"), nlohmann::json(1e300)})
        EXPECT_THROW(load(bad), AssetError) << bad;
}

TEST(SceneFile, BadFilesFailWithFileObjectAndFieldNamedAndKeepTheActiveScene) {
    struct Case {
        const char* file;
        // Pieces that must all occur in the exception's text, so the message leads to the file,
        // the object and the field at fault.
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"bad_syntax", {"bad_syntax.json:1:", "not valid JSON"}},
        {"bad_unknown_component", {"bad_unknown_component.json", "'A/B'", "NoSuchThing", "unknown component"}},
        {"bad_field_type", {"bad_field_type.json", "'A'", "LevelManager", "'_txtScaleTime'", "expected a number"}},
        {"bad_reference", {"bad_reference.json", "'_disableIngame[0]'", "A/Missing"}},
        {"bad_asset_name", {"bad_asset_name.json", "'_gameData'", "not a plain name"}},
    };
    for (const Case& c : cases) {
        TestWorld w;
        // A good scene has to be active first, otherwise there would be nothing for the failed
        // load to keep.
        w.LoadFixture("hierarchy");
        Scene* before = w.engine().scene();
        try {
            w.LoadFixture(c.file);
            // Reached when the load did not throw. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << c.file << " loaded";
        } catch (const AssetError& e) {
            for (const std::string& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what() << " lacks " << m;
        }
        EXPECT_EQ(w.engine().scene(), before) << c.file;
        // Looks inside the old scene too, since an equal pointer alone would not show that its
        // objects are still there.
        EXPECT_NE(before->FindByPath("Root"), nullptr);
    }
}

TEST(SceneFile, NamesFromOutsideMustBePlain) {
    TestWorld w;
    // Covers an empty name, parent steps, both kinds of slash, an absolute path, a leading dot and
    // a space.
    for (const char* bad : {"", "..", "../scenes/Level1", "a/b", "/etc/passwd", ".hidden", "a b", "x\\y"}) {
        EXPECT_THROW(w.engine().LoadScene(bad), AssetError) << bad;
        EXPECT_THROW(w.engine().assets().Load("template", bad), AssetError) << bad;
    }
    EXPECT_TRUE(Assets::IsValidName("Level1"));
    EXPECT_TRUE(Assets::IsValidName("TakeDamage_0"));
    // This name passes the check on its form, so the error comes from the template not being
    // found.
    EXPECT_THROW(w.engine().assets().Load("template", "NoSuchTemplate"), AssetError);
}

TEST(SceneFile, TemplateCopiesPointIntoThemselves) {
    TestWorld w;
    logging::Capture quiet;  // the copies have no character to start a level with
    Template t;
    t.name = "pair";
    t.file = "pair.json";
    t.document = nlohmann::json::parse(R"({"objects": [
        {"path": "Pair", "components": [{"type": "LevelManager", "fields": {"_disableIngame": ["Pair/Light"]}}]},
        {"path": "Pair/Light", "localPosition": [0, 2, 0]}]})");
    // Quat takes w first, so (1, 0, 0, 0) is no rotation and the child's offset is simply added to
    // the position.
    SceneObject& a = w.scene().Instantiate(t, Vec3(10, 0, 0), Quat(1, 0, 0, 0));
    SceneObject& b = w.scene().Instantiate(t, Vec3(-10, 0, 0), Quat(1, 0, 0, 0));
    EXPECT_EQ(a.name(), "Pair");
    const nlohmann::json da = scenefile::Dump(w.scene());
    EXPECT_EQ(a.path(), "Pair");
    // Both roots are called Pair, so the second one's path gets a suffix to stay distinct.
    EXPECT_EQ(b.path(), "Pair#1");
    // Each copy's reference names its own child.
    EXPECT_EQ(da["objects"][0]["components"][0]["fields"]["_disableIngame"][0], "Pair/Light");
    // The dump lists each root followed by its child: Pair, Pair/Light, Pair#1, Pair#1/Light.
    // Index 2 is therefore the second copy's root.
    EXPECT_EQ(da["objects"][2]["components"][0]["fields"]["_disableIngame"][0], "Pair#1/Light");
    EXPECT_NEAR(b.transform().child(0).position().x, -10.0f, 1e-5);
    EXPECT_NEAR(b.transform().child(0).position().y, 2.0f, 1e-5);
}

// A misspelt key would leave its field at the default without a word: each is a warning naming
// the file, the object, the component and the key, with the nearest known name.
TEST(SceneFile, UnknownKeysAreNamedWithTheNearestKnownOne) {
    struct Case {
        const char* object;
        const char* says;
    } cases[] = {
        {R"({"path": "S", "components": [{"type": "Spawner", "fields": {"WaveStartDelai": 40}}]})",
         "inline: object 'S': component Spawner: unknown key 'WaveStartDelai'; did you mean WaveStartDelay?"},
        {R"({"path": "S", "possition": [1, 2, 3]})", "inline: object 'S': unknown object key 'possition'; did you mean position?"},
        {R"({"path": "S", "components": [{"type": "Spawner", "feilds": {}}]})",
         "object 'S': component Spawner: unknown component key 'feilds'; did you mean fields?"},
        {R"({"path": "S", "components": [{"type": "FeedbackManager", "fields": {"_fail": {"volme": 1}}}]})",
         "component FeedbackManager: field '_fail': unknown key 'volme'; did you mean volume?"},
        {R"({"path": "S", "components": [{"type": "Animator", "fields": {"states": [{"name": "a"}, {"durration": 1}]}}]})",
         "field 'states[1]': unknown key 'durration'; did you mean duration?"},
        {R"({"path": "S", "components": [{"type": "Spawner", "fields": {"colour": 1}}]})",
         "unknown key 'colour' (no field is named so)"},
    };
    for (const Case& c : cases) {
        TestWorld w;
        logging::Capture log;
        w.Build(std::string(R"({"objects": [)") + c.object + "]}");
        ASSERT_EQ(log.lines().size(), 1u) << c.object;
        EXPECT_EQ(log.lines()[0].level, logging::Level::Warning);
        EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << log.lines()[0].text;
    }
    // The misspelt delay left the rules' own in place.
    TestWorld w;
    logging::Capture log;
    w.Build(std::string(R"({"objects": [)") + cases[0].object + "]}");
    EXPECT_FLOAT_EQ(w.scene().FindByPath("S")->Get<Spawner>()->WaveStartDelay, 10);

    // A file full of them names the first ones and counts the rest.
    std::string many = R"({"objects": [)";
    for (int i = 0; i < 25; ++i) many += std::string(i ? "," : "") + R"({"path": "O)" + std::to_string(i) + R"(", "nmae": "x"})";
    logging::Capture crowd;
    w.Build(many + "]}");
    ASSERT_EQ(crowd.lines().size(), 21u);
    EXPECT_NE(crowd.lines().back().text.find("inline: and 5 more unknown keys"), std::string::npos) << crowd.lines().back().text;
}

// The stock scenes and every template use only keys their components declare.
TEST(SceneFile, TheStockLevelAndTemplatesLoadWithoutAWarning) {
    TestWorld w;
    logging::Capture log;
    for (const char* scene : {"Start", "Level1", "KitDemo"}) {
        const nlohmann::json doc = scenefile::ParseFile(std::string(BD_ASSET_DIR) + "/scenes/" + scene + ".json");
        Scene scratch(w.engine(), scene);
        scenefile::Build(scratch, doc, scene);
    }
    int templates = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(BD_ASSET_DIR) + "/templates")) {
        w.engine().assets().Load("template", e.path().stem().string());
        ++templates;
    }
    EXPECT_GT(templates, 10);
    for (const logging::Line& l : log.lines()) EXPECT_NE(l.level, logging::Level::Warning) << l.text;
}

}  // namespace
