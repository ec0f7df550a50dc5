/*
 * Counts down while the player stands in the circle and then opens the upgrade panel once. Contact
 * events raise isStay, the frame step runs the countdown, and leaving resets everything, so a new
 * visit starts from the full duration.
 */
#include "game/player/Upgrader.h"

#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/stages/StageDirector.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

void Upgrader::Fields(FieldVisitor& f) {
    BD_FIELDS(f, upgradeCircle, isUpgradePanelOpened, isStay, stayCounter, stayChanger);
}

void Upgrader::OnFirstFrame() { ResetDuration(); }

void Upgrader::ResetDuration() {
    if (upgradeCircle) upgradeCircle->SetFloat("_Arc2", 360);
    isUpgradePanelOpened = false;
    isStay = false;
    // Without a GameManager the duration is 0 and the panel opens on the first frame of the stay.
    stayCounter = GameManager::Instance ? GameManager::Instance->upgradeShowerDuration : 0;
    remaining_ = stayCounter;
}

void Upgrader::StartDuration() { isStay = true; }

void Upgrader::OnTriggerEnter(Collider& other) {
    if (other.object().CompareTag("Player")) isStay = true;
}

void Upgrader::OnCollisionEnter(Collider& other) {
    if (other.object().CompareTag("Player")) isStay = true;
}

void Upgrader::OnTriggerExit(Collider& other) {
    if (other.object().CompareTag("Player")) ResetDuration();
}

void Upgrader::OnFrame() {
    if (isUpgradePanelOpened || !isStay) return;
    // A won stage is over: the shop has nothing left to sell for it.
    if (const StageDirector* stages = StageDirector::Instance.get(); stages && stages->stageWon()) return;
    // Tested before subtracting, so the panel opens on the frame after the count reaches 0.
    if (remaining_ > 0) {
        remaining_ -= time().frameTime();
        stayCounter = static_cast<float>(remaining_);
        if (upgradeCircle) upgradeCircle->SetFloat("_Arc2", stayCounter * 180);
    } else {
        if (upgradeCircle) upgradeCircle->SetFloat("_Arc2", 0);
        // Stops further frames from opening the panel again until ResetDuration clears it.
        isUpgradePanelOpened = true;
        if (UIManager::Instance) UIManager::Instance->UpgradePanelActive(true);
    }
}
