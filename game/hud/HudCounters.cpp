/*
 * Each frame compares what the character carries, and the shop's gold text, with the values seen
 * last, rewrites the wood and money labels when they differ, and animates the chips. A gain in
 * money or gold tries to launch an icon from above the character, and the chip pops when that icon
 * lands. Flights advance before pops, so a landing shows its first pop step in the same frame.
 */
#include "game/hud/HudCounters.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/common/ScreenPoint.h"
#include "game/player/Player.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
constexpr int kDollarsPerPiece = 25;

// Chip animations run on real time: the shop and the pause screen stop the game's clock.
float RealDelta(const Component& c) { return std::min(0.1f, c.time().unscaledFrameTime()); }
}  // namespace

void HudCounters::Fields(FieldVisitor& f) {
    BD_FIELDS(f, woodText, moneyText, goldText, woodChip, moneyChip, goldChip, gameData, flyer, coinIcon, cashIcon,
              popScale, popTime, flyTime, maxFlyers);
}

std::string HudCounters::WoodText(int pieces, int capacity) {
    return std::to_string(pieces) + "/" + std::to_string(capacity);
}

std::string HudCounters::MoneyText(int pieces) { return "$" + std::to_string(pieces * kDollarsPerPiece); }

void HudCounters::OnFrame() {
    const Player* player = Player::Instance.get();
    // Without a player both counts read as 0, so the labels show empty hands rather than stale
    // numbers.
    const int wood = player ? static_cast<int>(player->_stackedBlocks.size()) : 0;
    const int money = player ? static_cast<int>(player->_stackedMoneys.size()) : 0;
    const int capacity = gameData ? gameData->MaxStacked() : 0;

    // The last values start at -1, so the first frame writes the text without a pop. A capacity
    // change alone, 3/40 to 3/50, also rewrites it silently.
    if (wood != lastWood || capacity != lastCapacity) {
        if (Text* t = woodText.get()) t->text = WoodText(wood, capacity);
        if (lastWood >= 0 && wood != lastWood) Pop(woodChip.get());
        lastWood = wood;
        lastCapacity = capacity;
    }
    if (money != lastMoney) {
        if (Text* t = moneyText.get()) t->text = MoneyText(money);
        // One icon flies however many pieces arrived at once; a drop only pops the chip.
        if (lastMoney >= 0 && money > lastMoney) Fly(moneyChip.get(), cashIcon);
        else if (lastMoney >= 0) Pop(moneyChip.get());
        lastMoney = money;
    }
    // The first text seen is stored without animation because lastGold is still empty. After that
    // 10 to 14 launches min(4, 3) = 3 icons, and a fall pops the chip.
    if (const Text* g = goldText.get(); g && g->text != lastGold) {
        const int before = std::atoi(lastGold.c_str());
        const int now = std::atoi(g->text.c_str());
        if (!lastGold.empty() && now > before) {
            for (int i = 0; i < std::min(now - before, 3); ++i) Fly(goldChip.get(), coinIcon);
        } else if (!lastGold.empty()) {
            Pop(goldChip.get());
        }
        lastGold = g->text;
    }

    const float dt = RealDelta(*this);
    for (Flight& f : flights) {
        f.t += dt;
        SceneObject* icon = f.icon.get();
        Transform* chip = f.chip.get();
        if (icon && !chip) Destroy(*icon);
        // Finished flights only clear their icon here and are erased after the loop, since erasing
        // inside it would invalidate the iteration.
        if (!icon || !chip) {
            f.icon = Ref<SceneObject>();
            continue;
        }
        const float x = std::clamp(f.t / std::max(flyTime, 1e-3f), 0.0f, 1.0f);
        const Vec3 to = chip->position();
        const Vec2 end(to.x, to.y);
        // A short arc: out sideways first, then into the chip.
        const Vec2 mid = (f.from + end) * 0.5f + Vec2(-(end.y - f.from.y), end.x - f.from.x) * 0.15f;
        // Mixing twice gives a quadratic curve: halfway along, the point is a quarter from, half
        // mid and a quarter end.
        const Vec2 a = glm::mix(f.from, mid, x), b = glm::mix(mid, end, x);
        const Vec2 p = glm::mix(a, b, x);
        icon->transform().SetPosition(Vec3(p.x, p.y, 0));
        const float s = 1.0f - 0.35f * x;
        icon->transform().SetLocalScale(Vec3(s, s, 1));
        if (x >= 1) {
            Pop(chip);
            Destroy(*icon);
            f.icon = Ref<SceneObject>();
        }
    }
    std::erase_if(flights, [](const Flight& f) { return !f.icon; });

    for (PopState& p : pops) {
        p.t += dt;
        Transform* chip = p.chip.get();
        if (!chip) continue;
        // With popScale 1.15 the scale peaks at 1.15 when x is 0.3, is 1.075 at 0.65 and returns
        // to 1 at the end. Chips are therefore expected to rest at scale 1.
        const float x = std::clamp(p.t / std::max(popTime, 1e-3f), 0.0f, 1.0f);
        // Up quickly, back down softly.
        const float s = 1 + (popScale - 1) * (x < 0.3f ? x / 0.3f : (1 - x) / 0.7f);
        chip->SetLocalScale(Vec3(s, s, 1));
    }
    std::erase_if(pops, [this](const PopState& p) { return !p.chip || p.t >= popTime; });
}

void HudCounters::Pop(Transform* chip) {
    if (!chip) return;
    for (PopState& p : pops)
        if (p.chip.get() == chip) {
            // Restarting the running pop keeps one entry per chip; two would both write its scale.
            p.t = 0;
            return;
        }
    pops.push_back({chip, 0});
}

void HudCounters::Fly(Transform* chip, const AssetRef<Texture>& icon) {
    if (!chip) return;
    const Player* player = Player::Instance.get();
    Vec2 from;
    // When no icon can be made, or maxFlyers are already in the air, the chip pops at once so the
    // change still shows.
    if (!flyer || !player || static_cast<int>(flights.size()) >= maxFlyers ||
        !screenpoint::FromWorld(scene(), player->transform().position() + Vec3(0, 1.5f, 0), from)) {
        Pop(chip);
        return;
    }
    Transform* parent = chip->parent();
    SceneObject& made = scene().Instantiate(*flyer, parent);
    if (Image* image = made.Get<Image>(); image && icon) image->sprite = icon;
    made.transform().SetPosition(Vec3(from.x, from.y, 0));
    flights.push_back({&made, chip, from, 0});
}
