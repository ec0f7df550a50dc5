/*
 * Feeds broken, oversized and out-of-range input to the scene loader, the JSON reader, the text
 * and image readers and the setters of live objects, and checks how each one answers. Most file
 * cases take one path: WriteTemp or Fixture gives a path, Refusal loads it over a working scene
 * and hands back the error text, and the test searches that text for the fragments it must hold.
 * The later tests work on a live TestWorld instead, with a log capture beside it, because there a
 * bad value is replaced or ignored with a warning rather than refused by an exception.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "game/combat/Spawner.h"
#include "game/economy/CoinBurstTimer.h"
#include "game/economy/Wheat.h"
#include "platform/base/Log.h"
#include "platform/core/JsonText.h"
#include "platform/core/SceneFile.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/internal/NavigationSettings.h"
#include "platform/render/Texture.h"
#include "tests/game/flow/FieldsOf.h"
#include "tests/support/TempPath.h"
#include "tests/support/TestWorld.h"

namespace {

// BD_TEST_FIXTURES is a string literal set by the build. It is wrapped in std::string first
// because two literals cannot be joined with +.
std::string Fixture(const std::string& name) { return std::string(BD_TEST_FIXTURES) + "/" + name + ".json"; }

// Loads `path` over a working scene; returns the refusal, which must leave that scene active.
std::string Refusal(const std::string& path) {
    TestWorld w;
    w.LoadFixture("hierarchy");
    // The scene is remembered by address, so even a reload of identical content would count as a
    // change. The fixture has to be loaded first, or there would be no working scene to keep.
    Scene* before = w.engine().scene();
    try {
        w.engine().LoadSceneFile(path);
    } catch (const AssetError& e) {
        EXPECT_EQ(w.engine().scene(), before) << path;
        return e.what();
    }
    // ADD_FAILURE records the failure and carries on, which a function returning a value needs:
    // the ASSERT macros return without one. The empty string then makes the callers' searches fail
    // as well.
    ADD_FAILURE() << path << " loaded";
    return {};
}

std::string WriteTemp(const std::string& name, const std::string& text) {
    const std::string path = TempPath(name).string();
    // Binary mode keeps every byte as given, which the exact sizes and the image header used below
    // depend on. The stream is a temporary, so it is flushed and closed at the end of this
    // statement, before anyone opens the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(HostileData, NumbersOutsideTheirFieldAreRefusedNamingFileObjectComponentAndField) {
    struct Case {
        const char* name;
        // Holds only what goes between the brackets of the "objects" array; the loop below adds
        // the rest of the document.
        const char* objects;
        std::vector<std::string> mentions;
    };
    // The values are picked for what a plain conversion would make of them. 4294967296 is 2^32,
    // whose low 32 bits are 0, so a narrowed layer would look like a valid one. 1e39 is a fine
    // double but lies above the largest float, about 3.4e38. 1e30 does fit a float, so only the
    // bounds of agentRadius itself can refuse it. Elements inside lists must be named with their
    // index, as in 'states[0].duration'.
    const Case cases[] = {
        {"int_3e9", R"({"path": "W", "components": [{"type": "Spawner", "fields": {"maxMobCount": 3e9}}]})",
         {"object 'W'", "component Spawner", "field 'maxMobCount'", "3e+09 is out of range (-2147483648 to 2147483647)"}},
        {"int_wide", R"({"path": "W", "components": [{"type": "Spawner", "fields": {"maxMobCount": 4294967296}}]})",
         {"field 'maxMobCount'", "4294967296 is out of range"}},
        {"int_fraction", R"({"path": "W", "components": [{"type": "Spawner", "fields": {"currentWave": 2.5}}]})",
         {"field 'currentWave'", "expected an integer, got 2.5"}},
        {"layer_wide", R"({"path": "L", "layer": 4294967296})", {"object 'L'", "field 'layer'", "4294967296 is out of range (0 to 31)"}},
        {"float_1e39", R"({"path": "W", "components": [{"type": "Spawner", "fields": {"WaveStartDelay": 1e39}}]})",
         {"field 'WaveStartDelay'", "1e+39 is out of the range of a float"}},
        {"position_1e39", R"({"path": "P", "position": [0, 1e39, 0]})", {"object 'P'", "field 'position'", "out of the range of a float"}},
        {"list_element", R"({"path": "A", "components": [{"type": "Animator", "fields": {"states": [{"name": "s", "duration": 1e39}]}}]})",
         {"component Animator", "field 'states[0].duration'", "1e+39"}},
        {"zero_rotation", R"({"path": "R", "localRotation": [0, 0, 0, 0]})", {"field 'localRotation'", "a rotation needs a length above 0"}},
        {"nav_pool", R"({"path": "N", "components": [{"type": "NavigationSettings", "fields": {"maxAgents": 2e9}}]})",
         {"component NavigationSettings", "field 'maxAgents'", "2000000000 is out of range (1 to 4096)"}},
        // Past an int, the field's own bounds are shown, not the int's.
        {"nav_pool_wide", R"({"path": "N", "components": [{"type": "NavigationSettings", "fields": {"maxAgents": 3e9}}]})",
         {"field 'maxAgents'", "3e+09 is out of range (1 to 4096)"}},
        {"negative_price", R"({"path": "G", "components": [{"type": "GameManager", "fields": {"itemPrices": [5, -1]}}]})",
         {"field 'itemPrices[1]'", "-1 is out of range (0 to 2147483647)"}},
        {"nav_radius", R"({"path": "N", "components": [{"type": "NavigationSettings", "fields": {"agentRadius": 1e30}}]})",
         {"field 'agentRadius'", "1e+30 is out of range (0 to 100)"}},
        {"nav_cell", R"({"path": "N", "components": [{"type": "NavigationSettings", "fields": {"cellSize": 0}}]})",
         {"field 'cellSize'", "0 is out of range (0.001 to 100)"}},
        {"empty_name", R"({"path": "#1"})", {"object '#1'", "empty name"}},
        {"slash_name", R"({"path": "S", "name": "a/b"})", {"object 'S'", "cannot hold '/'"}},
    };
    for (const Case& c : cases) {
        const std::string path = WriteTemp(std::string(c.name) + ".json", std::string(R"({"objects": [)") + c.objects + "]}");
        const std::string error = Refusal(path);
        // The path is checked apart from the table because it depends on the temporary directory
        // and is known only at run time.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << c.name << ": " << error << " lacks " << m;
    }
}

// Names from a file are echoed cut short, however long: a megabyte of type name or path makes a
// line of a few hundred characters at most.
TEST(HostileData, LongNamesAreCutShortInEveryMessage) {
    const std::string mega(1 << 20, 'Q');
    // The long name stands in turn as a component type, an object path, a field key and the last
    // part of a path, since each of these reaches a message by its own route.
    const std::string cases[] = {
        R"({"path": "A", "components": [{"type": ")" + mega + R"("}]})",
        R"({"path": ")" + mega + R"(", "layer": 99})",
        R"({"path": "A", "components": [{"type": "Spawner", "fields": {")" + mega + R"(": 1}}]})",
        R"({"path": "A/)" + mega + R"("})",
    };
    int i = 0;
    for (const std::string& objects : cases) {
        // A new capture for each case keeps the lines of one file out of the count for the next.
        logging::Capture log;
        const std::string path = WriteTemp("mega" + std::to_string(i++) + ".json", R"({"objects": [)" + objects + "]}");
        std::string error;
        try {
            TestWorld w;
            w.engine().LoadSceneFile(path);
        } catch (const AssetError& e) {
            error = e.what();
        }
        // A bad name may end in an exception or only in a warning: an unknown field key, for one,
        // does not stop a load. Joining both texts lets the same checks serve either outcome, and
        // the limit of 400 then holds for the sum.
        for (const logging::Line& l : log.lines()) error += l.text;
        EXPECT_FALSE(error.empty()) << i;
        EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
        // The name is 1048576 characters long, and 1048578 with "A/" before it. The search stops
        // at the digits 104857, which both lengths share.
        EXPECT_NE(error.find("QQQ... (104857"), std::string::npos) << error.substr(0, 400);
    }
    // And every line the log writes, whatever it was given.
    logging::Capture log;
    logging::Warning(mega);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_LE(log.lines()[0].text.size(), logging::kMaxLine + 30);
}

// A file's objects (an input script's events) are handed over one by one as they are read, and
// none is kept: a file of a million objects never lives whole as a document.
TEST(HostileData, AStreamedArrayIsHandedOverAsItIsReadAndNotKept) {
    using nlohmann::json;
    std::vector<std::string> seen;
    // The element is turned to text at once, because the reader does not keep it after the call.
    const auto take = [&](json& e) { seen.push_back(e.dump()); };
    // Only the array under the outermost "objects" key is streamed. The "objects" inside B is part
    // of that element and arrives with it, and the returned document has an empty array where the
    // streamed one stood.
    const json rest = jsontext::ParseStreaming(
        R"({"frame": 3, "objects": [{"path": "A"}, 7, {"path": "B", "x": [1, {"objects": [2]}]}], "time": 1})", "s.json",
        "objects", take);
    EXPECT_EQ(seen, (std::vector<std::string>{R"({"path":"A"})", "7", R"({"path":"B","x":[1,{"objects":[2]}]})"}));
    EXPECT_EQ(rest, json::parse(R"({"frame": 3, "objects": [], "time": 1})"));

    seen.clear();
    // With a null key the document itself is the array to stream, so what is returned is an empty
    // array.
    EXPECT_EQ(jsontext::ParseStreaming("[1, [2], {}]", "s.json", nullptr, take), json::array());
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "[2]", "{}"}));

    // What comes before a fault has been handed over; the fault still names its place.
    seen.clear();
    try {
        jsontext::ParseStreaming("{\"objects\": [1,\n 2, ]}", "s.json", "objects", take);
        ADD_FAILURE() << "a broken array was read";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("s.json:2:"), std::string::npos) << e.what();
    }
    // 1 and 2 were complete before the stray comma was met. Whoever takes elements from a stream
    // must therefore be ready for a failure after some have already arrived.
    EXPECT_EQ(seen.size(), 2u);
}

TEST(HostileData, ParseFaultsNameTheFileAndLineAndEchoLittleOfTheInput) {
    const std::string digits(1000000, '7');
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        std::string path;
        std::vector<std::string> mentions;
    };
    // 1e400 is beyond even a double, so it fails in the parser, before any field is looked at. In
    // digits.json the number is a 1, a million sevens and "e9", which gives the 1000003 characters
    // the message reports.
    const Case cases[] = {
        {Fixture("hostile/number_overflow"), {"number_overflow.json:3:", "number out of range: 1e400"}},
        {Fixture("hostile/bad_utf8"), {"bad_utf8.json:2:", "ill-formed UTF-8"}},
        {WriteTemp("digits.json", "{\"objects\": [{\"path\": \"A\",\n \"position\": [1" + digits + "e9, 0, 0]}]}"),
         {"digits.json:2:", "number out of range: 1777777", "(1000003 characters)"}},
        {WriteTemp("deep.json", "{\"objects\":\n" + deep + "}"), {"deep.json:2:64:", "nested deeper than 64 levels"}},
        {WriteTemp("cut.json", "{\"objects\": [\n{\"path\": \"A\""), {"cut.json:2:", "unexpected end of input"}},
        // Read whole or as it streams, a file must mean one thing.
        {WriteTemp("twice.json", "{\"objects\": [{\"path\": \"A\", \"path\": \"B\"}]}"), {"twice.json", "the key 'path' is given twice"}},
    };
    for (const Case& c : cases) {
        const std::string error = Refusal(c.path);
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error << " lacks " << m;
        // The message includes the path, whose length varies with the machine, so the allowance of
        // 200 is counted on top of it.
        EXPECT_LT(error.size(), c.path.size() + 200) << error.substr(0, 400);
    }
}

TEST(HostileData, FilesPastTheSizeBoundAreRefusedBeforeTheyFillTheMemory) {
    // This device never ends and has no real size to ask for, so the bound has to be applied to
    // the bytes as they are read.
    const std::string error = Refusal("/dev/zero");
    EXPECT_NE(error.find("/dev/zero: larger than 64 MB"), std::string::npos) << error;

    const std::string path = WriteTemp("sized.json", std::string(1000, ' ') + "[]");
    // 1000 spaces and "[]" make 1002 bytes. The bound is inclusive: a limit of 1002 reads the
    // file, 1001 refuses it.
    EXPECT_EQ(ReadTextFile(path, 1002).size(), 1002u);
    try {
        ReadTextFile(path, 1001);
        ADD_FAILURE() << "read past its bound";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 1001 bytes"), std::string::npos) << e.what();
    }
    EXPECT_THROW(jsontext::ParseFile(path, 1001), AssetError);

    // A few bytes of image header can ask for gigabytes once decoded.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x27\x10\0\0\x27\x10\x08\x06\0\0\0\0\0\0\0", 33);
    // The header gives each side as 0x2710, which is 10000. No pixel data follows its 33 bytes, so
    // the refusal has to come from the stated size alone. The explicit length is needed because
    // the literal holds zero bytes, at the first of which the string would otherwise end.
    try {
        LoadTextureFile(WriteTemp("huge.png", png));
        ADD_FAILURE() << "a 10000 x 10000 image was decoded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("10000 x 10000 pixels, more than 8192 a side"), std::string::npos) << e.what();
    }
}

TEST(HostileData, NoNonFiniteValueReachesADumpSoEveryDumpLoadsBack) {
    TestWorld w;
    logging::Capture log;
    SceneObject& flat = w.Create("Flat");
    flat.transform().SetLocalScale(Vec3(0, 1, 1));
    SceneObject& mover = w.Create("Mover");
    // A position other than the default is set first, so that keeping the old value can be told
    // apart from falling back to zero.
    mover.transform().SetPosition(Vec3(1, 2, 3));
    const float inf = std::numeric_limits<float>::infinity();
    mover.transform().SetPosition(Vec3(std::nanf(""), 0, 0));
    mover.transform().SetLocalScale(Vec3(inf, 1, 1));
    mover.transform().SetLocalRotation(Quat(0, 0, 0, 0));
    // One bad component refuses the whole vector: y and z stay 2 and 3 although the refused call
    // gave 0 for both. Scale and rotation were not set before, so they keep their defaults, with
    // the identity written w first.
    EXPECT_EQ(mover.transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(mover.transform().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(mover.transform().localRotation(), Quat(1, 0, 0, 0));
    EXPECT_TRUE(log.Contains("Mover: a non-finite position was refused"));
    // Under a parent of scale 0 the world position has no local form: the local one stays.
    mover.transform().SetParent(&flat.transform());
    EXPECT_TRUE(log.Contains("Mover: a non-finite position was refused"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(mover.transform().localPosition()[i]));
    // A unit rotation that float arithmetic would move in its last bits reads back to itself.
    SceneObject& tilted = w.Create("Tilted");
    tilted.transform().Rotate(Vec3(2.0292184f, 0, 0.20436668f));
    tilted.transform().Rotate(Vec3(0, 37.5f, 0));

    // A field that arithmetic made non-finite is written as a finite value, and named.
    NavAgent& agent = w.Create("Walker").Add<NavAgent>();
    // These fields are assigned directly, with no setter in between to refuse the value, so the
    // dump is where it gets caught. JSON has no way to write nan or infinity.
    agent.speed = std::nanf("");
    agent.radius = -inf;

    const nlohmann::json first = scenefile::Dump(w.scene());
    EXPECT_TRUE(log.Contains("dump: object 'Walker': component NavAgent: field 'speed' is nan; written as 0"));
    EXPECT_TRUE(log.Contains("field 'radius' is -inf; written as the largest float of its sign"));
    const std::string path = WriteTemp("finite_dump.json", first.dump());
    w.engine().LoadSceneFile(path);
    // Only the objects are compared, since a dump also carries the time and the frame. w.scene()
    // is asked again because the load has put another scene in place.
    EXPECT_EQ(scenefile::Dump(w.scene())["objects"], first["objects"]);
}

TEST(HostileData, PeriodsThatWouldRunAwayAreRaisedWithAWarningNamingThem) {
    TestWorld w;
    logging::Capture log;
    w.LoadFixture("hostile/runaway_periods");
    for (const char* named : {"object 'Waves': component Spawner: field 'WaveStartDelay': 0 is below 0.1; 0.1 is used",
                              "object 'Coins': component CoinBurstTimer: field 'interval': -1 is below 0.1",
                              "object 'Field': component Wheat: field '_growTimer': 0 is below 0.1"})
        EXPECT_TRUE(log.Contains(named)) << named;
    // FieldsOf gives the fields as JSON, whose numbers are doubles. They are read back as float
    // because 0.1f and the double 0.1 are not equal.
    EXPECT_EQ(FieldsOf(*w.scene().FindByPath("Waves")->Get<Spawner>())["WaveStartDelay"].get<float>(), 0.1f);
    EXPECT_EQ(FieldsOf(*w.scene().FindByPath("Field")->Get<Wheat>())["_growTimer"].get<float>(), 0.1f);

    // Two seconds bring a wave (and a crop) every tenth of a second, not one every frame.
    w.StepSeconds(2.0);
    const Spawner* spawner = w.scene().FindByPath("Waves")->Get<Spawner>();
    EXPECT_GT(spawner->spawnedCount(), 0);
    // Two seconds at 0.1 s hold 20 periods, and one more is allowed for the edge, hence 21 waves,
    // counted at two spawns each.
    EXPECT_LE(spawner->spawnedCount(), 2 * 21);
    int crops = 0;
    // The comparison adds 1 for each object named "Gold". The lower bound below shows that the
    // raised timer still runs, the upper one that it does not fire on every frame.
    for (SceneObject* o : w.scene().objects()) crops += o->name() == "Gold";
    EXPECT_GE(crops, 15);
    EXPECT_LE(crops, 21);
}

TEST(HostileData, OneValueReadIntoALiveFieldHasTheChecksOfAFile) {
    TestWorld w;
    logging::Capture log;
    w.LoadFixture("hostile/runaway_periods");
    Component& spawner = *w.scene().FindByPath("Waves")->Get<Spawner>();
    // "--set" takes the place a file name has in the messages, so an error tells where the value
    // came from.
    scenefile::ReadField(spawner, "beginMobSpawnCount", 3, "--set");
    EXPECT_EQ(FieldsOf(spawner)["beginMobSpawnCount"], 3);
    // In turn: beyond an int, the wrong type, beyond a float, and a name the component lacks. The
    // last is stricter than in a file, where an unknown key only brings a warning.
    const std::pair<const char*, nlohmann::json> refused[] = {
        {"beginMobSpawnCount", 3e9}, {"beginMobSpawnCount", "many"}, {"WaveStartDelay", 1e39}, {"noSuchField", 1}};
    for (const auto& [field, value] : refused) {
        try {
            scenefile::ReadField(spawner, field, value, "--set");
            ADD_FAILURE() << field << " took " << value.dump();
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("--set: object 'Waves': component Spawner"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
    // A period that is too short is raised and reported, not refused, so this call must not throw.
    // A count outside its range, like maxAgents below with its limit of 4096, does throw.
    scenefile::ReadField(spawner, "WaveStartDelay", 0, "--set");
    EXPECT_EQ(FieldsOf(spawner)["WaveStartDelay"].get<float>(), 0.1f);
    EXPECT_TRUE(log.Contains("--set: object 'Waves': component Spawner: field 'WaveStartDelay': 0 is below 0.1"));
    Component& nav = w.Create("Nav").Add<NavigationSettings>();
    EXPECT_THROW(scenefile::ReadField(nav, "maxAgents", 2000000000, "--set"), AssetError);
}

}  // namespace
