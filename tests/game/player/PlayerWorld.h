#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/economy/CollectArea.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/player/Block.h"
#include "game/player/Player.h"
#include "platform/core/Assets.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "tests/game/flow/FieldsOf.h"
#include "tests/support/TestWorld.h"

// The player_world fixture: the character (capacity 10) far from a sell area, a collect area, a
// warrior pad of price 5 and a tree. Trigger contacts are handed to the character directly, as
// the physics step would, so each test decides exactly when the character touches what.
class PlayerScene {
public:
    PlayerScene() {
        auto look = std::make_shared<Material>();
        look->name = "test_piece";
        look->mainTexture = world.engine().assets().Get<Texture>("checker");
        world.engine().assets().Add(Material::kAssetKind, look);
        world.LoadFixture("player_world");
        world.Step();
        player = Player::Instance.get();
        pieceTemplate.name = "TestPiece";
        pieceTemplate.document = nlohmann::json::parse(R"({"objects": [
          {"path": "Piece", "tag": "Block", "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.5, 0.25, 0.5]}},
            {"type": "Block", "fields": {"_speed": 4, "_anchorPoint1": [0, 2, 0], "_anchorPoint2": [0, 1.5, 0],
              "_stackMaterial": "stack", "_limitTexture": "limit", "_textureTime": 0.5}}]},
          {"path": "Piece/Look", "components": [{"type": "MeshRenderer", "fields": {"material": "test_piece"}}]}]})");
    }

    SceneObject& Find(const std::string& path) { return *world.scene().FindByPath(path); }
    Collider& ColliderOf(SceneObject& o) { return *o.Get<Collider>(); }
    // A ground piece lying at `at`.
    SceneObject& Piece(const Vec3& at = {0, 0, 5}) { return world.scene().Instantiate(pieceTemplate, at, Quat(1, 0, 0, 0)); }

    void Enter(SceneObject& o) { static_cast<Component&>(*player).OnTriggerEnter(ColliderOf(o)); }
    void Stay(SceneObject& o) { static_cast<Component&>(*player).OnTriggerStay(ColliderOf(o)); }
    void Exit(SceneObject& o) { static_cast<Component&>(*player).OnTriggerExit(ColliderOf(o)); }
    // Picks up n ground pieces and lets them land.
    void Carry(int n) {
        for (int i = 0; i < n; ++i) Enter(Piece());
        world.StepSeconds(0.5);
    }
    // Fills the money pile with n pieces and takes them all.
    void CarryMoney(int n) {
        for (int i = 0; i < n; ++i) CollectArea::Instance->AddWood();
        for (int i = 0; i < n; ++i) {
            Stay(Find("Collect"));
            world.StepSeconds(0.3);
        }
        world.StepSeconds(0.5);
    }

    int Capacity() { return world.engine().assets().Get<GameData>("GameData")->MaxStacked(); }
    std::string Carried() { return Find("Canvas/Carried").Get<Text>()->text; }
    size_t Landed() { return Find("Player/StackPoint").transform().childCount(); }
    nlohmann::json Fields() { return FieldsOf(*player); }

    TestWorld world;
    Player* player = nullptr;
    Template pieceTemplate;
};

class PlayerWorld : public ::testing::Test, public PlayerScene {};
