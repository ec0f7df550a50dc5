#pragma once
#include "kit/Meta/View.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The main menu: a title, the level number and the best score (hidden while there is none).
class MainMenuView final : public Zephyr::Meta::View<MainMenuView> {
public:
    Ref<Image> m_Title;
    Ref<Text> m_LevelText;
    Ref<Text> m_BestScoreText;

    using View::Show;
    void Show(int _Level, int _BestScore);
    void SetTitleColor(Color _Color);
    void OnPlayButton() {}

    void Fields(FieldVisitor& f) override {
        View::Fields(f);
        BD_FIELDS(f, m_Title, m_LevelText, m_BestScoreText);
    }
    // Buttons: "Show" with "LEVEL, BEST" (any other argument is the plain Show), "SetTitleColor"
    // with "R G B A", "OnPlayButton".
    bool Invoke(const std::string& action, const std::string& argument) override;
};
