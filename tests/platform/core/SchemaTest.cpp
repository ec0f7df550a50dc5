/*
 * Checks the field descriptions drawn from a component's Fields method, using one probe component
 * registered by name. The same Fields method is exercised from two sides: read back as a schema
 * with types, defaults and bounds, and used to load scene text, where the old name and the bounds
 * must take effect. Tests that look up or load the probe register it first, since schema calls and
 * scene text reach it only by its name. The name-matching test stands apart and works on a plain
 * list of strings.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/Schema.h"
#include "tests/support/TestWorld.h"

namespace {

// A component that declares one of each kind of field, with bounds and an old name.
class SchemaProbe final : public Component {
public:
    // Having a Fields method of its own makes this a record, whose fields are listed nested, both
    // for the single value and for the elements of rows.
    struct Inner {
        int count = 2;
        void Fields(FieldVisitor& f) { BD_FIELDS(f, count); }
    };
    float speed = 1.5f;
    int level = 3;
    Ref<SceneObject> target;
    Inner inner;
    std::vector<int> prices{1, 2};
    std::vector<Inner> rows;

    void Fields(FieldVisitor& f) override {
        f.Alias("speed", "pace");
        BD_FIELDS(f, speed, level, target, inner, prices, rows);
        f.Range("level", level, 0, 9);
        // These bounds hold for each price, so the schema reports them on the list's element
        // rather than on the list.
        f.RangeEach("prices", prices, 0, 100);
    }
};

void RegisterProbe() {
    RegisterPlatformComponents();
    ComponentRegistry::Instance().Register<SchemaProbe>("SchemaProbe");
}

TEST(Schema, ListsEachFieldWithTypeDefaultBoundsReferenceAndOldNames) {
    RegisterProbe();
    const schema::Fields* fields = schema::Of("SchemaProbe");
    ASSERT_NE(fields, nullptr);
    std::vector<std::string> names;
    for (const schema::Field& f : *fields) names.push_back(f.name);
    // The order is that of the BD_FIELDS list, and the numeric indices into probe below depend on
    // it.
    EXPECT_EQ(names, (std::vector<std::string>{"speed", "level", "target", "inner", "prices", "rows"}));

    const nlohmann::json all = schema::All();
    const nlohmann::json& probe = all["components"]["SchemaProbe"]["fields"];
    // The whole object is compared, so a stray key, such as a bound on the unbounded speed, fails
    // here too.
    EXPECT_EQ(probe[0], nlohmann::json::parse(
                            R"({"name": "speed", "type": "float", "default": 1.5, "reference": false, "aliases": ["pace"]})"));
    EXPECT_EQ(probe[1]["min"], 0);
    EXPECT_EQ(probe[1]["max"], 9);
    EXPECT_EQ(probe[2]["type"], "reference");
    EXPECT_EQ(probe[2]["reference"], true);
    EXPECT_EQ(probe[2]["refersTo"], "SceneObject");
    EXPECT_TRUE(probe[2]["default"].is_null());
    EXPECT_EQ(probe[3]["type"], "record");
    EXPECT_EQ(probe[3]["default"], nlohmann::json::parse(R"({"count": 2})"));
    EXPECT_EQ(probe[3]["fields"][0]["name"], "count");
    EXPECT_EQ(probe[4]["default"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(probe[4]["element"]["type"], "int");
    EXPECT_EQ(probe[4]["element"]["max"], 100);
    // An empty list still tells its element's kind.
    EXPECT_EQ(probe[5]["element"]["type"], "record");
    EXPECT_EQ(probe[5]["element"]["fields"][0]["name"], "count");

    EXPECT_TRUE(schema::HoldsReferences("SchemaProbe"));
    EXPECT_FALSE(schema::HoldsReferences("Transform"));
    EXPECT_EQ(schema::Of("NoSuchThing"), nullptr);
}

TEST(Schema, NearestNameTakesSlipsAndRefusesNonsense) {
    // The short name "x" is one letter away from an empty input, yet the empty input must still
    // match nothing.
    const std::vector<std::string> known{"WaveStartDelay", "maxMobCount", "IsCertainMobCount", "x", "speed"};
    struct Case {
        const char* typed;
        const char* nearest;
    } cases[] = {
        {"WaveStartDelai", "WaveStartDelay"}, {"wavestartdelay", "WaveStartDelay"}, {"maxMobConut", "maxMobCount"},
        {"sped", "speed"},                    {"IsCertainMobCnt", "IsCertainMobCount"}, {"health", ""},
        {"completelyDifferent", ""},          {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(schema::Nearest(known, c.typed), c.nearest) << c.typed;
}

// A scene written under a field's old name still loads into it; the new name wins over the old.
TEST(Schema, AnOldFieldNameStillLoads) {
    RegisterProbe();
    TestWorld w;
    logging::Capture log;
    auto roots = w.Build(R"({"objects": [
        {"path": "Old", "components": [{"type": "SchemaProbe", "fields": {"pace": 4}}]},
        {"path": "Both", "components": [{"type": "SchemaProbe", "fields": {"pace": 4, "speed": 6}}]}]})");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_FLOAT_EQ(roots[0]->Get<SchemaProbe>()->speed, 4);
    EXPECT_FLOAT_EQ(roots[1]->Get<SchemaProbe>()->speed, 6);
    // The streamed message is evaluated only when the check fails, so lines()[0] is read only when
    // there is a line.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}

TEST(Schema, ElementBoundsAreChecked) {
    RegisterProbe();
    TestWorld w;
    try {
        // The 5 is within 0 to 100 and the -1 is not, so the error has to name index 1 and not
        // just the field.
        w.Build(R"({"objects": [{"path": "P", "components": [{"type": "SchemaProbe", "fields": {"prices": [5, -1]}}]}]})");
        FAIL() << "a price below its bound loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("field 'prices[1]': -1 is out of range (0 to 100)"), std::string::npos)
            << e.what();
    }
}

}  // namespace
