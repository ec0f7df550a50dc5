#include "kit/View-MainMenu/Scripts/UI/MainMenuView.h"

void MainMenuView::Show(int _Level, int _BestScore) {
    View::Show();
    if (Text* best = m_BestScoreText.get()) {
        best->SetEnabled(_BestScore > 0);
        best->text = "Best : " + std::to_string(_BestScore);
    }
    if (Text* level = m_LevelText.get()) level->text = "Level " + std::to_string(_Level);
}

void MainMenuView::SetTitleColor(Color _Color) {
    if (Image* title = m_Title.get()) title->color = _Color;
}
