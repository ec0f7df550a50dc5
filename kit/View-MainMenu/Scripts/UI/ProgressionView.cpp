/*
 * Turns a progress value into the fill of a bar and a level number into three labels, either by
 * direct call or by action name with a numeric argument. A widget that is not set is skipped.
 */
#include "kit/View-MainMenu/Scripts/UI/ProgressionView.h"

#include <algorithm>

void ProgressionView::UpdateProgression(float _progression, float _maxProgression) {
    Image* bar = m_progressionBar.get();
    // Stops a division by zero, and a negative maximum would give std::clamp reversed bounds. The
    // bar is shown full instead.
    if (_maxProgression <= 0) {
        logging::Error("_maxProgression must be > 0.");
        if (bar) bar->fillAmount = 1;
        return;
    }
    // 15 of 20 fills 0.75 of the bar; 25 of 20 is clamped to 20 first and fills 1.
    if (bar) bar->fillAmount = std::clamp(_progression, 0.0f, _maxProgression) / _maxProgression;
}

bool ProgressionView::Invoke(const std::string& action, const std::string& argument) {
    const std::vector<float> n = Zephyr::Meta::ArgumentNumbers(argument);
    if (action == "UpdateProgression") {
        if (n.size() == 2) UpdateProgression(n[0], n[1]);
        else Zephyr::Meta::WarnBadArgument("ProgressionView", action, argument, "\"PROGRESSION, MAX\"");
    } else if (action == "UpdateLevelTexts") {
        if (n.size() == 1) UpdateLevelTexts(static_cast<int>(n[0]));
        else Zephyr::Meta::WarnBadArgument("ProgressionView", action, argument, "a level number");
    } else {
        return View::Invoke(action, argument);
    }
    return true;
}

void ProgressionView::UpdateLevelTexts(int _Level) {
    if (Text* t = m_levelText.get()) t->text = "Level " + std::to_string(_Level);
    if (Text* t = m_actualLevelText.get()) t->text = std::to_string(_Level);
    if (Text* t = m_nextLevelText.get()) t->text = std::to_string(_Level + 1);
}
