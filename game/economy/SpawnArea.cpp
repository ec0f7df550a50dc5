/*
 * Runs one pad that turns money pieces into a warrior or a barrier. StartMe sets its type and
 * price, FillMe counts the pieces down and makes the product at zero, and OnFrame shows whether
 * the product can be made at present. Prices are counted in pieces and turned into dollars, 25
 * each, only for the text and the event.
 */
#include "game/economy/SpawnArea.h"

#include <algorithm>
#include <string>

#include "game/combat/Army.h"
#include "game/combat/BarrierManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

void SpawnArea::Fields(FieldVisitor& f) {
    BD_FIELDS(f, weapons, countText, capacity, type, currentFilled, warriorType, fullMark, priceMarks, sign, fullAlpha);
}

void SpawnArea::StartMe(int _type) {
    type = _type;
    if (GameManager::Instance) {
        const GameManager& gm = *GameManager::Instance;
        const std::vector<int>& prices = gm.IsVideoSpawnAreaPrices ? gm._videoSpawnPrices : gm._spawnAreasFillCount;
        // A type outside the price list keeps the capacity already set in the fields.
        if (type >= 0 && type < static_cast<int>(prices.size()))
            capacity = prices[type];
        else
            logging::Warning("spawn area " + object().path() + " has no price for type " + std::to_string(type));
    }
    currentFilled = capacity;
    if (type >= 0 && type < static_cast<int>(weapons.size()) && weapons[type]) weapons[type]->SetActive(true);
    SetMyText();
}

void SpawnArea::SetMyText() {
    // 25 dollars per money piece; a whole number prints without a fraction.
    if (countText) countText->text = std::to_string(currentFilled * 25);
}

bool SpawnArea::CanMake() const {
    if (type == 0) {
        const GameManager* gm = GameManager::Instance.get();
        // One place of the list is left out: with 10 places, the pad is open at 8 warriors (9 <
        // 10) and full at 9.
        return gm && gm->WarriorsList.size() + 1 < gm->_warriorsToLocate_0.size();
    }
    if (type == 1) return BarrierManager::Instance && BarrierManager::Instance->CanBuild();
    return true;
}

void SpawnArea::OnFrame() {
    const int full = CanMake() ? 0 : 1;
    // The sign's objects are touched only when the state changes; the initial -1 matches neither
    // state, so the first frame draws it.
    if (full == _shownFull) return;
    _shownFull = full;
    if (SceneObject* mark = fullMark.get()) mark->SetActive(full);
    for (const Ref<SceneObject>& o : priceMarks)
        if (o) o->SetActive(!full);
    if (CanvasGroup* g = sign.get()) g->alpha = full ? fullAlpha : 1;
}

void SpawnArea::FillMe() {
    currentFilled -= 1;
    // Told before the restart below, so the completing piece reports 0 left. With a capacity of 4,
    // the pieces report 75, 50, 25 and 0, and then the text shows 100 again.
    engine().events().Tell("pad_paid",
                           {{"pad", static_cast<double>(type)}, {"left", 25.0 * std::max(currentFilled, 0)}});
    if (currentFilled <= 0) {
        SpawnWarrior();
        currentFilled = capacity;
    }
    SetMyText();
}

void SpawnArea::SpawnWarrior() {
    if (type == 0) {
        // The leading :: calls the free function; without it the name would find this method,
        // which takes no arguments.
        if (GameManager::Instance) ::SpawnWarrior(*GameManager::Instance, warriorType, transform().position());
        if (PlayerDatabase::Instance) PlayerDatabase::Instance->IncreaseActiveArmyMembers(1);
    } else if (type == 1) {
        // FillMe does not ask CanMake, so the slot is checked again here before a barrier is
        // added.
        if (BarrierManager::Instance && BarrierManager::Instance->CanAddBarrier()) BarrierManager::Instance->AddBarrier();
    }
}
