#pragma once
#include <vector>

#include "game/flow/GameData.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"
#include "platform/render/Texture.h"

class Text;

// What the chips at the top show, read from the character itself: the wood it carries against
// its capacity and the money it carries in dollars (the gold chip is the shop's own). A chip
// pops when its number changes; caught coins and taken money fly into their chips.
class HudCounters final : public Component {
public:
    Ref<Text> woodText;
    Ref<Text> moneyText;
    Ref<Text> goldText;  // written by the shop; read here to see gold arrive
    Ref<Transform> woodChip;
    Ref<Transform> moneyChip;
    Ref<Transform> goldChip;
    AssetRef<GameData> gameData;
    AssetRef<Template> flyer;  // an icon on the overlay that flies into a chip
    AssetRef<Texture> coinIcon;
    AssetRef<Texture> cashIcon;
    float popScale = 1.15f;
    float popTime = 0.2f;
    float flyTime = 0.45f;
    int maxFlyers = 6;  // in the air at once; more arrivals only pop the chip

    // "3/40": carried wood and wheat pieces against the capacity.
    static std::string WoodText(int pieces, int capacity);
    // "$75": carried money pieces at 25 dollars each.
    static std::string MoneyText(int pieces);

    void Fields(FieldVisitor& f) override;

private:
    void OnFrame() override;
    void Pop(Transform* chip);
    void Fly(Transform* chip, const AssetRef<Texture>& icon);

    struct Flight {
        Ref<SceneObject> icon;
        Ref<Transform> chip;
        Vec2 from;
        float t = 0;
    };
    struct PopState {
        Ref<Transform> chip;
        float t = 0;
    };
    std::vector<Flight> flights;
    std::vector<PopState> pops;
    int lastWood = -1;
    int lastMoney = -1;
    int lastCapacity = -1;
    std::string lastGold;
};
