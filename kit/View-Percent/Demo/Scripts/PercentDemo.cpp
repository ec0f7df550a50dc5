/*
 * Shows both percent views and runs a player through them: Join takes a slot index from each view,
 * OnFrame feeds a changing share to those indexes, and Leave gives them back, also on destruction.
 */
#include <cmath>

#include "kit/View-Percent/Demo/Scripts/PercentView_Launcher.h"
#include "kit/View-Percent/Demo/Scripts/PercentView_Player.h"

void PercentView_Launcher::OnCreate() {
    if (PercentBarView* bar = PercentBarView::Instance()) bar->Show();
    if (PercentCircleView* circle = PercentCircleView::Instance()) circle->Show();
}

void PercentView_Player::OnCreate() { Join(); }

void PercentView_Player::Join() {
    // One held index is enough to count as joined, so a second Join cannot take another slot and
    // lose track of the first.
    if (joined()) return;
    if (PercentBarView* bar = PercentBarView::Instance()) {
        bar_ = bar;
        barIndex_ = bar->RegisterPlayer(m_Color);
    }
    if (PercentCircleView* circle = PercentCircleView::Instance()) {
        circle_ = circle;
        circleIndex_ = circle->RegisterPlayer(m_Color);
    }
}

void PercentView_Player::Leave() {
    // A view that is itself about to be destroyed is left alone; otherwise the slot's object is
    // destroyed and its index freed.
    if (PercentBarView* bar = bar_.get(); bar && !bar->destroyPending()) bar->UnregisterPlayer(barIndex_);
    if (PercentCircleView* circle = circle_.get(); circle && !circle->destroyPending())
        circle->UnregisterPlayer(circleIndex_);
    // The views ignore index -1, so OnFrame may go on calling UpdatePlayer after leaving, and
    // joined() turns false for the next Join.
    barIndex_ = circleIndex_ = -1;
}

bool PercentView_Player::Invoke(const std::string& action, const std::string& /*argument*/) {
    if (action == "Join" || (action == "Toggle" && !joined())) Join();
    else if (action == "Leave" || action == "Toggle") Leave();
    else return false;
    return true;
}

void PercentView_Player::OnFrame() {
    // The share swings between 0 and 0.25, so four such players together never pass a whole.
    const float value = static_cast<float>(std::abs(std::sin(time().gameTime()))) * 0.25f;
    if (PercentBarView* bar = bar_.get()) bar->UpdatePlayer(barIndex_, value);
    if (PercentCircleView* circle = circle_.get()) circle->UpdatePlayer(circleIndex_, value);
}

void PercentView_Player::OnDestroyed() { Leave(); }
