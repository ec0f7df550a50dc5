#pragma once
#include "kit/Meta/View.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// A progress bar with the current and next level numbers.
class ProgressionView final : public Zephyr::Meta::View<ProgressionView> {
public:
    Ref<Image> m_progressionBar;
    Ref<Text> m_levelText;
    Ref<Text> m_actualLevelText;
    Ref<Text> m_nextLevelText;

    void UpdateProgression(float _progression, float _maxProgression);
    void UpdateLevelTexts(int _Level);
    // Buttons: "UpdateProgression" with "PROGRESSION, MAX", "UpdateLevelTexts" with "LEVEL".
    bool Invoke(const std::string& action, const std::string& argument) override;

    void Fields(FieldVisitor& f) override {
        View::Fields(f);
        BD_FIELDS(f, m_progressionBar, m_levelText, m_actualLevelText, m_nextLevelText);
    }
};
