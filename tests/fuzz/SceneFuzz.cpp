// Scene and template data from outside: whatever the bytes, the reader either builds the
// objects or refuses with an AssetError; what it builds plays a few frames, and its dump loads
// back to the same dump.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/GameRegistration.h"
#include "kit/KitRegistration.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"

namespace {

Engine& TheEngine() {
    static Engine* engine = [] {
        RegisterPlatformComponents();
        RegisterGameComponents();
        RegisterKitComponents();
        return new Engine(BD_ASSET_DIR, Services{}, 1);
    }();
    return *engine;
}

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = TheEngine();
    logging::Capture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    // A scene file is read as it streams past; the same text read whole must give the same
    // objects, or the same refusal.
    std::string streamed;
    try {
        Scene scratch(engine, "fuzz stream");
        scenefile::BuildText(scratch, text, "fuzz.json");
        streamed = scenefile::Dump(scratch)["objects"].dump();
    } catch (const AssetError& e) {
        streamed = std::string("refused: ") + e.what();
    }
    try {
        doc = jsontext::Parse(text, "fuzz.json");
        Scene scratch(engine, "fuzz check");
        scenefile::Build(scratch, doc, "fuzz.json");
        if (streamed != scenefile::Dump(scratch)["objects"].dump())
            Broken("read whole it builds what streamed it does not: " + streamed.substr(0, 300));
    } catch (const AssetError& e) {
        if (streamed.rfind("refused: ", 0) != 0) Broken(std::string("streamed it loads, read whole not: ") + e.what());
        return 0;
    }

    // As a scene: built, played, dumped; the dump must load back and dump the same.
    Scene& scene = engine.NewScene("fuzz");
    try {
        scenefile::Build(scene, doc, "fuzz.json");
    } catch (const AssetError& e) {
        Broken(std::string("loads into a scratch scene but not into the active one: ") + e.what());
    }
    // As a template: one root placed under a parent at a position, as the game places copies.
    Template t;
    t.name = "fuzz";
    t.file = "fuzz.json";
    t.document = doc;
    if (doc["objects"].size() > 0 && doc["objects"].size() < 64) {
        SceneObject& holder = scene.CreateObject("Holder");
        try {
            scene.Instantiate(t, Vec3(3, 0, -2), Quat(1, 0, 0, 0), &holder.transform());
        } catch (const AssetError&) {
            // A file of more than one root is no template; the scene above took it whole.
        }
    }
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);

    const nlohmann::json dump = scenefile::Dump(*engine.scene());
    const std::string dumped = dump.dump();
    try {
        const nlohmann::json again = jsontext::Parse(dumped, "dump.json");
        Scene reload(engine, "fuzz reload");
        scenefile::Build(reload, again, "dump.json");
        const nlohmann::json second = scenefile::Dump(reload);
        if (second["objects"] != dump["objects"])
            Broken("a dump loads back to a different dump: " +
                   nlohmann::json::diff(dump["objects"], second["objects"]).dump().substr(0, 300) + " was " +
                   dump["objects"][1]["localRotation"].dump() + dump["objects"][1]["eulerAngles"].dump());
    } catch (const AssetError& e) {
        Broken(std::string("a dump does not load back: ") + e.what());
    }
    return 0;
}
