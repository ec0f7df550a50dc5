/*
 * Adds a button hub with one fixed state, "RewardedVideo", to the fading view, and passes unknown
 * actions on to View.
 */
#include "kit/View-Failure/Scripts/UI/SuccessView.h"

#include "kit/View-Failure/Scripts/UI/ButtonHubShow.h"

void SuccessView::Fields(FieldVisitor& f) {
    View::Fields(f);
    BD_FIELDS(f, buttonHub, icon, spriteReward);
}

void SuccessView::Show(std::string callerFilePath) {
    View::Show(std::move(callerFilePath));
    // The fade has started and the OnShow handlers have run before the hub changes; without a hub
    // the icon is left untouched too.
    if (auto* hub = buttonHub.get()) ShowHubState(*hub, icon.get(), "RewardedVideo", spriteReward);
}

void SuccessView::OnContinueButton() { logging::Info("Write your code here"); }

void SuccessView::OnRewardedVideoCompleted(bool /*_completed*/) { logging::Info("Write your code here"); }

bool SuccessView::Invoke(const std::string& action, const std::string& argument) {
    if (action == "OnContinueButton") OnContinueButton();
    else if (action == "OnRewardedVideoCompleted") OnRewardedVideoCompleted(argument == "true");
    else return View::Invoke(action, argument);
    return true;
}
