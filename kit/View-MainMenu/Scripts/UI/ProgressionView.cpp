#include "kit/View-MainMenu/Scripts/UI/ProgressionView.h"

#include <algorithm>

void ProgressionView::UpdateProgression(float _progression, float _maxProgression) {
    Image* bar = m_progressionBar.get();
    if (_maxProgression <= 0) {
        logging::Error("_maxProgression must be > 0.");
        if (bar) bar->fillAmount = 1;
        return;
    }
    if (bar) bar->fillAmount = std::clamp(_progression, 0.0f, _maxProgression) / _maxProgression;
}

void ProgressionView::UpdateLevelTexts(int _Level) {
    if (Text* t = m_levelText.get()) t->text = "Level " + std::to_string(_Level);
    if (Text* t = m_actualLevelText.get()) t->text = std::to_string(_Level);
    if (Text* t = m_nextLevelText.get()) t->text = std::to_string(_Level + 1);
}
