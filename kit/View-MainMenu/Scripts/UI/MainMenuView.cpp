/*
 * Writes the level and best score into their labels, tints the title, and lets the same operations
 * be run by action name. A label or image that is not set is skipped.
 */
#include "kit/View-MainMenu/Scripts/UI/MainMenuView.h"

void MainMenuView::Show(int _Level, int _BestScore) {
    View::Show();
    if (Text* best = m_BestScoreText.get()) {
        // With a best score of 0 the label is disabled, though its text is still written as "Best
        // : 0".
        best->SetEnabled(_BestScore > 0);
        best->text = "Best : " + std::to_string(_BestScore);
    }
    if (Text* level = m_LevelText.get()) level->text = "Level " + std::to_string(_Level);
}

bool MainMenuView::Invoke(const std::string& action, const std::string& argument) {
    const std::vector<float> n = Zephyr::Meta::ArgumentNumbers(argument);
    // A Show without exactly two numbers goes on to the base class, while a malformed colour is
    // reported and counts as handled.
    if (action == "Show" && n.size() == 2) {
        Show(static_cast<int>(n[0]), static_cast<int>(n[1]));
    } else if (action == "SetTitleColor") {
        if (n.size() == 4) SetTitleColor(Color{n[0], n[1], n[2], n[3]});
        else Zephyr::Meta::WarnBadArgument("MainMenuView", action, argument, "a colour \"R G B A\"");
    } else if (action == "OnPlayButton") {
        OnPlayButton();
    } else {
        return View::Invoke(action, argument);
    }
    return true;
}

void MainMenuView::SetTitleColor(Color _Color) {
    if (Image* title = m_Title.get()) title->color = _Color;
}
