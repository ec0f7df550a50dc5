/*
 * Adds a button hub to the fading view and picks one of two offers at random on each Show. Actions
 * it does not know go on to View, which handles "Show" and "Hide".
 */
#include "kit/View-Failure/Scripts/UI/FailureView.h"

#include "kit/View-Failure/Scripts/UI/ButtonHubShow.h"
#include "platform/core/Random.h"

void FailureView::Fields(FieldVisitor& f) {
    View::Fields(f);
    BD_FIELDS(f, buttonHub, icon, spriteRevive, spriteNextLevel);
}

void FailureView::Show(std::string callerFilePath) {
    View::Show(std::move(callerFilePath));
    auto* hub = buttonHub.get();
    if (!hub) return;
    // A draw of 0.5 or more offers the revive, a lower one the level skip; state and sprite must
    // follow the same draw.
    const bool revive = random().Value() >= 0.5f;
    ShowHubState(*hub, icon.get(), revive ? "Revive" : "Skip Level", revive ? spriteRevive : spriteNextLevel);
}

void FailureView::OnContinueButton() { logging::Info("Write your code here"); }

void FailureView::OnRewardedVideoCompleted(bool /*_completed*/) { logging::Info("Write your code here"); }

bool FailureView::Invoke(const std::string& action, const std::string& argument) {
    if (action == "OnContinueButton") OnContinueButton();
    else if (action == "OnRewardedVideoCompleted") OnRewardedVideoCompleted(argument == "true");
    else return View::Invoke(action, argument);
    return true;
}
